#pragma once

#include <vector>

#include "core/Matrix4x4.h"
#include "core/Pose.h"
#include "platform/RenderVertex.h"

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
//
// This form writes into the mesh itself (its drawn vertices and its bindings' matrices), which
// is what loading and the OBJ exchange want: the mesh then holds one pose.
void deform(Mesh& mesh, const Pose* pose, const Matrix4x4* placement, bool blend);

// The same deformation written into out (the mesh's drawn and blend vertices, texture coordinates
// included) instead of the mesh, so that the loaded mesh stays as read and several poses of it
// can exist at once. A mesh that cannot be deformed comes out as it is stored. Allocates only
// when out must grow.
void deform(Mesh& mesh, const Pose* pose, const Matrix4x4* placement, bool blend,
            std::vector<RenderVertex>& out);
// The same for a mesh that must not change (a figure's shared mesh): one whose vertex-to-binding
// map was not computed comes out as stored.
void deform(const Mesh& mesh, const Pose* pose, const Matrix4x4* placement, bool blend,
            std::vector<RenderVertex>& out);

// Deforms a loaded mesh into buffer and draws its real vertices from there; a mesh that is not
// loaded is left alone. Without a texture the device's stage 0 keeps the texture the previous
// draw set.
void draw(const Mesh& mesh, RenderDevice& device, std::vector<RenderVertex>& buffer,
          const Pose* pose, const Matrix4x4* placement, bool blend);

// The placement of a character at a placement step: side by side along z for -1..1, facing
// each other beyond (negative steps turned half about the vertical axis).
Matrix4x4 characterPlacement(int placementStep);

// Places the character and draws its eight meshes in slot order through the character's draw
// buffers; nothing without a device or for a hidden character. Drawing never changes the pose
// or the meshes, so the same state may be drawn any number of times.
void drawCharacter(CharacterFigure& character, RenderDevice* device, bool blend);

}  // namespace kinemor
