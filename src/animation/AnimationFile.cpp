/*
 * Sends an animation file to one of three readers by its kind and hands that reader's message back
 * unchanged. The container case leaves the switch, so the binary reader is also the function's
 * closing return.
 */
#include "animation/AnimationFile.h"

#include "animation/KeyframeFile.h"
#include "animation/SkillReader.h"

namespace kinemor {

Message readAnimationFile(KeyframeAnimation& animation, const PoseLibrary& library,
                          const std::filesystem::path& path, AnimationFileKind kind, int k) {
    switch (kind) {
        case AnimationFileKind::KeyframeFile:
            return KeyframeFile::load(animation, library, path);
        case AnimationFileKind::TextSkill:
            return readTextSkill(animation, path);
        case AnimationFileKind::SkillContainer:
            break;
    }
    return readBinarySkill(animation, path, k);
}

}  // namespace kinemor
