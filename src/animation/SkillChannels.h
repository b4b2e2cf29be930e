#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "core/Pose.h"

namespace kinemor {

// The channels of a skill's CFP data in stream order: translation x, y, z over the translated
// parts, then quaternion x, y, z, w over the rotated parts. Each channel is located inside a Pose
// once, so that whole frames can be filled or read without a lookup per value.
class SkillChannels {
  public:
    SkillChannels(std::span<const std::int32_t> translatedParts,
                  std::span<const std::int32_t> rotatedParts);

    std::size_t count() const { return offsets_.size(); }
    // True when every channel has a float in a Pose.
    bool allPresent() const;

    // The channel's float in a pose, or null for a part that has none (a bone the skeleton
    // lacks, or a translated part other than root and pelvis).
    float* in(Pose& pose, std::size_t channel) const {
        const std::ptrdiff_t offset = offsets_[channel];
        return offset < 0 ? nullptr
                          : reinterpret_cast<float*>(reinterpret_cast<char*>(&pose) + offset);
    }
    const float* in(const Pose& pose, std::size_t channel) const {
        const std::ptrdiff_t offset = offsets_[channel];
        return offset < 0
                   ? nullptr
                   : reinterpret_cast<const float*>(reinterpret_cast<const char*>(&pose) + offset);
    }

  private:
    std::vector<std::ptrdiff_t> offsets_;
};

}  // namespace kinemor
