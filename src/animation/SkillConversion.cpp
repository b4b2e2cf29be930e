#include "animation/SkillConversion.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdlib>
#include <limits>

namespace kinemor {

Message convertToPerFrame(KeyframeAnimation& animation) {
    PoseList& poses = animation.poses();
    const int keys = poses.size();
    const int f = animation.forwardFrames();
    if (animation.mode() != AnimationMode::Keyframed || f < keys)
        return kNothingToDo;

    // The walk below reads each key from its own slot before overwriting it, which holds only
    // for keys in strictly increasing order from frame 0 to the last frame. Checking first keeps
    // a damaged animation intact instead of leaving it half converted.
    if (keys < 1 || poses.get(keys - 1)->time != f - 1 || poses.get(0)->time != 0)
        return kUnexpectedLength;
    for (int k = 1; k < keys; ++k)
        if (poses.get(k)->time <= poses.get(k - 1)->time)
            return kUnexpectedLength;
    const bool oneWay = animation.isOneWay();
    const std::int64_t resultFrames = oneWay ? f : 2 * static_cast<std::int64_t>(f) - 1;
    if (resultFrames > kMaxConvertedFrames)
        return kUnexpectedLength;

    poses.grow(f - keys);
    animation.setMode(AnimationMode::PerFrame);

    *poses.get(f - 1) = *poses.get(keys - 1);
    int a = keys - 2;
    int b = f - 1;
    for (int i = f - 2; i >= 1; --i) {
        const Pose key = *poses.get(a);
        if (key.time == i) {
            *poses.get(i) = key;
            b = i;
            --a;
        } else {
            Pose frame;
            frame.interpolate(key, *poses.get(b), i);
            *poses.get(i) = frame;
        }
    }

    animation.clearEdit();
    animation.names().clear();
    // The frames are in no file yet: a keyframe file that was saved does not hold them, and
    // closing must still ask until a skill is written.
    animation.setSaved(false);
    if (oneWay)
        return std::nullopt;

    // The backward half, mirrored: frames f .. 2f - 2 repeat frames f - 2 .. 0.
    poses.grow(f - 1);
    for (int j = f; j <= 2 * f - 2; ++j) {
        Pose& slot = *poses.get(j);
        slot = *poses.get(2 * f - 2 - j);
        slot.time = j;
    }
    animation.setForwardFrames(2 * f - 1);
    animation.setTotalFrames(2 * f - 1);
    return std::nullopt;
}

int skillDuration(int frames) {
    const std::int64_t d0 = static_cast<std::int64_t>(frames) * 332 / 10;
    const std::int64_t base = d0 / 1000 * 1000;
    const std::array<std::int64_t, 4> candidates{base - 1, base + 333, base + 666, base + 999};
    std::int64_t best = candidates[0];
    for (std::int64_t c : candidates)
        if (std::llabs(c - d0) < std::llabs(best - d0))
            best = c;
    return static_cast<int>(std::clamp<std::int64_t>(best, std::numeric_limits<int>::min(),
                                                     std::numeric_limits<int>::max()));
}

}  // namespace kinemor
