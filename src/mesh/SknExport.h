#pragma once

#include <filesystem>

#include "core/Message.h"

namespace kinemor {

class Mesh;

// A blend weight in the files' whole units of 1/32768, cut toward zero (0.99999 gives 32767).
int weightUnits(float weight);

// Writes the undeformed mesh as an SKN text mesh the SKN reader reads back: positions and normals
// in the space of their bones as stored, the second texture coordinate as 1 - v, blend weights in
// whole units of 1/32768 (cut toward zero). One bone covering every real vertex without blend
// vertices is written with the record count "0". A mesh never loaded gives empty names and zero
// counts. The old file stays untouched on failure: "Failed to open file".
Message exportSkn(const Mesh& mesh, const std::filesystem::path& path);

}  // namespace kinemor
