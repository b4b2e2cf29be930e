#pragma once

#include <filesystem>

#include "animation/KeyframeAnimation.h"
#include "core/Message.h"
#include "gamefile/GameFileKind.h"
#include "skeleton/PoseLibrary.h"

namespace kinemor {

// Reads an animation file with the reader for its kind (see animationFileKind): a keyframe file,
// whose poses are named in library; a text skill; or skill k of a container (k is used by
// containers only). The animation's skeleton must be attached first.
Message readAnimationFile(KeyframeAnimation& animation, const PoseLibrary& library,
                          const std::filesystem::path& path, AnimationFileKind kind, int k);

}  // namespace kinemor
