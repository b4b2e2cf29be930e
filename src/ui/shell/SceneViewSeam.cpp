#include "ui/shell/SceneViewSeam.h"

#include <QPainter>

#include "scene/Scene.h"
#include "ui/shell/PanelWidgets.h"

namespace kinemor {

namespace {

constexpr int kFrameMilliseconds = 33;

// Stands in the right pane until the OpenGL view joins the editor: shows the background colour
// and the message line, so the window and the panel can be used and tested on their own.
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

}  // namespace

ViewPane* createSceneView(Scene& scene, QWidget* parent) {
    return new PlaceholderView(scene, parent);
}

}  // namespace kinemor
