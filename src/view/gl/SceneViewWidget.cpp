#include "view/gl/SceneViewWidget.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QOpenGLContext>
#include <QOpenGLFunctions>
#include <QPainter>
#include <QPixmap>
#include <QSurfaceFormat>
#include <QVBoxLayout>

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
// The device's least render target side.
constexpr int kMinimumTargetSide = 32;

}  // namespace

// --- the window -----------------------------------------------------------------------------

SceneViewWindow::SceneViewWindow(Scene& scene, Clock& clock, Prompts& prompts)
    : QOpenGLWindow(QOpenGLWindow::NoPartialUpdate),
      scene_(scene),
      view_(scene, clock, *this, prompts) {
    setFormat(viewSurfaceFormat());
    // The keyboard focus stays with the main window's widgets (the widget holding this window
    // takes it on a click): the window system's focus never moves into the view, so it never
    // leaves the main window for a window the editor's shortcuts do not see.
    setFlag(Qt::WindowDoesNotAcceptFocus);
    timer_.setSingleShot(true);
    timer_.setTimerType(Qt::PreciseTimer);
    connect(&timer_, &QTimer::timeout, this, &SceneViewWindow::idlePass);
}

SceneViewWindow::~SceneViewWindow() {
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

int SceneViewWindow::pixelWidth() const {
    return static_cast<int>(width() * devicePixelRatio());
}

int SceneViewWindow::pixelHeight() const {
    return static_cast<int>(height() * devicePixelRatio());
}

QImage SceneViewWindow::frame() {
    if (!device_)
        return {};
    makeCurrent();
    TargetPixels pixels;
    const bool read = device_->readPixels(pixels) == ReadResult::Read;
    doneCurrent();
    if (!read)
        return {};
    // Blue in the lowest byte of each 32-bit pixel, top row first: Qt's RGB32 on this machine.
    QImage image(pixels.bytes.data(), pixels.width, pixels.height, pixels.pitch,
                 QImage::Format_RGB32);
    return image.copy();
}

// --- DeviceHost -----------------------------------------------------------------------------

Message SceneViewWindow::chooseDevice() {
    QOpenGLContext* c = context();
    if (!c || !c->isValid())
        return kEnumerationFailed;
    if (c->format().version() < qMakePair(3, 3))
        return kNoCompatibleDevice;
    return std::nullopt;
}

Message SceneViewWindow::createDevice(bool) {
    if (!context())
        return kInvalidArguments;
    const QSurfaceFormat format = context()->format();
    const int colourBits =
        format.redBufferSize() + format.greenBufferSize() + format.blueBufferSize();
    if (colourBits > 0 && colourBits <= 8)
        return kPalettesNotSupported;
    device_ = std::make_unique<GlRenderDevice>(
        context(), [this] { makeCurrent(); }, [] {});
    if (const Message message = device_->initialise(pixelWidth(), pixelHeight())) {
        device_.reset();
        return message;
    }
    chooseTarget();
    return std::nullopt;
}

void SceneViewWindow::chooseTarget() {
    // Straight into the window saves the full-window copy of every frame; the device's own
    // target stays for a window smaller than the device's least size or one without depth.
    const bool fits = pixelWidth() >= kMinimumTargetSide && pixelHeight() >= kMinimumTargetSide &&
                      context()->format().depthBufferSize() >= 16;
    if (fits)
        device_->drawIntoWindow(defaultFramebufferObject());
    else
        device_->drawIntoOwnTarget();
}

RenderDevice* SceneViewWindow::device() {
    return device_.get();
}

Message SceneViewWindow::releaseDevice() {
    device_.reset();
    return std::nullopt;
}

// --- Qt ------------------------------------------------------------------------------------

void SceneViewWindow::initializeGL() {
    connect(context(), &QOpenGLContext::aboutToBeDestroyed, this,
            &SceneViewWindow::contextAboutToGo, Qt::UniqueConnection);
    // This runs inside the window's first expose: a failure is shown once that is over, and
    // the view goes on without a device.
    view_.HoldMessages();
    view_.StartDevice(!started_);
    started_ = true;
    QTimer::singleShot(0, this, [this] {
        view_.ShowHeldMessages();
        schedule();
    });
}

void SceneViewWindow::contextAboutToGo() {
    makeCurrent();
    view_.ContextLost();
    doneCurrent();
}

void SceneViewWindow::resizeGL(int, int) {
    if (!device_)
        return;
    // The context survives a resize: only the render target and the projection change.
    device_->resize(pixelWidth(), pixelHeight());
    chooseTarget();
    view_.TargetResized();
    schedule();
}

void SceneViewWindow::paintGL() {
    // Qt's own paints show the last frame again; they never move time.
    if (device_ && device_->hasFrame()) {
        if (device_->drawsIntoWindow()) {
            device_->repaintWindow();
        } else {
            device_->blitTo(defaultFramebufferObject(), pixelWidth(), pixelHeight());
        }
        return;
    }
    const std::uint32_t c = scene_.BackgroundColour();
    QOpenGLFunctions* f = context()->functions();
    f->glClearColor(static_cast<float>((c >> 16) & 0xFFu) / 255.0f,
                    static_cast<float>((c >> 8) & 0xFFu) / 255.0f,
                    static_cast<float>(c & 0xFFu) / 255.0f, 1.0f);
    f->glClear(GL_COLOR_BUFFER_BIT);
}

bool SceneViewWindow::event(QEvent* event) {
    switch (event->type()) {
        case QEvent::KeyPress:
        case QEvent::KeyRelease:
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
        case QEvent::MouseMove:
        case QEvent::Wheel:
            if (eventTarget_) {
                // A click on the view takes the keyboard focus from the panel's edits, as a
                // click on a widget would.
                if (event->type() == QEvent::MouseButtonPress &&
                    (eventTarget_->focusPolicy() & Qt::ClickFocus))
                    eventTarget_->setFocus(Qt::MouseFocusReason);
                QApplication::sendEvent(eventTarget_, event);
                return true;
            }
            break;
        default:
            break;
    }
    return QOpenGLWindow::event(event);
}

void SceneViewWindow::requestFrame() {
    view_.RequestFrame();
    schedule();
}

void SceneViewWindow::schedule() {
    if (!view_.wantsFrame()) {
        timer_.stop();
        return;
    }
    timer_.start(view_.millisecondsToNextTick());
}

void SceneViewWindow::idlePass() {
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
        // A frame drawn into the window is shown by swapping its buffers now; an unexposed
        // window shows it at its next expose.
        if (presented && device_ && device_->drawsIntoWindow() && isExposed())
            context()->swapBuffers(this);
        doneCurrent();
    }
    inPass_ = false;
    if (presented) {
        // A frame in the device's own target reaches the window with the next paint.
        if (!device_ || !device_->drawsIntoWindow())
            update();
        emit framePresented();
    }
    schedule();
}

// --- the widget -----------------------------------------------------------------------------

SceneViewWidget::SceneViewWidget(Scene& scene, Clock& clock, Prompts& prompts, QWidget* parent)
    : QWidget(parent), window_(new SceneViewWindow(scene, clock, prompts)) {
    setMinimumSize(32, 32);
    setFocusPolicy(Qt::ClickFocus);
    // The container owns the window from here on.
    container_ = QWidget::createWindowContainer(window_, this);
    container_->setFocusPolicy(Qt::NoFocus);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(container_);
    window_->setEventTarget(this);
    connect(window_, &SceneViewWindow::framePresented, this, &SceneViewWidget::framePresented);
}

SceneViewWidget::~SceneViewWidget() {
    // The window's device objects go first, while the scene is still there.
    delete container_;
}

void SceneViewWidget::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    sceneView().SetActive(true);
    window_->poll();
}

void SceneViewWidget::hideEvent(QHideEvent* event) {
    sceneView().SetActive(false);
    QWidget::hideEvent(event);
}

QImage grabWithView(QWidget& window) {
    QPixmap picture = window.grab();
    QPainter painter(&picture);
    QList<SceneViewWidget*> views = window.findChildren<SceneViewWidget*>();
    if (auto* self = qobject_cast<SceneViewWidget*>(&window))
        views.push_back(self);
    for (SceneViewWidget* view : views) {
        if (!view->isVisible())
            continue;
        const QImage frame = view->grabFramebuffer();
        if (!frame.isNull())
            painter.drawImage(QRect(view->mapTo(&window, QPoint(0, 0)), view->size()), frame);
    }
    painter.end();
    return picture.toImage();
}

}  // namespace kinemor::gl
