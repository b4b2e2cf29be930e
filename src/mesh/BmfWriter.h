#pragma once

#include <cstdint>
#include <filesystem>
#include <string_view>
#include <vector>

#include "core/Message.h"

namespace kinemor {

class Mesh;

// Appends the primitives of the game's binary files: little-endian int32 and float32, and a
// string as one length byte (255 announces a following int32 length) and its characters.
void appendInt32(std::vector<unsigned char>& out, std::int32_t value);
void appendFloat32(std::vector<unsigned char>& out, float value);
void appendString(std::vector<unsigned char>& out, std::string_view text);

// The BMF form of the undeformed mesh, as the BMF reader reads it: bone names from the mesh's
// skeleton, every binding as a record, weights in whole units of 1/32768.
std::vector<unsigned char> bmfBytes(const Mesh& mesh);

// Writes bmfBytes through a temporary file; "Failed to open file" and the old file untouched
// when that fails.
Message writeBmf(const Mesh& mesh, const std::filesystem::path& path);

}  // namespace kinemor
