// Keyframe files (.kfd) read from memory, then played and edited the way the editor does after
// a load, since a damaged file must not leave an animation that later breaks playback.
#include <algorithm>

#include "FuzzInput.h"
#include "animation/KeyframeAnimation.h"
#include "animation/KeyframeFile.h"
#include "core/ByteSource.h"
#include "skeleton/PoseLibrary.h"

using namespace kinemor;

namespace {

void play(KeyframeAnimation& animation, int steps, int step) {
    Pose pose;
    for (int i = 0; i < steps; ++i)
        animation.evaluate(pose, nullptr, step);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const Skeleton skeleton;  // no bones: only the file's own poses are used
    static const PoseLibrary library = [] {
        PoseLibrary l;
        Pose p;
        l.addPose("stand", p, kAdult, false);
        l.addPose("sit", p, kAdult, false);
        return l;
    }();
    KeyframeAnimation animation;
    animation.setSkeleton(&skeleton);
    MemoryByteSource source(std::span<const unsigned char>(data, size));
    if (KeyframeFile::read(animation, library, source, "fuzz.kfd")) {
        KINEMOR_FUZZ_CHECK(animation.mode() == AnimationMode::Static);
        play(animation, 3, 1);
        return 0;
    }
    KINEMOR_FUZZ_CHECK(animation.mode() == AnimationMode::Keyframed);
    // Whatever loads can be converted to one pose per frame.
    KINEMOR_FUZZ_CHECK(animation.keysWithinLimits());
    // Playback is bounded: frame counts may be huge, only the first frames and the end are run.
    play(animation, std::min(animation.totalFrames(), 40) + 2, 1);
    animation.setTime(std::max(animation.forwardFrames() - 2, 0));
    play(animation, 8, 4);
    animation.restart();
    (void)animation.nextKeyTime(true);
    (void)animation.nextKeyTime(false);
    (void)animation.minimumLength();
    Pose key;
    animation.addKeyframe(std::min(animation.forwardFrames() - 1, 3), &key, std::nullopt);
    play(animation, 6, 2);
    return 0;
}
