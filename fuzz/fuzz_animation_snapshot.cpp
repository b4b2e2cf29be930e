// Animation snapshots of the recovery folder read from memory, then played: a snapshot that
// reads must be a playable animation, and writing it again must give the same text.
#include <algorithm>
#include <cstdint>
#include <string>

#include "FuzzInput.h"
#include "animation/AnimationSnapshot.h"

using namespace kinemor;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    KeyframeAnimation animation;
    if (!AnimationSnapshot::read(animation, {data, size})) {
        // A refused snapshot leaves the animation as it was.
        KINEMOR_FUZZ_CHECK(animation.mode() == AnimationMode::Static && animation.saved());
        return 0;
    }
    KINEMOR_FUZZ_CHECK(!animation.saved());
    const std::string text = AnimationSnapshot::text(animation);
    KeyframeAnimation again;
    KINEMOR_FUZZ_CHECK(AnimationSnapshot::read(
        again, {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()}));
    KINEMOR_FUZZ_CHECK(AnimationSnapshot::text(again) == text);
    // Playback is bounded: lengths may be huge, only the first frames and the end are run.
    Pose pose;
    for (int i = 0; i < std::min(animation.totalFrames(), 40) + 2; ++i)
        animation.evaluate(pose, nullptr, 1);
    animation.setTime(std::max(animation.forwardFrames() - 2, 0));
    for (int i = 0; i < 8; ++i)
        animation.evaluate(pose, nullptr, 4);
    return 0;
}
