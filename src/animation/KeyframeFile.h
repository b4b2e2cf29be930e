#pragma once

#include <filesystem>
#include <optional>
#include <string_view>

#include "animation/KeyframeAnimation.h"
#include "core/ByteSource.h"
#include "core/Message.h"
#include "skeleton/PoseLibrary.h"

namespace kinemor {

// Keyframe data files (.kfd): a "KeyFrame keys forwardFrames totalFrames" line, the start and end
// pose names on lines "s name" and "e name", then every key in the 32-line pose text form.
namespace KeyframeFile {

inline constexpr std::string_view kLoadFailed = "Load failed";
inline constexpr std::string_view kSaveFailed = "Save failed";

// Saves a keyframed animation, or a per-frame one sampled down to `samples` keys plus its last
// frame. Without a file name a keyframed animation goes to its current file name. A file name
// given for a keyframed animation becomes its current one once the save succeeded. On failure
// the file on disk is left as it was.
Message save(KeyframeAnimation& animation, const std::optional<std::filesystem::path>& file,
             int samples);

// Loads a keyframe file. When it cannot be opened the animation is unchanged; any later failure
// leaves it static (with its skeleton's rest pose if it was not static before). Library poses
// named by the file replace the stored copies of key 0 and, in one-way play, of the last key.
Message load(KeyframeAnimation& animation, const PoseLibrary& library,
             const std::filesystem::path& file);

// The reader behind load(), for content already open; fileName becomes names entry 0.
Message read(KeyframeAnimation& animation, const PoseLibrary& library, ByteSource& source,
             std::string_view fileName);

}  // namespace KeyframeFile

}  // namespace kinemor
