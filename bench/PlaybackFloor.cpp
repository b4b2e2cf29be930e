// The floor scripts/measure-playback compares the editor's playback with: a main window of the
// given size holding, in a window container, a bare QOpenGLWindow that only clears 30 times a
// second. What it costs is what showing 30 frames a second costs on this machine at all.
//   playback-floor [WIDTH HEIGHT]
#include <QApplication>
#include <QMainWindow>
#include <QOpenGLFunctions>
#include <QOpenGLWindow>
#include <QTimer>

#include "view/gl/GlContextFormat.h"

namespace {

class ClearWindow final : public QOpenGLWindow {
  public:
    ClearWindow() : QOpenGLWindow(QOpenGLWindow::NoPartialUpdate) {
        setFormat(kinemor::gl::viewSurfaceFormat());
        timer_.setTimerType(Qt::PreciseTimer);
        QObject::connect(&timer_, &QTimer::timeout, this, [this] { update(); });
        timer_.start(33);
    }

  protected:
    void paintGL() override {
        QOpenGLFunctions* f = context()->functions();
        shade_ = (shade_ + 1) % 256;
        f->glClearColor(static_cast<float>(shade_) / 255.0f, 0.5f, 0.5f, 1.0f);
        f->glClear(GL_COLOR_BUFFER_BIT);
    }

  private:
    QTimer timer_;
    int shade_ = 0;
};

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    const QStringList args = QApplication::arguments();
    const int width = args.size() > 2 ? args[1].toInt() : 1280;
    const int height = args.size() > 2 ? args[2].toInt() : 900;
    QMainWindow window;
    window.setCentralWidget(QWidget::createWindowContainer(new ClearWindow, &window));
    window.resize(width, height);
    window.show();
    return QApplication::exec();
}
