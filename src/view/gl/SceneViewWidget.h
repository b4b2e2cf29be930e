#pragma once

#include <QImage>
#include <QOpenGLWindow>
#include <QTimer>
#include <QWidget>

#include <memory>

#include "view/DeviceHost.h"
#include "view/SceneView.h"

namespace kinemor {
class Clock;
class Prompts;
class Scene;
}  // namespace kinemor

namespace kinemor::gl {

class GlRenderDevice;

// The native OpenGL window the view draws into. It owns the device and the scene view and runs
// the view's display ticks from a precise timer that wakes only while there is something to
// draw; a presented frame is drawn into the window's back buffer and swapped at once (or, in a
// window too small for the device, blitted at the window's next update). Being a window of
// its own, it gets its own mouse, wheel and key events: it hands them to `eventTarget` (the
// widget that holds it), so the editor's widgets see them as they would see a widget's.
class SceneViewWindow final : public QOpenGLWindow, private DeviceHost {
    Q_OBJECT

  public:
    SceneViewWindow(Scene& scene, Clock& clock, Prompts& prompts);
    ~SceneViewWindow() override;

    SceneView& sceneView() { return view_; }
    GlRenderDevice* glDevice() const { return device_.get(); }
    void setEventTarget(QWidget* target) { eventTarget_ = target; }
    void requestFrame();
    void poll() { schedule(); }
    // The last presented frame as the window shows it (read back from the render target), or a
    // null image without a device.
    QImage frame();

  signals:
    void framePresented();

  protected:
    void initializeGL() override;
    void resizeGL(int width, int height) override;
    void paintGL() override;
    bool event(QEvent* event) override;

  private slots:
    void contextAboutToGo();

  private:
    void idlePass();
    void schedule();
    // Draw into the window itself when it can hold the render target.
    void chooseTarget();
    int pixelWidth() const;
    int pixelHeight() const;

    // DeviceHost
    Message chooseDevice() override;
    Message createDevice(bool softwareOnly) override;
    RenderDevice* device() override;
    bool hardwareDevice() const override { return false; }
    Message releaseDevice() override;

    Scene& scene_;
    std::unique_ptr<GlRenderDevice> device_;
    SceneView view_;
    QTimer timer_;
    QWidget* eventTarget_ = nullptr;
    bool started_ = false;
    bool inPass_ = false;
};

// The 3D view as a widget: a container in the window's layout holding the native OpenGL window
// above. Drawing in a window of its own keeps Qt from composing the whole main window through
// OpenGL on every frame.
//
// Use in a main window:
//   auto* view = new SceneViewWidget(scene, clock, prompts, splitter);
//   // after every handled command:         view->poll();   (draws if the scene changed)
//   // to draw although nothing changed:    view->requestFrame();
//   // Speed menu "Step":                   view->sceneView().Step(); view->poll();
//   // "Show Stats":                        view->sceneView().setShowStats(on);
//   // screen capture: the command hands the path to the scene (code 15), then poll();
//   //   the files are written after the next presented frames.
//   // a picture of the whole window:        QWidget::grab() shows the view blank; paint
//   //                                        grabFramebuffer() at the view's place over it.
// The scene must outlive the widget. Messages reach the user through prompts, after the frame
// that raised them. framePresented() is emitted after every frame the view drew.
class SceneViewWidget final : public QWidget {
    Q_OBJECT

  public:
    SceneViewWidget(Scene& scene, Clock& clock, Prompts& prompts, QWidget* parent = nullptr);
    ~SceneViewWidget() override;

    SceneView& sceneView() { return window_->sceneView(); }
    // The device while one exists (for tests and benchmarks).
    GlRenderDevice* glDevice() const { return window_->glDevice(); }
    SceneViewWindow* glWindow() const { return window_; }
    // Makes the view's context current, for direct use of the device.
    void makeCurrent() { window_->makeCurrent(); }
    void doneCurrent() { window_->doneCurrent(); }
    // What the view shows, from the render target (QWidget::grab cannot see a native window).
    QImage grabFramebuffer() { return window_->frame(); }

  public slots:
    void requestFrame() { window_->requestFrame(); }
    void poll() { window_->poll(); }

  signals:
    void framePresented();

  protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

  private:
    SceneViewWindow* window_;
    QWidget* container_;
};

// A picture of a whole window with the view's frame painted where the view is.
QImage grabWithView(QWidget& window);

}  // namespace kinemor::gl
