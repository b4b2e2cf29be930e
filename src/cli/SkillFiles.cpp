/*
 * Tells text skills from containers by their file kind and sends each read to the matching reader,
 * giving both the same skeleton binding and the same error for a missing skill.
 */
#include "cli/SkillFiles.h"

#include "animation/SkillReader.h"
#include "gamefile/GameFileKind.h"

namespace kinemor::cli {

namespace {
constexpr std::string_view kRunOffEnd = "Run off end of file";
}

bool isTextSkill(const std::string& file) {
    return animationFileKind(file) == AnimationFileKind::TextSkill;
}

Message readSkillFile(KeyframeAnimation& animation, const CliContext& context,
                      const std::string& file, int k) {
    // Set before the branch, so either reader starts with a bound animation.
    animation.setSkeleton(&context.bodySkeleton());
    if (isTextSkill(file))
        return k == 0 ? readTextSkill(animation, file) : Message(kRunOffEnd);
    return readBinarySkill(animation, file, k);
}

}  // namespace kinemor::cli
