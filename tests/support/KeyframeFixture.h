#pragma once

#include <initializer_list>

#include "animation/KeyframeAnimation.h"
#include "core/Pose.h"

namespace kinemor::fixture {

// A pose whose root x is v and whose pelvis y is -v: interpolated poses can be read off one number.
inline Pose markedPose(float v, int time) {
    Pose p;
    p.root = {v, 0.0f, 0.0f};
    p.pelvis = {0.0f, -v, 0.0f};
    p.time = time;
    return p;
}

// Keyframed content with keys at the given times; each key is markedPose(time, time), so a
// frame's root x equals its frame number wherever the keys interpolate linearly.
inline void makeKeyed(KeyframeAnimation& anim, std::initializer_list<int> times, bool bounce) {
    anim.reset(0);
    anim.setMode(AnimationMode::Keyframed);
    int last = 0;
    for (int t : times) {
        anim.poses().append() = markedPose(static_cast<float>(t), t);
        last = t;
    }
    anim.setForwardFrames(last + 1);
    anim.setTotalFrames(bounce ? 2 * (last + 1) : last + 1);
    anim.names().add("");
    anim.names().add("start");
    anim.names().add(bounce ? "" : "end");
    anim.setSaved(true);
}

// Per-frame content of `frames` frames; frame i is markedPose(i, i).
inline void makePerFrame(KeyframeAnimation& anim, int frames) {
    anim.reset(0);
    anim.setMode(AnimationMode::PerFrame);
    for (int i = 0; i < frames; ++i)
        anim.poses().append() = markedPose(static_cast<float>(i), i);
    anim.setForwardFrames(frames);
    anim.setTotalFrames(frames);
}

}  // namespace kinemor::fixture
