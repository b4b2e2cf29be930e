/*
 * Matches the end of a name against suffixes from first to last and returns the kind of the first
 * match.
 */
#include "gamefile/GameFileKind.h"

#include "core/GamePath.h"

namespace kinemor {

MeshFileKind meshFileKind(std::string_view name) {
    return endsWithNoCase(name, "skn") ? MeshFileKind::Skn : MeshFileKind::Bmf;
}

AnimationFileKind animationFileKind(std::string_view name) {
    if (endsWithNoCase(name, ".kfd"))
        return AnimationFileKind::KeyframeFile;
    // No dot is asked for here, so "walkcmx" counts as a text skill, while "walk.cmx.bcf" ends
    // differently and falls through to the container.
    if (endsWithNoCase(name, "cmx"))
        return AnimationFileKind::TextSkill;
    return AnimationFileKind::SkillContainer;
}

std::optional<AnimationFileKind> listedAnimationFileKind(std::string_view name) {
    if (endsWithNoCase(name, ".kfd"))
        return AnimationFileKind::KeyframeFile;
    if (endsWithNoCase(name, ".cmx"))
        return AnimationFileKind::TextSkill;
    // A plain "walk.bcf" gives none here, although animationFileKind takes it for a container.
    if (endsWithNoCase(name, ".cmx.bcf"))
        return AnimationFileKind::SkillContainer;
    return std::nullopt;
}

}  // namespace kinemor
