/*
 * Vertices, blends and triangles are collected in figure space, in whatever order the shapes are
 * added, and then written into a Mesh grouped by bone. tube produces most of a shape through
 * addVertex, addBlend and addTriangle, which can also be called directly. The indices they hand
 * out are valid within the builder; build renumbers everything, and being const it leaves the
 * collected data as it was.
 */
#include "tools/MeshBuilder.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "mesh/Mesh.h"
#include "skeleton/Skeleton.h"

namespace kinemor {

namespace {

Vector3 add(const Vector3& a, const Vector3& b) {
    return {a.x + b.x, a.y + b.y, a.z + b.z};
}
Vector3 sub(const Vector3& a, const Vector3& b) {
    return {a.x - b.x, a.y - b.y, a.z - b.z};
}
Vector3 scale(const Vector3& a, float s) {
    return {a.x * s, a.y * s, a.z * s};
}
float dot(const Vector3& a, const Vector3& b) {
    return a.x * b.x + a.y * b.y + a.z * b.z;
}
Vector3 cross(const Vector3& a, const Vector3& b) {
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
Vector3 normalised(const Vector3& a) {
    const float length = std::sqrt(dot(a, a));
    // A vector too short to have a direction becomes straight up, which avoids a division by zero
    // and still gives a unit normal.
    return length > 1e-6f ? scale(a, 1.0f / length) : Vector3{0.0f, 1.0f, 0.0f};
}

}  // namespace

int MeshBuilder::addVertex(const Vector3& position, const Vector3& normal, float u, float v,
                           int bone) {
    vertices_.push_back({position, normalised(normal), u, v, bone});
    return static_cast<int>(vertices_.size()) - 1;
}

void MeshBuilder::addBlend(int vertex, int bone, float weight) {
    blends_.push_back({vertex, bone, weight});
}

// Callers need not care about corner order: b and c are swapped when the winding points against
// outward, so outward only has to lie roughly on the right side. The corners must have been added
// before.
void MeshBuilder::addTriangle(int a, int b, int c, const Vector3& outward) {
    const Vector3& pa = vertices_[static_cast<std::size_t>(a)].position;
    const Vector3& pb = vertices_[static_cast<std::size_t>(b)].position;
    const Vector3& pc = vertices_[static_cast<std::size_t>(c)].position;
    const Vector3 winding = cross(sub(pb, pa), sub(pc, pa));
    // The squared length of the cross product is the square of twice the area, so this drops
    // triangles with less than about 5e-8 of area.
    if (dot(winding, winding) < 1e-14f)
        return;  // degenerate: draws nothing
    if (dot(winding, outward) >= 0.0f) {
        triangles_.insert(triangles_.end(), {a, b, c});
    } else {
        triangles_.insert(triangles_.end(), {a, c, b});
    }
}

// Joins a row of elliptical rings into a skin. u0 lies on the negative axisW side, a quarter of
// the way round is negative axisU, and the middle of the u range faces positive axisW. With fewer
// than two rings or three segments nothing is added.
void MeshBuilder::tube(const std::vector<Ring>& rings, const Vector3& axisU, const Vector3& axisW,
                       float u0, float u1, int segments, bool capFirst, bool capLast) {
    if (rings.size() < 2 || segments < 3)
        return;
    const float twoPi = 2.0f * std::numbers::pi_v<float>;
    std::vector<int> firstOfRing;
    for (const Ring& ring : rings) {
        firstOfRing.push_back(vertexCount());
        // Runs one step past the last segment: the first and last vertex share a position but
        // carry u0 and u1, so the texture doesn't run backwards across the seam.
        for (int k = 0; k <= segments; ++k) {
            const float t = twoPi * static_cast<float>(k) / static_cast<float>(segments);
            const float s = std::sin(t), c = std::cos(t);
            const Vector3 offset =
                add(scale(axisU, -s * ring.radiusU), scale(axisW, -c * ring.radiusW));
            // The gradient of the ellipse gives the normal.
            const Vector3 normal = add(scale(axisU, -s / std::max(ring.radiusU, 1e-4f)),
                                       scale(axisW, -c / std::max(ring.radiusW, 1e-4f)));
            const float u = u0 + (u1 - u0) * static_cast<float>(k) / static_cast<float>(segments);
            const int vertex = addVertex(add(ring.centre, offset), normal, u, ring.v, ring.bone);
            if (ring.blendBone >= 0)
                addBlend(vertex, ring.blendBone, ring.blendWeight);
        }
    }
    // Each quad is split along a-d. Where a ring has shrunk to a point, one of the two triangles
    // has no area and addTriangle drops it, so a tube can close in a tip.
    for (std::size_t r = 0; r + 1 < rings.size(); ++r) {
        for (int k = 0; k < segments; ++k) {
            const int a = firstOfRing[r] + k, b = a + 1;
            const int c = firstOfRing[r + 1] + k, d = c + 1;
            const Vector3 outward = vertices_[static_cast<std::size_t>(a)].normal;
            addTriangle(a, b, d, add(outward, vertices_[static_cast<std::size_t>(d)].normal));
            addTriangle(a, d, c, add(outward, vertices_[static_cast<std::size_t>(c)].normal));
        }
    }
    auto cap = [&](std::size_t r, const Vector3& outward) {
        const Ring& ring = rings[r];
        // Only the centre gets the cap's own normal. The rim reuses the ring's vertices with their
        // sideways normals, so the shading runs softly over the edge.
        const int centre = addVertex(ring.centre, outward, (u0 + u1) * 0.5f, ring.v, ring.bone);
        if (ring.blendBone >= 0)
            addBlend(centre, ring.blendBone, ring.blendWeight);
        for (int k = 0; k < segments; ++k)
            addTriangle(centre, firstOfRing[r] + k, firstOfRing[r] + k + 1, outward);
    };
    if (capFirst)
        cap(0, normalised(sub(rings[0].centre, rings[1].centre)));
    if (capLast) {
        const std::size_t last = rings.size() - 1;
        cap(last, normalised(sub(rings[last].centre, rings[last - 1].centre)));
    }
}

// Sorts the collected data into runs per bone, as the bindings describe them by first index and
// count. Returns false for too many vertices, before the mesh is touched, or when reserving fails,
// after names and bindings have already been replaced.
bool MeshBuilder::build(Mesh& mesh, const Skeleton& skeleton,
                        const std::vector<Vector3>& boneOrigins, const std::string& skinName,
                        const std::string& textureName) const {
    const int boneCount = static_cast<int>(boneOrigins.size());
    std::vector<int> realOf(static_cast<std::size_t>(boneCount), 0);
    std::vector<int> blendOf(static_cast<std::size_t>(boneCount), 0);
    for (const Vertex& v : vertices_)
        ++realOf.at(static_cast<std::size_t>(v.bone));
    for (const Blend& b : blends_)
        ++blendOf.at(static_cast<std::size_t>(b.bone));
    const int realCount = vertexCount();
    const int blendCount = static_cast<int>(blends_.size());
    if (realCount > kMaxRealVertices)
        return false;

    // Keeps only the address, so the skeleton has to outlive the mesh's use of it.
    mesh.skeleton = &skeleton;
    mesh.skinName = skinName;
    mesh.textureName = textureName;
    mesh.bindingCount = 0;
    // New index of each vertex: runs of vertices in bone order.
    std::vector<int> newIndex(vertices_.size());
    std::vector<int> newBlend(blends_.size());
    int nextReal = 0, nextBlend = 0;
    for (int bone = 0; bone < boneCount; ++bone) {
        const std::size_t b = static_cast<std::size_t>(bone);
        // Bones without vertices or blends get no binding, so a binding's number and its skeleton
        // bone usually differ. With only one kind present, the other's first index is -1.
        if (realOf[b] == 0 && blendOf[b] == 0)
            continue;
        BoneBinding& binding = mesh.bindings.at(static_cast<std::size_t>(mesh.bindingCount));
        binding = BoneBinding{};
        binding.fileBone = mesh.bindingCount;
        binding.skeletonBone = bone;
        binding.firstVertex = realOf[b] > 0 ? nextReal : -1;
        binding.vertexCount = realOf[b];
        binding.firstBlend = blendOf[b] > 0 ? nextBlend : -1;
        binding.blendCount = blendOf[b];
        // Numbers this bone's vertices in the order they were added. With vertices on bones 2, 0,
        // 2 the bone 0 vertex becomes 0 and the others 1 and 2, so newIndex is {1, 0, 2}.
        for (std::size_t i = 0; i < vertices_.size(); ++i) {
            if (vertices_[i].bone == bone)
                newIndex[i] = nextReal++;
        }
        for (std::size_t i = 0; i < blends_.size(); ++i) {
            if (blends_[i].bone == bone)
                newBlend[i] = nextBlend++;
        }
        ++mesh.bindingCount;
    }

    if (!mesh.reserveFaces(static_cast<std::int32_t>(triangles_.size() / 3)) ||
        !mesh.reserveRealVertices(realCount) || !mesh.reserveBlends(blendCount)) {
        return false;
    }
    for (std::size_t f = 0; f < triangles_.size() / 3; ++f) {
        for (std::size_t corner = 0; corner < 3; ++corner) {
            mesh.faces[f].index[corner] = static_cast<std::uint16_t>(
                newIndex[static_cast<std::size_t>(triangles_[3 * f + corner])]);
        }
    }
    for (std::size_t i = 0; i < vertices_.size(); ++i) {
        const Vertex& v = vertices_[i];
        const std::size_t to = static_cast<std::size_t>(newIndex[i]);
        // Positions are stored relative to their bone. Subtracting the origin is enough only while
        // the bones' rest rotations are the identity, as in the demo skeletons.
        mesh.positions[to] = sub(v.position, boneOrigins[static_cast<std::size_t>(v.bone)]);
        mesh.normals[to] = v.normal;
        RenderVertex& render = mesh.renderVertices[to];
        render = RenderVertex{};
        render.tu = v.u;
        render.tv = v.v;
    }
    for (std::size_t k = 0; k < blends_.size(); ++k) {
        const Blend& blend = blends_[k];
        const Vertex& source = vertices_[static_cast<std::size_t>(blend.vertex)];
        const std::size_t slot = static_cast<std::size_t>(newBlend[k]);
        mesh.blends[slot] =
            BlendEntry{newIndex[static_cast<std::size_t>(blend.vertex)], blend.weight};
        // Blend copies follow the real vertices: with 100 real ones, slot 3 lands at 103. Each
        // copy holds the same point as its source, but measured from the blending bone, while the
        // entry above refers to the source by its new index.
        const std::size_t to = static_cast<std::size_t>(realCount) + slot;
        mesh.positions[to] =
            sub(source.position, boneOrigins[static_cast<std::size_t>(blend.bone)]);
        mesh.normals[to] = source.normal;
    }
    mesh.invalidateBindingMap();
    // Set last, once the arrays are filled, so a failed reserve never gets this far.
    mesh.loaded = true;
    return true;
}

}  // namespace kinemor
