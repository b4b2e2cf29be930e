#pragma once

#include <filesystem>
#include <span>
#include <string>

#include "animation/KeyframeAnimation.h"
#include "core/Message.h"

namespace kinemor {

// An animation written down exactly as it is in memory, for recovery after an abnormal end: the
// mode, lengths, names (file paths whole), skill part lists and every pose or key with its floats
// in hexadecimal, so that reading it back gives the same bits. Keyframe files and skills would
// round values or sample frames, and loading them replaces keys from the pose library.
//
//   KinemorAnimation 1
//   mode <mode> <forwardFrames> <totalFrames> <restApplied>
//   names <n>            then n lines, each one name (bytes below 32, 127 and '%' as %XX)
//   translated <n> <channel>...
//   rotated <n> <joint>...
//   poses <n>            then n lines: time, root xyz, pelvis xyz, every joint xyzw
namespace AnimationSnapshot {

inline constexpr std::string_view kWriteFailed = "Failed to write recovery data";

// The snapshot text of an animation.
std::string text(const KeyframeAnimation& animation);

// Writes the snapshot through SafeFile; kWriteFailed when it could not be written completely.
Message write(const KeyframeAnimation& animation, const std::filesystem::path& file);

// Reads a snapshot into `into`, replacing its content but keeping its skeleton; the result is
// marked unsaved. False, with `into` unchanged, when the bytes are not a whole snapshot of a
// playable animation (keys and lengths as a keyframe file must have them, one pose per frame).
bool read(KeyframeAnimation& into, std::span<const unsigned char> bytes);

}  // namespace AnimationSnapshot

}  // namespace kinemor
