#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "mesh/Mesh.h"
#include "mesh/SharedMesh.h"

namespace kinemor {

// What a figure looks like, kept to be put back later: its type and skeleton, whether and where
// it stands, its own background colour, and its eight slots with their meshes, the names
// remembered per character type, the textures and texture files. The meshes (and with them the
// textures) are shared with the figure, not copied: a slot that is loaded again gets a new mesh,
// and a mesh that must change while a snapshot holds it is copied first, so a snapshot always
// shows the figure as it was when taken. The pose and the animation are not part of it.
struct AppearanceSnapshot {
    std::int32_t characterType = 0;
    std::int32_t skeletonIndex = -1;
    bool hidden = false;
    int placementStep = 0;
    std::uint32_t backgroundColour = 0;
    std::array<SharedMesh, kMeshSlotCount> parts;

    // The memory this snapshot holds on its own. The meshes are shared with the figure or with
    // other snapshots and count nothing beyond the pointers that share them.
    std::size_t byteSize() const { return sizeof(AppearanceSnapshot); }
};

}  // namespace kinemor
