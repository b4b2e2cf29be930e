// Text skills: a CMX description, then (after the separator line) the bytes of its CFP file.
// The data file is always written as x.cfp beside the description: seeds name animation "x".
// Read against the demo skeleton, then played for a few frames.
#include <algorithm>

#include "FuzzInput.h"
#include "FuzzSkeleton.h"
#include "animation/KeyframeAnimation.h"
#include "animation/SkillReader.h"

using namespace kinemor;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const Skeleton& skeleton = fuzz::demoSkeleton();
    const auto& folder = fuzz::InputFolder::get();
    const auto parts = fuzz::splitInput(data, size);
    const auto path = folder.write("skill.cmx", parts.first);
    folder.write("x.cfp", parts.second);

    KeyframeAnimation animation;
    animation.setSkeleton(&skeleton);
    if (readTextSkill(animation, path))
        return 0;
    KINEMOR_FUZZ_CHECK(animation.mode() == AnimationMode::PerFrame);
    KINEMOR_FUZZ_CHECK(animation.poses().size() == animation.forwardFrames());
    Pose pose;
    for (int i = 0; i < std::min(animation.totalFrames(), 40) + 2; ++i)
        animation.evaluate(pose, nullptr, 1);
    return 0;
}
