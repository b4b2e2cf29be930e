// The operations the frame sequence calls for the scene: camera, lights and turntable before a
// frame, the background, backdrop and figures during it, and after it the appearance load, the
// backdrop change, the message line and the capture.
#include "scene/Scene.h"
#include "view/SceneDrawing.h"
#include "view/SceneView.h"

namespace kinemor {

namespace {

constexpr std::string_view kFailedToLoadBackdrop = "Failed to load backdrop";

ColourValue colourOf(std::uint32_t bbggrr) {
    constexpr float kByte = 0.003921569f;  // 1 / 255
    return {static_cast<float>(bbggrr & 0xFFu) * kByte,
            static_cast<float>((bbggrr >> 8) & 0xFFu) * kByte,
            static_cast<float>((bbggrr >> 16) & 0xFFu) * kByte, 0.0f};
}

// Turns a direction and elevation in degrees the way the camera and the lights are turned.
Matrix4x4 turned(int direction, int elevation) {
    Matrix4x4 m;
    rotate(m, 0.0f, static_cast<float>(direction - 180), 0.0f);
    rotate(m, static_cast<float>(elevation - 90), 0.0f, 0.0f);
    return m;
}

}  // namespace

void SceneView::InitOnce() {
    spinAngle_ = 0;
}

Message SceneView::CreateDeviceObjects() {
    RenderDevice& d = *device();
    d.setProjection(projection(target_.width, target_.height));
    d.setDefaultStates();
    d.setAmbient(0xFFFFFFFFu);
    for (int light = 0; light < 3; ++light) {
        d.enableLight(light, false);
        d.setLight(light, DirectionalLight{});
    }
    scene_.setDevice(&d);
    // A new device starts with default lights; the user's settings are applied again at the next
    // frame so a recreated device keeps the lighting the page shows.
    reapplySettings_ = true;
    return std::nullopt;
}

void SceneView::DestroyDeviceObjects() {
    backdrop_.reset();
    scene_.releaseDeviceTextures();
    // Texture choices made without a device say so instead of using a released one.
    scene_.setDevice(nullptr);
    loadCountdown_ = kLoadFrames;
    loading_ = true;
}

Message SceneView::MoveScene(double) {
    RenderDevice& d = *device();
    const auto& settings = scene_.lights().settings;
    const bool all = reapplySettings_;
    reapplySettings_ = false;
    // Each change is taken (cleared) whether or not everything is applied anyway.
    auto changed = [&](SceneChange change) { return scene_.TakeChangeFlag(change) || all; };
    if (changed(SceneChange::CameraSetting)) {
        const ViewSetting& c = settings[kCameraSetting];
        camera_ = turned(c.direction, c.elevation);
        translate(camera_, 0.0f, static_cast<float>(100 - c.offset) * 0.12f - 10.0f,
                  static_cast<float>(c.zoom) * 0.99f + 1.0f);
    }
    if (changed(SceneChange::AmbientSetting)) {
        const std::uint32_t c = settings[kAmbientSetting].colour;
        // Model colours keep red in the low byte; the device wants 0xAARRGGBB.
        d.setAmbient(0x80000000u | (c & 0xFFu) << 16 | (c & 0xFF00u) | ((c >> 16) & 0xFFu));
    }
    for (int light = 0; light < 3; ++light) {
        if (changed(settingChanged(kLight1Setting + light)))
            applyLight(light);
    }
    // The turntable keeps a whole-degree angle, so the figures never drift in size however long
    // it turns.
    switch (repaintOnly_ ? -1 : scene_.lights().rotation) {
        case 0:
            spinAngle_ = 0;
            break;
        case 1:
            spinAngle_ = (spinAngle_ + 1) % 360;
            break;
        case 2:
            spinAngle_ = (spinAngle_ + 2) % 360;
            break;
        default:
            break;
    }
    view_ = Matrix4x4{};
    rotate(view_, 0.0f, static_cast<float>(spinAngle_), 0.0f);
    multiply(view_, camera_);
    return std::nullopt;
}

void SceneView::applyLight(int index) {
    RenderDevice& d = *device();
    const ViewSetting& s =
        scene_.lights().settings[static_cast<std::size_t>(kLight1Setting + index)];
    if (!s.flag) {
        if (d.lightEnabled(index))
            d.enableLight(index, false);
        return;
    }
    if (!d.lightEnabled(index))
        d.enableLight(index, true);
    DirectionalLight light = d.light(index);
    light.direction = transformPoint(turned(s.direction, s.elevation), Vector3{0.0f, 0.0f, 1.0f});
    const ColourValue colour = colourOf(s.colour);
    light.diffuse.r = colour.r;
    light.diffuse.g = colour.g;
    light.diffuse.b = colour.b;
    d.setLight(index, light);
}

Message SceneView::DrawScene() {
    RenderDevice* d = device();
    if (!d)
        return std::nullopt;
    if (d->isLost())
        d->restoreSurfaces();
    if (backdrop_ && backdrop_->isLost())
        backdrop_->restore();
    d->setView(view_);
    const std::uint32_t background = scene_.BackgroundColour();
    // The complement of each channel, so texts stay readable on any background.
    textColour_ = ~background & 0x00FFFFFFu;
    d->clear(background);
    // While the figures are still to be loaded no frame is skipped, so the countdown ends at
    // every speed.
    if (!repaintOnly_)
        skipCounter_ = loadCountdown_ > 0 ? 0 : scene_.framesToSkip;
    const bool figuresShown = !loading_ && !initFailed_;
    if (backdrop_ && figuresShown && scene_.lights().settings[kBackgroundSetting].flag)
        d->drawBackdrop(*backdrop_);
    if (!d->beginScene())
        return std::nullopt;
    if (figuresShown) {
        if (!repaintOnly_)
            advanceScene(scene_);
        drawScene(scene_, *d);
    }
    d->endScene();
    return std::nullopt;
}

void SceneView::AfterPresent() {
    // What changes here shows in the next frame, which must then be drawn although the scene
    // itself may be still.
    const std::string oldMessage = messageLine_;
    const BackdropSurface* oldBackdrop = backdrop_.get();
    if (loadCountdown_ > 0 && --loadCountdown_ == 0) {
        redrawRequested_ = true;
        loading_ = false;
        scene_.LoadAppearance();
        if (!backdropPath_.empty()) {
            backdrop_.reset();
            backdrop_ = device()->loadBackdrop(backdropPath_);
        }
    }
    if (initFailed_) {
        loadCountdown_ = 0;
        loading_ = false;
    }
    if (scene_.TakeChangeFlag(SceneChange::BackdropChanged))
        loadBackdropFromScene();
    if (scene_.TakeChangeFlag(SceneChange::Refresh))
        skipCounter_ = 0;
    const bool full = scene_.TakeChangeFlag(SceneChange::CaptureFull);
    const bool half = scene_.TakeChangeFlag(SceneChange::CaptureHalf);
    if (full || half)
        startCapture(half);
    if (scene_.TakeChangeFlag(SceneChange::MessageChanged))
        messageLine_ = scene_.exchangeText.substr(0, kMessageLineLength);
    if (scene_.TakeChangeFlag(SceneChange::LoadError))
        messageLine_ = std::string(scene_.lastError.value_or("")).substr(0, kMessageLineLength);
    if (messageLine_ != oldMessage || backdrop_.get() != oldBackdrop)
        redrawRequested_ = true;
    // A repaint of the same scene is no new frame of a capture series.
    if (!repaintOnly_)
        captureStep();
}

void SceneView::loadBackdropFromScene() {
    backdrop_.reset();
    const std::string& path = scene_.backdropPath;
    if (!path.empty()) {
        backdrop_ = device()->loadBackdrop(path);
        backdropPath_ = backdrop_ ? path : std::string();
        if (!backdrop_)
            show(std::string(kFailedToLoadBackdrop), path, PromptIcon::Warning);
    }
    scene_.reportBackdrop(backdrop_ != nullptr);
}

// --- capture --------------------------------------------------------------------------------

void SceneView::startCapture(bool half) {
    captureName_ = scene_.capturePath;
    captureHalf_ = half;
    captureFrames_ = 1;
    const KeyframeAnimation& animation = scene_.current().animation;
    // Only a numbered name ("walk0000.bmp", as the capture command makes it for an animation)
    // becomes a series: counting up any other name would change its letters.
    if (animation.mode() != AnimationMode::Static && scene_.speedChoice != kSpeedSingleStep &&
        hasCaptureNumber(captureName_)) {
        captureFrames_ =
            scene_.stepPerFrame > 0 ? animation.totalFrames() / scene_.stepPerFrame : 0;
    }
}

void SceneView::captureStep() {
    const int n = captureFrames_;
    captureFrames_ = n - 1;
    if (n <= 0) {
        captureFrames_ = 0;
        return;
    }
    if (!CaptureFrame(captureName_, captureHalf_)) {
        captureFrames_ = 0;
        return;
    }
    if (captureFrames_ > 0) {
        bool wrapped = false;
        // A series never writes over its own first files: it ends where the number would wrap.
        if (!advanceCaptureNumber(captureName_, wrapped) || wrapped)
            captureFrames_ = 0;
    }
}

bool SceneView::CaptureFrame(const std::string& name, bool half) {
    RenderDevice& d = *device();
    TargetPixels pixels;
    ReadResult read = d.readPixels(pixels);
    if (read == ReadResult::SurfacesLost) {
        d.restoreSurfaces();
        read = d.readPixels(pixels);
    }
    Message message;
    if (read != ReadResult::Read)
        message = kFailedToLockSurface;
    else
        message = writeCapture(name, pixels, half, captureFormats);
    if (message) {
        show(std::string(*message), std::string(kCaptureFailureCaption), PromptIcon::Warning);
        return false;
    }
    return true;
}

}  // namespace kinemor
