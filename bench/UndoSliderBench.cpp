// A slider drag on a per-frame animation: each event through the undo history against the same
// event run alone. Drags of 100 events, one undo step each, so a drag's first event (which
// names the step and tells whether it changed anything) counts with the rest.
#include <benchmark/benchmark.h>

#include "commands/Execute.h"
#include "commands/UndoHistory.h"
#include "platform/SilentPrompts.h"
#include "scene/Scene.h"

namespace kinemor {
namespace {

constexpr int kEventsPerDrag = 100;

void perFrameAnimation(Scene& scene, int frames) {
    KeyframeAnimation& animation = scene.characters[0].animation;
    animation.reset(0);
    animation.setMode(AnimationMode::PerFrame);
    PoseList& poses = animation.poses();
    for (int f = 0; f < frames; ++f) {
        Pose& pose = poses.append();
        pose = Pose{};
        pose.time = f;
        for (Quaternion& q : pose.joints)
            q = Quaternion{0.0f, 0.0f, 0.0f, 1.0f};
    }
    animation.setForwardFrames(frames);
    animation.setTotalFrames(frames);
    // As a skill just loaded: its names and saved, which a pending edit leaves so.
    animation.names().add("wave");
    animation.names().addPath("/home/modder/GameData/Skills/Animation/wave-anim.cfp");
    animation.setSaved(true);
    scene.currentCharacter = 0;
    // The left forearm, with the default ramps: a quarter of the animation on each side.
    scene.characters[0].selectedJoint = 2 + 11;
}

// Slider positions that differ from one event to the next, as a drag sends them.
SetJointSlider sliderEvent(std::int64_t i) {
    return {JointAxis::Second, 30 + static_cast<int>(i % 41)};
}

void BM_SliderEventAlone(benchmark::State& state) {
    Scene scene;
    SilentPrompts prompts;
    perFrameAnimation(scene, static_cast<int>(state.range(0)));
    std::int64_t i = 0;
    for (auto _ : state) {
        CommandResult r = execute(scene, prompts, sliderEvent(i++));
        benchmark::DoNotOptimize(r);
    }
    state.SetItemsProcessed(state.iterations());
}

void BM_SliderEventThroughUndo(benchmark::State& state) {
    Scene scene;
    SilentPrompts prompts;
    perFrameAnimation(scene, static_cast<int>(state.range(0)));
    UndoHistory history;
    std::int64_t i = 0;
    for (auto _ : state) {
        if (i % kEventsPerDrag == 0)
            history.beginGesture();
        CommandResult r = history.run(scene, prompts, sliderEvent(i));
        benchmark::DoNotOptimize(r);
        if (++i % kEventsPerDrag == 0)
            history.endGesture();
    }
    if (i % kEventsPerDrag != 0)
        history.endGesture();
    if (history.size() == 0)
        state.SkipWithError("the drags made no undo step");
    state.counters["held_MB"] = static_cast<double>(history.byteSize()) / (1 << 20);
    state.SetItemsProcessed(state.iterations());
}

BENCHMARK(BM_SliderEventAlone)->Arg(100)->Arg(10'000)->Arg(99'999)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SliderEventThroughUndo)
    ->Arg(100)
    ->Arg(10'000)
    ->Arg(99'999)
    ->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace kinemor
