/*
 * Measures each channel's byte offset on a throwaway pose; the offsets then fit every Pose, since
 * all share one layout.
 */
#include "animation/SkillChannels.h"

#include <algorithm>

namespace kinemor {

SkillChannels::SkillChannels(std::span<const std::int32_t> translatedParts,
                             std::span<const std::int32_t> rotatedParts) {
    Pose probe;
    const auto* base = reinterpret_cast<const char*>(&probe);
    auto add = [&](int kind, int index) {
        const float* f = probe.component(kind, index);
        // A part without a float still takes a slot, keeping later channel numbers in step with
        // the stream.
        offsets_.push_back(f ? reinterpret_cast<const char*>(f) - base : -1);
    };
    for (int kind = 0; kind < 3; ++kind) {
        for (int part : translatedParts)
            add(kind, part);
    }
    // With 2 translated and 3 rotated parts, rotations start at channel 6.
    for (int kind = 3; kind < 7; ++kind) {
        for (int part : rotatedParts)
            add(kind, part);
    }
}

// Also true when there are no channels.
bool SkillChannels::allPresent() const {
    return std::none_of(offsets_.begin(), offsets_.end(), [](std::ptrdiff_t o) { return o < 0; });
}

}  // namespace kinemor
