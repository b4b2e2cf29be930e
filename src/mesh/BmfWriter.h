#pragma once

#include <cstdint>
#include <filesystem>
#include <vector>

#include "core/Message.h"

namespace kinemor {

class Mesh;

// The BMF form of the undeformed mesh, as the BMF reader reads it: bone names from the mesh's
// skeleton, every binding as a record, weights in whole units of 1/32768.
std::vector<unsigned char> bmfBytes(const Mesh& mesh);

// Writes bmfBytes through a temporary file; "Failed to open file" and the old file untouched
// when that fails.
Message writeBmf(const Mesh& mesh, const std::filesystem::path& path);

}  // namespace kinemor
