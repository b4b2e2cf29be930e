#pragma once

#include <filesystem>
#include <string>

#include "core/Message.h"

namespace kinemor {

class Mesh;
class Skeleton;

// The companion file of an OBJ file: its path with the extension of the file's own name (the
// text from its last '.') replaced by ".rev", or ".rev" appended when the name has none.
std::filesystem::path companionPath(const std::filesystem::path& objPath);

// The name an imported mesh gets: the file's own name up to its first '.'.
std::string objMeshName(const std::filesystem::path& objPath);

// Replaces the mesh's content with the OBJ file and its companion file. Vertices are grouped by
// bone through the "g" names found in the skeleton; the companion's inverse bone matrices take
// them from the exported pose back into the space of their bones. Without a companion file all
// vertices belong to bone 0 and stay as written. Every corner number is checked against the lines
// of its kind ("OBJ file data error" when it names none); a failed import leaves the mesh not
// loaded and without texture.
Message importObj(Mesh& mesh, const std::filesystem::path& path, const Skeleton& skeleton);

}  // namespace kinemor
