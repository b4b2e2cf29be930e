#pragma once

#include <QOpenGLWidget>
#include <QTimer>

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

// The 3D view as a widget: it owns the OpenGL device and the scene view and runs the view's
// display ticks from a precise timer that wakes only while there is something to draw.
//
// Use in a main window:
//   auto* view = new SceneViewWidget(scene, clock, prompts, splitter);
//   // after every handled command:         view->poll();   (draws if the scene changed)
//   // to draw although nothing changed:    view->requestFrame();
//   // Speed menu "Step":                   view->sceneView().Step(); view->poll();
//   // "Show Stats":                        view->sceneView().setShowStats(on);
//   // screen capture: the command hands the path to the scene (code 15), then poll();
//   //   the files are written after the next presented frames.
// The scene must outlive the widget. Messages reach the user through prompts, after the frame
// that raised them. framePresented() is emitted after every frame the view drew.
class SceneViewWidget final : public QOpenGLWidget, private DeviceHost {
    Q_OBJECT

  public:
    SceneViewWidget(Scene& scene, Clock& clock, Prompts& prompts, QWidget* parent = nullptr);
    ~SceneViewWidget() override;

    SceneView& sceneView() { return view_; }
    // The device while one exists (for tests and benchmarks).
    GlRenderDevice* glDevice() const { return device_.get(); }

  public slots:
    // Something changed outside the view: run an idle pass now, and keep ticking while the view
    // has something to draw.
    void requestFrame();
    // Runs the idle pass when the view has something to draw (a change flag of the scene, playback,
    // the turntable, ...); otherwise nothing. Cheap enough to call after every command.
    void poll() { schedule(); }

  signals:
    void framePresented();

  protected:
    void initializeGL() override;
    void resizeGL(int width, int height) override;
    void paintGL() override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

  private slots:
    void contextAboutToGo();

  private:
    // One idle pass: the view's tick, then the timer set for the next due tick, or stopped.
    void idlePass();
    void schedule();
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
    bool started_ = false;
    bool inPass_ = false;
};

}  // namespace kinemor::gl
