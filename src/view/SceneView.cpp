/*
 * Runs the device from start to release and paces the drawing. Tick asks wantsFrame whether
 * anything needs showing, lets 33 ms pass between ticks, counts down skipped ticks and then
 * renders one frame. A frame applies settings and computes the view, draws the scene, adds texts,
 * presents, and does its follow-up work last, so changes made there show in the next frame.
 * initialized_, active_ and ready_ must all be true before Tick draws. Messages queue in pending_
 * until the frame is over.
 */
#include "view/SceneView.h"

#include <algorithm>
#include <cmath>

#include "platform/Clock.h"
#include "scene/Scene.h"
#include "view/DeviceHost.h"

namespace kinemor {

namespace {

constexpr std::string_view kLoadingText = "Loading Please wait";
constexpr std::string_view kInitialisationError = "Initialisation error";
constexpr std::string_view kCreationFails = "Creation fails";
constexpr std::string_view kDestroyFail = "Destroy fail";
constexpr std::string_view kSampleWillExit = "\n\nThis sample will now exit.";
constexpr int kMinimumTargetSide = 32;

// Changes the view takes itself; a raised one means the next tick has something to show.
constexpr SceneChange kViewChanges[] = {
    SceneChange::AmbientSetting, SceneChange::CameraSetting, SceneChange::Light1Setting,
    SceneChange::Light2Setting,  SceneChange::Light3Setting, SceneChange::BackdropChanged,
    SceneChange::LoadError,      SceneChange::Refresh,       SceneChange::CaptureFull,
    SceneChange::CaptureHalf,    SceneChange::MessageChanged};

}  // namespace

// Time counts from construction, so the first frame is due a full tick later, not at once.
SceneView::SceneView(Scene& scene, Clock& clock, DeviceHost& host, Prompts& prompts)
    : scene_(scene), clock_(clock), host_(host), prompts_(prompts) {
    lastClock_ = clock_.milliseconds();
    clockTime_ = lastClock_;
    lastTick_ = clockTime_;
}

// Stop still reaches the host, so the host must outlive the view; with no device left it returns
// at once.
SceneView::~SceneView() {
    Stop();
}

std::int64_t SceneView::now() {
    // The clock is a 32-bit count that wraps; differences of it never do.
    const std::uint32_t raw = clock_.milliseconds();
    // The unsigned difference survives the wrap: from 0xFFFFFFF0 to 0x00000010 it adds 32 ms. This
    // holds as long as calls are less than 2^32 ms, about 49 days, apart.
    clockTime_ += static_cast<std::uint32_t>(raw - lastClock_);
    lastClock_ = raw;
    return clockTime_;
}

RenderDevice* SceneView::device() const {
    return host_.device();
}

Matrix4x4 SceneView::projection(int width, int height) {
    width = std::max(width, kMinimumTargetSide);
    height = std::max(height, kMinimumTargetSide);
    // The vertical field stays fixed and the horizontal one follows the shape: 640 x 480 gives
    // 0.75, so x is scaled by about 3.70 and y by 4.93.
    const float aspect = static_cast<float>(height) / static_cast<float>(width);
    const float cot = 1.0f / std::tan(0.2f);
    Matrix4x4 p;
    p.m.fill(0.0f);
    p(0, 0) = aspect * cot;
    p(1, 1) = cot;
    // With w = z, depth is (z - 10) * 2000 / (1990 * z): 0 at z = 10 and 1 at z = 2000.
    p(2, 2) = 2000.0f / 1990.0f;
    p(2, 3) = 1.0f;
    p(3, 2) = -10.0f * 2000.0f / 1990.0f;
    return p;
}

// --- device life ------------------------------------------------------------------------------

Message SceneView::StartDevice(bool first) {
    initialized_ = false;
    // chosen_ is set only after success, so a failed choice is made again at the next start.
    if (!chosen_) {
        if (const Message message = host_.chooseDevice()) {
            // Shown once, here, with the error icon; the view stays empty.
            show(std::string(*message) + std::string(kSampleWillExit),
                 std::string(kInitialisationError), PromptIcon::Error);
            flushMessages();
            return message;
        }
        chosen_ = true;
        InitOnce();
    }

    auto create = [this](bool softwareOnly) -> Message {
        if (const Message message = host_.createDevice(softwareOnly))
            return message;
        // Must come before CreateDeviceObjects, which builds the projection from target_.
        target_ = host_.device()->renderTarget();
        if (const Message message = CreateDeviceObjects()) {
            DestroyDeviceObjects();
            host_.releaseDevice();
            return message;
        }
        return std::nullopt;
    };
    Message failure = create(false);
    if (failure && host_.hardwareDevice())
        failure = create(true);

    // One reading serves all three, so time spent creating the device does not count as free time
    // of the first frame.
    const std::int64_t t = now();
    baseTime_ = t;
    endOfFrame_ = t;
    statistics_.restart(t);
    ready_ = true;
    initialized_ = !failure;
    if (failure) {
        active_ = false;
        ready_ = false;
        DestroyDeviceObjects();
        FinalRelease();
        show(std::string(*failure), std::string(first ? kInitialisationError : kCreationFails),
             PromptIcon::Warning);
    } else {
        active_ = true;
    }
    flushMessages();
    return failure;
}

void SceneView::RestartDevice() {
    ready_ = false;
    // Textures and backdrop belong to the device, so they go before it is released.
    DestroyDeviceObjects();
    if (const Message message = host_.releaseDevice()) {
        // The view stays, not ready, and tries again at the next start.
        initialized_ = false;
        show(std::string(*message), std::string(kDestroyFail), PromptIcon::Warning);
        return;
    }
    StartDevice(false);
}

void SceneView::TargetResized() {
    RenderDevice* d = device();
    if (!d || !initialized_)
        return;
    target_ = d->renderTarget();
    d->setProjection(projection(target_.width, target_.height));
    redrawRequested_ = true;
    targetBlank_ = true;
}

void SceneView::SetActive(bool active) {
    active_ = active;
    if (active)
        redrawRequested_ = true;
}

void SceneView::ContextLost() {
    if (!host_.device())
        return;
    ready_ = false;
    initialized_ = false;
    DestroyDeviceObjects();
    FinalRelease();
    host_.releaseDevice();
    flushMessages();
}

void SceneView::Stop() {
    ContextLost();
}

void SceneView::setShowStats(bool show) {
    // Restarts only when going from off to on; setting it again while on keeps the running
    // measurement.
    if (show && !showStats_)
        statistics_.restart(now());
    showStats_ = show;
    redrawRequested_ = true;
}

// --- ticks and frames -----------------------------------------------------------------------

bool SceneView::wantsFrame() const {
    if (!initialized_ || !active_ || !ready_)
        return false;
    if (redrawRequested_ || reapplySettings_ || targetBlank_ || loadCountdown_ > 0 ||
        captureFrames_ > 0)
        return true;
    // Only looks at the flags; the frame itself takes them, so a change survives skipped ticks.
    for (const SceneChange change : kViewChanges) {
        if (scene_.changeRaised(change))
            return true;
    }
    if (scene_.lights().rotation == 1 || scene_.lights().rotation == 2 ||
        scene_.sequencer.running())
        return true;
    for (const Character& c : scene_.characters) {
        if (!c.hidden && c.animation.mode() != AnimationMode::Static)
            return true;
    }
    return false;
}

int SceneView::millisecondsToNextTick() const {
    // Works out the current time without storing it, as the method is const. With 10 ms gone since
    // the last tick it returns 23.
    const std::int64_t since =
        clockTime_ + static_cast<std::uint32_t>(clock_.milliseconds() - lastClock_) - lastTick_;
    return static_cast<int>(
        std::clamp<std::int64_t>(kTickMilliseconds - since, 0, kTickMilliseconds));
}

bool SceneView::Tick() {
    bool presented = false;
    // A still scene draws nothing, however often the window's idle pass comes by.
    if (wantsFrame()) {
        const std::int64_t t = now();
        if (t - lastTick_ >= kTickMilliseconds) {
            // Set to now rather than moved on by 33, so a delay of 100 ms leads to one frame and
            // not a burst of three.
            lastTick_ = t;
            // A control change shows at the next tick even at the slow speeds.
            if (scene_.TakeChangeFlag(SceneChange::Refresh))
                skipCounter_ = 0;
            const int old = skipCounter_;
            // Stored before rendering because DrawScene sets the counter anew. With framesToSkip 2
            // the next ticks find 2, 1 and 0, so every third one draws.
            skipCounter_ = old - 1;
            if (old <= 0) {
                // Cleared before the frame, since AfterPresent may request another one.
                redrawRequested_ = false;
                targetBlank_ = false;
                presented = RenderFrame();
            } else if (targetBlank_) {
                // A skipped tick would leave a resized view blank until the next Step.
                targetBlank_ = false;
                repaintOnly_ = true;
                presented = RenderFrame();
                repaintOnly_ = false;
            }
        }
    }
    flushMessages();
    return presented;
}

bool SceneView::RenderFrame() {
    RenderDevice* d = device();
    if (!d)
        return false;
    switch (d->displayState()) {
        case DisplayState::Ready:
            break;
        case DisplayState::ModeChanged:
            RestartDevice();
            // The restart has released the device d points to, so this frame must end here.
            return false;
        case DisplayState::Taken:
        case DisplayState::Unavailable:
            return false;
    }
    const std::int64_t t = now();
    const double seconds = static_cast<double>(t - baseTime_) * 0.001;
    statistics_.addFreeTime(t - endOfFrame_);
    // MoveScene comes first because DrawScene hands the view_ it computes to the device.
    if (MoveScene(seconds))
        return false;
    if (DrawScene())
        return false;
    // Texts need the textColour_ that DrawScene derives from the background.
    if (showStats_ || loading_ || !messageLine_.empty())
        drawTexts();
    switch (d->present()) {
        case PresentResult::Presented:
            break;
        case PresentResult::SurfacesLost:
            // The frame still counts as presented, so the load countdown and a capture go on.
            d->restoreSurfaces();
            break;
        case PresentResult::Failed:
            return false;
    }
    // Taken before AfterPresent, so loading and capture work counts as free time in the next
    // frame.
    endOfFrame_ = now();
    AfterPresent();
    return true;
}

void SceneView::drawTexts() {
    RenderDevice& d = *device();
    statistics_.countFrame(now());
    if (showStats_) {
        d.drawText(
            0, 0, statisticsLine(statistics_.framesPerSecond(), target_, statistics_.averageFree()),
            textColour_);
    }
    if (loading_)
        d.drawText(10, target_.height / 2, kLoadingText, textColour_);
    if (!messageLine_.empty())
        d.drawText(10, target_.height / 2, messageLine_, textColour_);
}

// --- messages -------------------------------------------------------------------------------

void SceneView::show(std::string text, std::string caption, PromptIcon icon) {
    pending_.push_back({std::move(text), std::move(caption), icon});
}

void SceneView::flushMessages() {
    // Shown after the frame, so a message box never opens in the middle of one.
    if (holdMessages_)
        return;
    std::vector<PendingMessage> messages;
    // Emptying the queue first keeps the loop valid if a message box runs the event loop and more
    // messages are queued meanwhile; those wait for the next flush.
    messages.swap(pending_);
    for (const PendingMessage& m : messages)
        prompts_.message(m.text, m.caption, m.icon);
}

}  // namespace kinemor
