#include "ui/shell/SceneViewSeam.h"

#include <QPainter>

#include <memory>

#include "scene/Scene.h"
#include "ui/shell/PanelWidgets.h"
#include "view/SteadyClock.h"
#include "view/gl/SceneViewWidget.h"

namespace kinemor {

namespace {

constexpr int kFrameMilliseconds = 33;

// Stands in the right pane where OpenGL is kept out: shows the background colour and the
// message line, so the window and the panel can still be used.
class PlaceholderView final : public QWidget, public ViewPane {
  public:
    PlaceholderView(Scene& scene, QWidget* parent) : QWidget(parent), scene_(scene) {
        setMinimumSize(100, 100);
        setObjectName("sceneView");
    }

    QWidget* widget() override { return this; }
    int tick() override {
        if (scene_.changeRaised(SceneChange::Refresh) ||
            scene_.changeRaised(SceneChange::MessageChanged)) {
            scene_.TakeChangeFlag(SceneChange::Refresh);
            if (scene_.TakeChangeFlag(SceneChange::MessageChanged))
                message_ = QString::fromLatin1(scene_.exchangeText.c_str());
            update();
        }
        return kFrameMilliseconds;
    }
    void step() override { update(); }
    bool showStats() const override { return showStats_; }
    void setShowStats(bool on) override { showStats_ = on; }
    std::array<int, 6> captureSettings() const override { return capture_; }
    void setCaptureSettings(const std::array<int, 6>& values) override { capture_ = values; }
    void setInitFailed() override { initFailed_ = true; }
    void frameMoved() override {}

  protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        const std::uint32_t rgb = scene_.BackgroundColour();
        const QColor background((rgb >> 16) & 0xFF, (rgb >> 8) & 0xFF, rgb & 0xFF);
        painter.fillRect(rect(), background);
        painter.setPen(
            QColor(255 - background.red(), 255 - background.green(), 255 - background.blue()));
        painter.drawText(rect().adjusted(8, 8, -8, -8), Qt::AlignLeft | Qt::AlignBottom, message_);
    }

  private:
    Scene& scene_;
    QString message_;
    std::array<int, 6> capture_{};
    bool showStats_ = false;
    bool initFailed_ = false;
};

// The OpenGL view. It runs its own display ticks from a precise timer that wakes only while
// there is something to draw; the window's idle pass only tells it to look for changes.
class GlViewPane final : public ViewPane {
  public:
    GlViewPane(Scene& scene, Prompts& prompts, QWidget* parent)
        : widget_(new gl::SceneViewWidget(scene, clock_, prompts, parent)) {
        widget_->setObjectName("sceneView");
        widget_->setMinimumSize(100, 100);
        // The widget owns its pane: both go together with the window.
        QObject::connect(widget_, &QObject::destroyed, [this] { delete this; });
    }

    QWidget* widget() override { return widget_; }
    int tick() override {
        widget_->poll();
        return kFrameMilliseconds;
    }
    void step() override {
        widget_->sceneView().Step();
        widget_->poll();
    }
    bool showStats() const override { return widget_->sceneView().showStats(); }
    void setShowStats(bool on) override {
        widget_->sceneView().setShowStats(on);
        widget_->requestFrame();
    }
    std::array<int, 6> captureSettings() const override {
        const CaptureFormats& f = widget_->sceneView().captureFormats;
        return {f.d16Form, f.d16Order, f.d24Form, f.d24Order, f.d32Form, f.d32Order};
    }
    void setCaptureSettings(const std::array<int, 6>& v) override {
        widget_->sceneView().captureFormats = {v[0], v[1], v[2], v[3], v[4], v[5]};
    }
    void setInitFailed() override {
        widget_->sceneView().setInitFailed(true);
        widget_->requestFrame();
    }
    void frameMoved() override { widget_->requestFrame(); }

  private:
    SteadyClock clock_;
    gl::SceneViewWidget* widget_;
};

}  // namespace

ViewPane* createSceneView(Scene& scene, Prompts& prompts, QWidget* parent) {
    // KINEMOR_PLACEHOLDER_VIEW=1 keeps OpenGL out, for machines without a usable driver.
    if (qEnvironmentVariableIntValue("KINEMOR_PLACEHOLDER_VIEW") == 1)
        return new PlaceholderView(scene, parent);
    return new GlViewPane(scene, prompts, parent);
}

}  // namespace kinemor
