#pragma once

#include <filesystem>

#include "core/Message.h"

namespace kinemor {

class Mesh;

// Reads a BMF binary mesh into the mesh against the mesh's skeleton, reusing its arrays. The
// file is checked whole before anything is stored in the mesh arrays. Leaves `loaded` alone and
// does not deform; Mesh::load does both. Messages: "Invalid data", "Unknown part name",
// "Out of memory".
Message readBmf(Mesh& mesh, const std::filesystem::path& path);

}  // namespace kinemor
