#pragma once

#include <filesystem>

#include "core/Message.h"

namespace kinemor {

class Mesh;

// Reads an SKN text mesh into the mesh against the mesh's skeleton, reusing its arrays. Leaves
// `loaded` alone and does not deform; Mesh::load does both. Messages: "Failed to open file",
// "Unexpected EOF", "Invalid data", "Unknown part name", "Out of memory", "Unexpected name".
Message readSkn(Mesh& mesh, const std::filesystem::path& path);

}  // namespace kinemor
