#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <string_view>

#include "animation/KeyframeAnimation.h"
#include "core/Message.h"

namespace kinemor {

// Reads a game skill into a per-frame animation: one pose per frame, each starting as the
// skeleton's rest pose with the channels the skill carries overwritten from its CFP file. The
// animation's skeleton must be attached first. On failure the animation is left static.

// A text CMX description (the CFP file lies in the description's folder).
Message readTextSkill(KeyframeAnimation& animation, const std::filesystem::path& path);
// Skill number k of a BCF container. Bones the skeleton lacks are read from the CFP file and
// dropped.
Message readBinarySkill(KeyframeAnimation& animation, const std::filesystem::path& path, int k);
// Decodes a CFP file for the animation's frame count and part lists.
Message readCfp(KeyframeAnimation& animation, const std::filesystem::path& cfpPath);
// readCfp on data already in memory: grows the pose list by forwardFrames frames.
Message decodeCfp(KeyframeAnimation& animation, std::span<const std::uint8_t> bytes);

// The folder part of a path as the game writes it: everything up to and including the last '/'
// or '\'; empty when there is none.
std::string skillFolderOf(std::string_view path);

}  // namespace kinemor
