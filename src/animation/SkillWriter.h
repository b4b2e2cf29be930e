#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "animation/KeyframeAnimation.h"
#include "core/Message.h"

namespace kinemor {

// Writes a per-frame animation as a game skill.
//
// With a path ("Save As"): a text CMX description that carries translation for root and pelvis
// and rotation for all 29 joints, and beside it the CFP file "xskill-<N>.cfp", where N is the
// file's own name without its extension (spaces become '_'). Only after both files are written
// does the animation take N as its skill name, the CFP path as its data file, and the full part
// lists. Without a path ("Save"): rewrites the animation's CFP file with its current part lists;
// an animation with a part that has no pose float is refused (its data would be overwritten
// with zeros), see skillNeedsFileName(). Failure: "Failed to write", existing files untouched.
Message writeSkill(KeyframeAnimation& animation,
                   const std::optional<std::filesystem::path>& cmxPath);

// Writes the CFP file for the animation's current part lists and forwardFrames; marks the
// animation saved. "Failed to write" when the file cannot be written (the old file stays).
Message writeCfp(KeyframeAnimation& animation, const std::filesystem::path& cfpPath);

// The CFP stream for the given part lists: frames 0..forwardFrames-1, 0.0 for a part without a
// pose float.
std::vector<std::uint8_t> encodeCfp(const KeyframeAnimation& animation,
                                    std::span<const std::int32_t> translatedParts,
                                    std::span<const std::int32_t> rotatedParts);

// True when a plain Save cannot keep the skill's data: it was never loaded or saved as a skill,
// one of its parts has no pose float (a bone the skeleton lacks), or an edit changed a channel
// outside its part lists. Save then works as Save As.
bool skillNeedsFileName(const KeyframeAnimation& animation);

// The skill name written for a CMX path: the file name without folder and extension, at most 99
// characters, with spaces and control characters turned into '_' so that it stays one token.
std::string skillNameForPath(std::string_view cmxPath);

}  // namespace kinemor
