#pragma once

#include <array>
#include <vector>

#include "core/Pose.h"
#include "mesh/Mesh.h"
#include "mesh/SharedMesh.h"

namespace kinemor {

// What drawing needs of a character: whether it is shown, where the scene places it, its current
// pose and the meshes of its eight slots (head, body, left hand, right hand, four props).
struct CharacterFigure {
    bool hidden = false;
    // 0 alone at the origin; 1 and -1 side by side; 2 and -2 facing each other.
    int placementStep = 0;
    Pose pose;
    // Shared with the appearance snapshots: a slot's mesh is replaced or copied, never changed
    // where a snapshot can see it.
    std::array<SharedMesh, kMeshSlotCount> parts;
    // The skinned vertices of each slot as last drawn. Drawing writes here, never into the
    // loaded meshes, which stay as read.
    std::array<std::vector<RenderVertex>, kMeshSlotCount> drawBuffers;
};

}  // namespace kinemor
