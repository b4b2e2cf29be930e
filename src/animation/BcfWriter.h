#pragma once

#include <cstdint>
#include <filesystem>
#include <vector>

#include "animation/BcfContents.h"

namespace kinemor {

// Writes BCF containers (test fixtures and the demo data) with the primitives of
// GameFileWriter.
class BcfWriter {
  public:
    static std::vector<std::uint8_t> toBytes(const BcfContents& contents);
    // Writes through a temporary file; false when any write fails (the target is untouched).
    static bool write(const std::filesystem::path& path, const BcfContents& contents);
};

}  // namespace kinemor
