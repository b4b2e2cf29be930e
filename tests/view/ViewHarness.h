/*
 * Stands in for the device host behind a view, so a test can script device failures and inspect
 * what the view asked for. The test sets the host's answers, calls start(), then advances time
 * with tick(), load() or countFrames(). Host, clock and prompts are shared by reference with the
 * view, so changes to them between ticks reach it.
 */
#pragma once

// A scene view on a recording device with a clock the test moves: each tick() is one display
// tick later.

#include <deque>
#include <memory>

#include "scene/Scene.h"
#include "support/RecordingDevice.h"
#include "support/ScriptedPrompts.h"
#include "view/DeviceHost.h"
#include "view/SceneView.h"

namespace kinemor::test {

class RecordingHost final : public DeviceHost {
  public:
    Message chooseDevice() override {
        ++chooses;
        return chooseAnswer;
    }
    Message createDevice(bool softwareOnly) override {
        // Logged before the outcome is known, so failed attempts count here but not in created.
        requests.push_back(softwareOnly);
        if (!createAnswers.empty()) {
            const Message answer = createAnswers.front();
            createAnswers.pop_front();
            // An empty answer means success. With one error then an empty answer queued, two calls
            // leave two requests and one created device.
            if (answer)
                return answer;
        }
        current = std::make_unique<RecordingDevice>();
        current->target = target;
        ++created;
        return std::nullopt;
    }
    RenderDevice* device() override { return current.get(); }
    bool hardwareDevice() const override { return hardware; }
    Message releaseDevice() override {
        current.reset();
        ++released;
        return releaseAnswer;
    }

    // Needs a live device: current is null before the first successful creation and after a
    // release.
    RecordingDevice& recording() { return *current; }

    std::unique_ptr<RecordingDevice> current;
    Message chooseAnswer;
    std::deque<Message> createAnswers;
    Message releaseAnswer;
    bool hardware = false;
    RenderTargetDescription target{640, 480, 32};
    std::vector<bool> requests;
    int chooses = 0;
    int created = 0;
    int released = 0;
};

struct ViewHarness {
    ViewHarness() { clock.now = 100000; }

    void start() { view.StartDevice(true); }
    RecordingDevice& device() { return host.recording(); }
    // One display tick later; true when a frame was presented.
    bool tick() {
        clock.now += SceneView::kTickMilliseconds;
        return view.Tick();
    }
    // Ticks until the figures are loaded (the fifteenth frame).
    void load() {
        for (int i = 0; i < SceneView::kLoadFrames; ++i)
            tick();
    }
    int countFrames(int ticks) {
        int frames = 0;
        for (int i = 0; i < ticks; ++i)
            frames += tick() ? 1 : 0;
        return frames;
    }

    Scene scene;
    testing::ManualClock clock;
    RecordingHost host;
    testing::ScriptedPrompts prompts;
    // Declared last because members initialise in order and the view binds to those above.
    SceneView view{scene, clock, host, prompts};
};

}  // namespace kinemor::test
