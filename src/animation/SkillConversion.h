#pragma once

#include <string_view>

#include "animation/KeyframeAnimation.h"
#include "core/Message.h"

namespace kinemor {

inline constexpr std::string_view kNothingToDo = "Nothing to do";
inline constexpr std::string_view kUnexpectedLength = "Unexpected length";

// Longest per-frame animation a conversion produces (the longest scalable keyframe animation).
inline constexpr int kMaxConvertedFrames = KeyframeAnimation::kLongestAnimation;

// Expands a keyframed animation into one pose per frame. A forward-and-back animation gets its
// backward half written out, so the result always plays one way. Drops the pending edit and the
// names. Fails with "Nothing to do" when the animation is not keyframed or has more keys than
// frames, and with "Unexpected length" when its keys do not run from frame 0 to the last frame
// in increasing order (or the result would be longer than kMaxConvertedFrames); a failed
// conversion leaves the animation as it was.
Message convertToPerFrame(KeyframeAnimation& animation);

// The duration in milliseconds a skill of `frames` frames declares: the time at 33.2 ms per
// frame, moved to the nearest of -1, 333, 666 and 999 within its second (ties to the earlier).
int skillDuration(int frames);

}  // namespace kinemor
