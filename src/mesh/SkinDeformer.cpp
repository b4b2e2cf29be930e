#include "mesh/SkinDeformer.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <cstring>
#include <span>
#include <utility>

#include "mesh/CharacterFigure.h"
#include "mesh/Mesh.h"
#include "platform/RenderDevice.h"
#include "skeleton/Skeleton.h"

namespace kinemor {

namespace {

Matrix4x4 translation(const Skeleton& skeleton, int bone, const Pose& pose) {
    Matrix4x4 t;
    Vector3 offset;
    if (bone == 0) {
        offset = pose.root;
    } else if (bone == 1) {
        offset = pose.pelvis;
    } else {
        const auto& rest = skeleton.bone(bone).translation;
        offset = {rest[0], rest[1], rest[2]};
    }
    t(3, 0) = offset.x;
    t(3, 1) = offset.y;
    t(3, 2) = offset.z;
    return t;
}

bool validBone(const Skeleton& skeleton, int bone) {
    return bone >= 0 && bone < skeleton.boneCount() && bone < kJointCount;
}

#if defined(__GNUC__)
// Four floats in one vector register (GCC and Clang, on every processor they target). Each lane
// is computed with the same operations in the same order as the plain code below, so the
// results are the same to the bit.
typedef float Float4 __attribute__((vector_size(16)));

inline Float4 loadRow(const float* row) {
    Float4 v;
    std::memcpy(&v, row, sizeof v);
    return v;
}

// A binding's matrix rows as vectors: the transform's four, then the rotation's first three.
struct BindingRows {
    Float4 row[7];
};

// Works on a binding or on the matrices computed for it: both carry a transform and a rotation.
template <class Matrices>
inline BindingRows rowsOf(const Matrices& b) {
    const float* t = b.transform.m.data();
    const float* r = b.rotation.m.data();
    return {{loadRow(t), loadRow(t + 4), loadRow(t + 8), loadRow(t + 12), loadRow(r),
             loadRow(r + 4), loadRow(r + 8)}};
}

// Position times the transform and normal times the rotation: one vector product each.
inline void placeVertex(const BindingRows& m, const Vector3& p, const Vector3& n, RenderVertex& v) {
    const Float4 position = m.row[0] * p.x + m.row[1] * p.y + m.row[2] * p.z + m.row[3];
    const Float4 normal = m.row[4] * n.x + m.row[5] * n.y + m.row[6] * n.z;
    v.x = position[0];
    v.y = position[1];
    v.z = position[2];
    v.nx = normal[0];
    v.ny = normal[1];
    v.nz = normal[2];
}

// The mixed normal divided by its length: three divisions in one.
inline void divideNormal(RenderVertex& v, float nx, float ny, float nz, float length) {
    const Float4 n = Float4{nx, ny, nz, 1.0f} / length;
    v.nx = n[0];
    v.ny = n[1];
    v.nz = n[2];
}
#else
inline void divideNormal(RenderVertex& v, float nx, float ny, float nz, float length) {
    v.nx = nx / length;
    v.ny = ny / length;
    v.nz = nz / length;
}

struct BindingRows {
    const float* t;
    const float* r;
};

// Works on a binding or on the matrices computed for it: both carry a transform and a rotation.
template <class Matrices>
inline BindingRows rowsOf(const Matrices& b) {
    return {b.transform.m.data(), b.rotation.m.data()};
}

inline void placeVertex(const BindingRows& m, const Vector3& p, const Vector3& n, RenderVertex& v) {
    const float* t = m.t;
    const float* r = m.r;
    v.x = p.x * t[0] + p.y * t[4] + p.z * t[8] + t[12];
    v.y = p.x * t[1] + p.y * t[5] + p.z * t[9] + t[13];
    v.z = p.x * t[2] + p.y * t[6] + p.z * t[10] + t[14];
    v.nx = n.x * r[0] + n.y * r[4] + n.z * r[8];
    v.ny = n.x * r[1] + n.y * r[5] + n.z * r[9];
    v.nz = n.x * r[2] + n.y * r[6] + n.z * r[10];
}
#endif

}  // namespace

BoneMatrices boneTransform(const Skeleton& skeleton, int bone, const Pose& pose,
                           const Matrix4x4* placement) {
    BoneMatrices result;
    if (validBone(skeleton, bone)) {
        const Matrix4x4 own = toMatrix(pose.joints[static_cast<std::size_t>(bone)]);
        result.transform = own;
        result.rotation = own;
        multiply(result.transform, translation(skeleton, bone, pose));
        int parent = skeleton.bone(bone).parent;
        for (int steps = 0; steps < kJointCount && validBone(skeleton, parent); ++steps) {
            const Matrix4x4 turn = toMatrix(pose.joints[static_cast<std::size_t>(parent)]);
            multiply(result.rotation, turn);
            multiply(result.transform, turn);
            multiply(result.transform, translation(skeleton, parent, pose));
            parent = skeleton.bone(parent).parent;
        }
    }
    if (placement)
        multiply(result.transform, *placement);
    return result;
}

namespace {

// The deformation itself. Each binding's matrices go to matrices; positions and normals go over
// out, which holds the mesh's drawn vertices (the mesh's own, or a copy carrying the texture
// coordinates). Without a computed vertex-to-binding map only the matrices are made.
void deformInto(const Mesh& mesh, const Pose* pose, const Matrix4x4* placement, bool blend,
                std::array<BoneMatrices, kMaxBindings>& matrices, RenderVertex* out) {
    if (!mesh.skeleton)
        return;
    const Skeleton& skeleton = *mesh.skeleton;
    Pose rest;
    if (!pose) {
        skeleton.restPose(rest);
        pose = &rest;
    }
    const int bindingCount = std::clamp(mesh.bindingCount, 0, kMaxBindings);
    // Each bone's matrices are its own joint and offset followed by its parent's matrices; as
    // parents come before their children, one pass over the skeleton gives every bone's
    // matrices without walking the ancestors again for each binding.
    std::array<BoneMatrices, kJointCount> bones;
    const int boneCount = std::clamp(skeleton.boneCount(), 0, kJointCount);
    for (int a = 0; a < boneCount; ++a) {
        const int parent = skeleton.bone(a).parent;
        if (parent >= 0 && parent >= a) {
            // Not in file order: take the bounded walk instead.
            bones[static_cast<std::size_t>(a)] = boneTransform(skeleton, a, *pose, nullptr);
            continue;
        }
        BoneMatrices& m = bones[static_cast<std::size_t>(a)];
        m.rotation = toMatrix(pose->joints[static_cast<std::size_t>(a)]);
        m.transform = m.rotation;
        multiply(m.transform, translation(skeleton, a, *pose));
        if (parent >= 0) {
            multiply(m.rotation, bones[static_cast<std::size_t>(parent)].rotation);
            multiply(m.transform, bones[static_cast<std::size_t>(parent)].transform);
        }
    }
    for (int i = 0; i < bindingCount; ++i) {
        const BoneBinding& binding = mesh.bindings[static_cast<std::size_t>(i)];
        BoneMatrices& b = matrices[static_cast<std::size_t>(i)];
        if (validBone(skeleton, binding.skeletonBone)) {
            const BoneMatrices& m = bones[static_cast<std::size_t>(binding.skeletonBone)];
            b.transform = m.transform;
            b.rotation = m.rotation;
        } else {
            identity(b.transform);
            identity(b.rotation);
        }
        if (placement)
            multiply(b.transform, *placement);
    }

    // Every per-vertex array must hold the counted vertices; a mesh built by hand that breaks
    // this is not deformed rather than overrun.
    const std::int32_t total = mesh.vertexCount();
    const auto count = static_cast<std::size_t>(total);
    if (total <= 0 || bindingCount == 0 || mesh.positions.size() < count ||
        mesh.normals.size() < count || mesh.renderVertices.size() < count ||
        mesh.vertexBinding.size() < count || mesh.vertexBinding[0] < 0) {
        return;
    }

    const Vector3* positions = mesh.positions.data();
    const Vector3* normals = mesh.normals.data();
    const std::int32_t* map = mesh.vertexBinding.data();
    std::array<BindingRows, kMaxBindings> rows;
    for (int i = 0; i < bindingCount; ++i)
        rows[static_cast<std::size_t>(i)] = rowsOf(matrices[static_cast<std::size_t>(i)]);
    for (std::size_t i = 0; i < count; ++i) {
        std::int32_t index = map[i];
        if (index < 0 || index >= bindingCount)
            index = 0;
        placeVertex(rows[static_cast<std::size_t>(index)], positions[i], normals[i], out[i]);
    }

    if (!blend || mesh.blends.size() < static_cast<std::size_t>(mesh.blendCount))
        return;
    const std::int32_t real = mesh.realVertexCount;
    for (std::int32_t k = 0; k < mesh.blendCount; ++k) {
        const BlendEntry& entry = mesh.blends[static_cast<std::size_t>(k)];
        if (entry.vertex < 0 || entry.vertex >= real)
            continue;
        const RenderVertex& source = out[static_cast<std::size_t>(real + k)];
        RenderVertex& target = out[static_cast<std::size_t>(entry.vertex)];
        const float w = entry.weight;
        const float keep = 1.0f - w;
        target.x = w * source.x + keep * target.x;
        target.y = w * source.y + keep * target.y;
        target.z = w * source.z + keep * target.z;
        float nx = w * source.nx + keep * target.nx;
        float ny = w * source.ny + keep * target.ny;
        float nz = w * source.nz + keep * target.nz;
        float length = std::sqrt(nx * nx + ny * ny + nz * nz);
        // Normals that cancel stay as mixed rather than being divided by nothing.
        if (length <= 0.000001f)
            length = 1.0f;
        divideNormal(target, nx, ny, nz, length);
    }
}

}  // namespace

void deform(Mesh& mesh, const Pose* pose, const Matrix4x4* placement, bool blend) {
    std::array<BoneMatrices, kMaxBindings> matrices;
    if (!mesh.bindingMapComputed())
        mesh.computeBindingMap();
    deformInto(mesh, pose, placement, blend, matrices, mesh.renderVertices.data());
    if (!mesh.skeleton)
        return;
    const int bindingCount = std::clamp(mesh.bindingCount, 0, kMaxBindings);
    for (int i = 0; i < bindingCount; ++i) {
        BoneBinding& b = mesh.bindings[static_cast<std::size_t>(i)];
        b.transform = matrices[static_cast<std::size_t>(i)].transform;
        b.rotation = matrices[static_cast<std::size_t>(i)].rotation;
    }
}

void deform(Mesh& mesh, const Pose* pose, const Matrix4x4* placement, bool blend,
            std::vector<RenderVertex>& out) {
    if (!mesh.bindingMapComputed())
        mesh.computeBindingMap();
    deform(std::as_const(mesh), pose, placement, blend, out);
}

void deform(const Mesh& mesh, const Pose* pose, const Matrix4x4* placement, bool blend,
            std::vector<RenderVertex>& out) {
    std::array<BoneMatrices, kMaxBindings> matrices;
    // A mesh that cannot be deformed is drawn as loaded.
    out.assign(mesh.renderVertices.begin(), mesh.renderVertices.end());
    deformInto(mesh, pose, placement, blend, matrices, out.data());
}

void draw(const Mesh& mesh, RenderDevice& device, std::vector<RenderVertex>& buffer,
          const Pose* pose, const Matrix4x4* placement, bool blend) {
    if (!mesh.loaded)
        return;
    device.setMaterial(mesh.material);
    deform(mesh, pose, placement, blend, buffer);
    if (mesh.texture) {
        if (mesh.texture->isLost())
            mesh.texture->restore();
        device.setTexture(mesh.texture.get());
    }
    const auto real = static_cast<std::size_t>(std::max(mesh.realVertexCount, 0));
    const auto faces = static_cast<std::size_t>(std::max(mesh.faceCount, 0));
    if (real == 0 || faces == 0)
        return;  // nothing to draw
    if (buffer.size() < real || mesh.faces.size() < faces)
        return;
    device.drawIndexedTriangles(std::span<const RenderVertex>(buffer.data(), real),
                                std::span<const Face>(mesh.faces.data(), faces));
}

Matrix4x4 characterPlacement(int placementStep) {
    Matrix4x4 m;
    const float p = static_cast<float>(placementStep);
    if (placementStep >= -1 && placementStep <= 1) {
        translate(m, 0.0f, 0.0f, -2.0f * p);
    } else if (placementStep > 1) {
        translate(m, 0.0f, 0.0f, -0.75f * p);
    } else {
        rotate(m, 0.0f, 180.0f, 0.0f);
        translate(m, 0.0f, 0.0f, -0.75f * p);
    }
    return m;
}

void drawCharacter(CharacterFigure& character, RenderDevice* device, bool blend) {
    if (!device || character.hidden)
        return;
    const Matrix4x4 placement = characterPlacement(character.placementStep);
    for (std::size_t slot = 0; slot < character.parts.size(); ++slot) {
        SharedMesh& part = character.parts[slot];
        // A mesh changed by hand since its load has its map made once, here.
        if (part->loaded && !part->bindingMapComputed() && part->vertexCount() > 0)
            part.edit().computeBindingMap();
        draw(*part, *device, character.drawBuffers[slot], &character.pose, &placement, blend);
    }
}

}  // namespace kinemor
