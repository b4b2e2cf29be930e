// Skills of BCF containers: the first byte picks the skill, then the container, then (after the
// separator line) the bytes of the CFP file, always written as x.cfp: seeds name animation "x".
// Read against the demo skeleton, then played for a few frames.
#include <algorithm>

#include "FuzzInput.h"
#include "FuzzSkeleton.h"
#include "animation/KeyframeAnimation.h"
#include "animation/SkillReader.h"

using namespace kinemor;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0)
        return 0;
    const Skeleton& skeleton = fuzz::demoSkeleton();
    const auto& folder = fuzz::InputFolder::get();
    const int k = static_cast<signed char>(data[0]);
    const auto parts = fuzz::splitInput(data + 1, size - 1);
    const auto path = folder.write("skills.cmx.bcf", parts.first);
    folder.write("x.cfp", parts.second);

    KeyframeAnimation animation;
    animation.setSkeleton(&skeleton);
    if (readBinarySkill(animation, path, k))
        return 0;
    KINEMOR_FUZZ_CHECK(animation.poses().size() == animation.forwardFrames());
    Pose pose;
    for (int i = 0; i < std::min(animation.totalFrames(), 40) + 2; ++i)
        animation.evaluate(pose, nullptr, 1);
    return 0;
}
