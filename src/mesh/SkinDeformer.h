#pragma once

#include "core/Matrix4x4.h"
#include "core/Pose.h"

namespace kinemor {

class Mesh;
class RenderDevice;
class Skeleton;
struct CharacterFigure;

// The matrices that carry one bone's vertices into the scene.
struct BoneMatrices {
    // Bone space to scene, with the placement (positions).
    Matrix4x4 transform;
    // Rotation only, never placed (normals).
    Matrix4x4 rotation;
};

// Turns and moves by the bone's own joint, then by each ancestor up to the root, then by the
// placement when there is one. The root and pelvis move by the pose's translations, every other
// bone by its rest offset. An ancestor walk stops after 29 steps, and a bone index outside the
// skeleton gives identity matrices (placed), so a damaged skeleton cannot hang or overrun.
BoneMatrices boneTransform(const Skeleton& skeleton, int bone, const Pose& pose,
                           const Matrix4x4* placement);

// Moves every vertex of the mesh with its bone: null pose means the skeleton's rest pose, null
// placement none. With blend on, blend vertices are mixed into their real vertices. Computes the
// vertex-to-binding map on the first deformation after a load. Allocates nothing.
void deform(Mesh& mesh, const Pose* pose, const Matrix4x4* placement, bool blend);

// Deforms a loaded mesh and draws its real vertices; a mesh that is not loaded is left alone.
// Without a texture the device's stage 0 keeps the texture the previous draw set.
void draw(Mesh& mesh, RenderDevice& device, const Pose* pose, const Matrix4x4* placement,
          bool blend);

// The placement of a character at a placement step: side by side along z for -1..1, facing
// each other beyond (negative steps turned half about the vertical axis).
Matrix4x4 characterPlacement(int placementStep);

// Places the character and draws its eight meshes in slot order; nothing without a device or
// for a hidden character.
void drawCharacter(CharacterFigure& character, RenderDevice* device, bool blend);

}  // namespace kinemor
