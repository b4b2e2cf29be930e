#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "core/Matrix4x4.h"
#include "core/Message.h"
#include "platform/Prompts.h"
#include "platform/RenderDevice.h"
#include "view/CaptureWriter.h"
#include "view/FrameStatistics.h"

namespace kinemor {

class Clock;
class DeviceHost;
class Scene;

// The 3D view of the scene, without any window: it starts the device through its host, renders
// at most one frame per 33 ms display tick, turns the Lights/Camera settings into a camera, an
// ambient light and three directional lights, spins the turntable, shows a backdrop picture, the
// statistics line, "Loading Please wait" and a message line, loads the figures' appearance on the
// fifteenth frame and writes screen captures.
//
// The window that hosts it calls StartDevice once its graphics context exists, Tick from its idle
// pass, TargetResized after a resize, ContextLost before the context goes, and Stop before the
// scene goes. It asks wantsFrame() whether to keep ticking: a still scene draws nothing. Messages
// for the user are collected during a frame and shown through Prompts after it.
class SceneView {
  public:
    static constexpr int kTickMilliseconds = 33;
    static constexpr int kLoadFrames = 15;
    static constexpr std::size_t kMessageLineLength = 102;

    SceneView(Scene& scene, Clock& clock, DeviceHost& host, Prompts& prompts);
    ~SceneView();
    SceneView(const SceneView&) = delete;
    SceneView& operator=(const SceneView&) = delete;

    // --- driven by the hosting window -----------------------------------------------------
    // Creates the device and its objects; first is true for the window's first start. The
    // message, if any, has been shown ("Initialisation error", or "Creation fails" later).
    Message StartDevice(bool first);
    // Renders at most one frame; true when a frame was presented.
    bool Tick();
    // The render target changed size; the device and its objects stay.
    void TargetResized();
    // The window was minimised, hidden or shown again.
    void SetActive(bool active);
    // The graphics context is about to go: device objects are destroyed with it current.
    void ContextLost();
    // Destroys the device objects and releases the device (window closing).
    void Stop();
    // Messages wait while held: the window is in the middle of being shown, and a modal box
    // opened there would run the event loop inside the show. ShowHeldMessages shows them.
    void HoldMessages() { holdMessages_ = true; }
    void ShowHeldMessages() {
        holdMessages_ = false;
        flushMessages();
    }
    // Draw at the next tick although nothing in the scene changed (window exposed, resized).
    void RequestFrame() { redrawRequested_ = true; }
    // True while there is something to draw at the next ticks: a change of the scene, playback,
    // the turntable, a running sequence, the load countdown, a capture series, a requested frame.
    bool wantsFrame() const;
    // Milliseconds until the next tick may render (0 when due now).
    int millisecondsToNextTick() const;
    // The Step command of the Speed menu: render at the next tick.
    void Step() {
        skipCounter_ = 0;
        redrawRequested_ = true;
    }

    // --- settings -------------------------------------------------------------------------
    void setShowStats(bool show);
    bool showStats() const { return showStats_; }
    // The skeletons failed to load: figures and backdrop are never drawn.
    void setInitFailed(bool failed) { initFailed_ = failed; }
    CaptureFormats captureFormats;

    // --- state, for the hosting window and tests -------------------------------------------
    bool initialized() const { return initialized_; }
    bool ready() const { return ready_; }
    bool loading() const { return loading_; }
    int loadCountdown() const { return loadCountdown_; }
    int skipCounter() const { return skipCounter_; }
    const std::string& messageLine() const { return messageLine_; }
    const Matrix4x4& camera() const { return camera_; }
    const Matrix4x4& view() const { return view_; }
    int turntableAngle() const { return spinAngle_; }
    bool hasBackdrop() const { return backdrop_ != nullptr; }
    const std::string& backdropPath() const { return backdropPath_; }
    const std::string& captureName() const { return captureName_; }
    int captureFrames() const { return captureFrames_; }
    const FrameStatistics& statistics() const { return statistics_; }
    RenderDevice* device() const;

    // Projection of the render target: field of view 0.4 radians, near plane 10, far plane 2000,
    // depth 0 to 1; aspect height / width of the target (at least 32 x 32).
    static Matrix4x4 projection(int width, int height);

  private:
    // --- the seven operations of the frame sequence ----------------------------------------
    void InitOnce();
    Message CreateDeviceObjects();
    void DestroyDeviceObjects();
    Message DrawScene();
    Message MoveScene(double seconds);
    void AfterPresent();
    void FinalRelease() {}

    bool RenderFrame();
    void RestartDevice();
    void drawTexts();
    void applyLight(int index);
    void loadBackdropFromScene();
    void startCapture(bool half);
    void captureStep();
    bool CaptureFrame(const std::string& name, bool half);
    std::int64_t now();
    void show(std::string text, std::string caption, PromptIcon icon);
    void flushMessages();

    Scene& scene_;
    Clock& clock_;
    DeviceHost& host_;
    Prompts& prompts_;

    // Device and frame sequence.
    RenderTargetDescription target_;
    std::uint32_t textColour_ = 0;
    bool initialized_ = false;
    bool active_ = true;
    bool ready_ = false;
    bool chosen_ = false;
    std::int64_t baseTime_ = 0;
    bool showStats_ = false;
    std::int64_t endOfFrame_ = 0;
    bool loading_ = true;
    std::string messageLine_;
    FrameStatistics statistics_;
    std::uint32_t lastClock_ = 0;
    std::int64_t clockTime_ = 0;
    bool redrawRequested_ = false;
    // A new device has default lights: the next frame applies the ambient, camera and lights of
    // the scene whether or not their changes are raised.
    bool reapplySettings_ = false;
    // The render target was made anew (a resize) and holds nothing yet: the next tick draws it
    // whatever the skip count, showing the scene as it was without moving it on.
    bool targetBlank_ = false;
    // The frame being drawn only repaints a new target: time, turntable and capture stand still.
    bool repaintOnly_ = false;

    // Scene side.
    int spinAngle_ = 0;
    Matrix4x4 camera_;
    Matrix4x4 view_;
    std::unique_ptr<BackdropSurface> backdrop_;
    std::string backdropPath_;
    std::int64_t lastTick_ = 0;
    int skipCounter_ = 0;
    std::string captureName_;
    int captureFrames_ = 0;
    bool captureHalf_ = false;
    int loadCountdown_ = kLoadFrames;
    bool initFailed_ = false;

    struct PendingMessage {
        std::string text;
        std::string caption;
        PromptIcon icon;
    };
    std::vector<PendingMessage> pending_;
    bool holdMessages_ = false;
};

}  // namespace kinemor
