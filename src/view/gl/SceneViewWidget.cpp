#include "view/gl/SceneViewWidget.h"

#include <QApplication>
#include <QOpenGLContext>
#include <QOpenGLFunctions>
#include <QSurfaceFormat>
#include <QTimer>

#include "scene/Scene.h"
#include "view/gl/GlContextFormat.h"
#include "view/gl/GlRenderDevice.h"

namespace kinemor::gl {

namespace {

constexpr Message kEnumerationFailed =
    "Enumeration failed. Your system may be in an\nunstable state and need to be rebooted";
constexpr Message kNoCompatibleDevice = "Could not find any compatible Direct3D\ndevices.";
constexpr Message kInvalidArguments = "Invalid Initilize arguments";
constexpr Message kPalettesNotSupported = "Palettes not supported";

}  // namespace

SceneViewWidget::SceneViewWidget(Scene& scene, Clock& clock, Prompts& prompts, QWidget* parent)
    : QOpenGLWidget(parent), scene_(scene), view_(scene, clock, *this, prompts) {
    setFormat(viewSurfaceFormat());
    setMinimumSize(32, 32);
    timer_.setSingleShot(true);
    timer_.setTimerType(Qt::PreciseTimer);
    connect(&timer_, &QTimer::timeout, this, &SceneViewWidget::idlePass);
}

SceneViewWidget::~SceneViewWidget() {
    timer_.stop();
    // The base class destroys the context after this body: its last signal must not reach a
    // slot of this class then.
    if (QOpenGLContext* c = context())
        disconnect(c, nullptr, this, nullptr);
    // The device objects go while the context is current; the scene stays.
    if (device_) {
        makeCurrent();
        view_.Stop();
        doneCurrent();
    }
}

int SceneViewWidget::pixelWidth() const {
    return static_cast<int>(width() * devicePixelRatioF());
}

int SceneViewWidget::pixelHeight() const {
    return static_cast<int>(height() * devicePixelRatioF());
}

// --- DeviceHost -----------------------------------------------------------------------------

Message SceneViewWidget::chooseDevice() {
    QOpenGLContext* c = context();
    if (!c || !c->isValid())
        return kEnumerationFailed;
    const QSurfaceFormat format = c->format();
    if (format.version() < qMakePair(3, 3))
        return kNoCompatibleDevice;
    return std::nullopt;
}

Message SceneViewWidget::createDevice(bool) {
    if (!context())
        return kInvalidArguments;
    const QSurfaceFormat format = context()->format();
    const int colourBits = format.redBufferSize() + format.greenBufferSize() +
                           format.blueBufferSize();
    if (colourBits > 0 && colourBits <= 8)
        return kPalettesNotSupported;
    device_ = std::make_unique<GlRenderDevice>(
        context(), [this] { makeCurrent(); }, [] {});
    if (const Message message = device_->initialise(pixelWidth(), pixelHeight())) {
        device_.reset();
        return message;
    }
    return std::nullopt;
}

RenderDevice* SceneViewWidget::device() {
    return device_.get();
}

Message SceneViewWidget::releaseDevice() {
    device_.reset();
    return std::nullopt;
}

// --- Qt ------------------------------------------------------------------------------------

void SceneViewWidget::initializeGL() {
    // A context that goes (the widget moves to another window) takes the device objects with it;
    // the next initializeGL starts a new device.
    connect(context(), &QOpenGLContext::aboutToBeDestroyed, this,
            &SceneViewWidget::contextAboutToGo, Qt::UniqueConnection);
    // This runs inside the window's first show: a failure is shown once the show is over, and
    // the view goes on without a device.
    view_.HoldMessages();
    view_.StartDevice(!started_);
    started_ = true;
    QTimer::singleShot(0, this, [this] {
        view_.ShowHeldMessages();
        schedule();
    });
}

void SceneViewWidget::contextAboutToGo() {
    makeCurrent();
    view_.ContextLost();
    doneCurrent();
}

void SceneViewWidget::resizeGL(int, int) {
    if (!device_)
        return;
    // The context survives a resize: only the render target and the projection change.
    device_->resize(pixelWidth(), pixelHeight());
    view_.TargetResized();
    schedule();
}

void SceneViewWidget::paintGL() {
    // Qt's own paints show the last frame again; they never move time.
    if (device_ && device_->hasFrame()) {
        device_->blitTo(defaultFramebufferObject(), pixelWidth(), pixelHeight());
        return;
    }
    const std::uint32_t c = scene_.BackgroundColour();
    QOpenGLFunctions* f = context()->functions();
    f->glClearColor(static_cast<float>((c >> 16) & 0xFFu) / 255.0f,
                    static_cast<float>((c >> 8) & 0xFFu) / 255.0f,
                    static_cast<float>(c & 0xFFu) / 255.0f, 1.0f);
    f->glClear(GL_COLOR_BUFFER_BIT);
}

void SceneViewWidget::showEvent(QShowEvent* event) {
    QOpenGLWidget::showEvent(event);
    view_.SetActive(true);
    schedule();
}

void SceneViewWidget::hideEvent(QHideEvent* event) {
    view_.SetActive(false);
    QOpenGLWidget::hideEvent(event);
}

void SceneViewWidget::requestFrame() {
    view_.RequestFrame();
    schedule();
}

void SceneViewWidget::schedule() {
    if (!view_.wantsFrame()) {
        timer_.stop();
        return;
    }
    timer_.start(view_.millisecondsToNextTick());
}

void SceneViewWidget::idlePass() {
    // Nothing runs while a modal dialog is open or a pass is already running.
    if (inPass_ || QApplication::activeModalWidget()) {
        timer_.start(SceneView::kTickMilliseconds);
        return;
    }
    inPass_ = true;
    bool presented = false;
    if (device_) {
        makeCurrent();
        presented = view_.Tick();
        doneCurrent();
    }
    inPass_ = false;
    if (presented) {
        update();
        emit framePresented();
    }
    schedule();
}

}  // namespace kinemor::gl
