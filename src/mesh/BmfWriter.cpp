/*
 * Serializes a mesh in the section order the BMF reader expects: names, faces, binding records,
 * texture coordinates, blends, then positions with normals. One function builds the whole file in
 * memory, and the two public functions either hand out its bytes or save them. Each array section
 * starts with its count, so a count and the loop after it must use the same number.
 */
#include "mesh/BmfWriter.h"

#include "gamefile/GameFileWriter.h"
#include "mesh/Mesh.h"
#include "mesh/SknExport.h"
#include "skeleton/Skeleton.h"

namespace kinemor {

namespace {

GameFileWriter bmfFile(const Mesh& mesh) {
    // These counts are clipped to the array sizes, so the loops below stay inside the arrays even
    // when the mesh's own counters are larger.
    const Mesh::Counts counts = mesh.validCounts();
    const std::int32_t bindingCount = counts.bindings;
    const std::int32_t faceCount = counts.faces;
    const std::int32_t realCount = counts.realVertices;
    const std::int32_t blendCount = counts.blends;
    const std::int32_t vertexCount = counts.vertices;

    GameFileWriter out;
    out.writeString(mesh.skinName);
    out.writeString(mesh.textureName);
    out.writeInt32(bindingCount);
    for (std::int32_t i = 0; i < bindingCount; ++i) {
        const int bone = mesh.bindings[static_cast<std::size_t>(i)].skeletonBone;
        // Names go out in binding order because the reader ties name i to binding i. Without a
        // skeleton every binding still gets a name, which keeps the number of strings equal to the
        // count before them.
        out.writeString(mesh.skeleton ? mesh.skeleton->boneName(bone) : "unknown");
    }
    out.writeInt32(faceCount);
    for (std::int32_t i = 0; i < faceCount; ++i) {
        for (const std::uint16_t index : mesh.faces[static_cast<std::size_t>(i)].index) {
            // The 16-bit index is widened to four bytes; the reader steps over 12 bytes per face.
            out.writeInt32(index);
        }
    }
    // The binding count is stored a second time, now as the record count. The reader accepts only
    // zero or the number of bone names here.
    out.writeInt32(bindingCount);
    for (std::int32_t i = 0; i < bindingCount; ++i) {
        const BoneBinding& b = mesh.bindings[static_cast<std::size_t>(i)];
        for (const std::int32_t value :
             {b.fileBone, b.firstVertex, b.vertexCount, b.firstBlend, b.blendCount}) {
            out.writeInt32(value);
        }
    }
    out.writeInt32(realCount);
    for (std::int32_t i = 0; i < realCount; ++i) {
        const RenderVertex& v = mesh.renderVertices[static_cast<std::size_t>(i)];
        out.writeFloat32(v.tu);
        out.writeFloat32(v.tv);
    }
    out.writeInt32(blendCount);
    for (std::int32_t k = 0; k < blendCount; ++k) {
        const BlendEntry& entry = mesh.blends[static_cast<std::size_t>(k)];
        // The reader divides this integer by 32768, so a weight of 0.25 is stored as 8192.
        out.writeInt32(weightUnits(entry.weight));
        out.writeInt32(entry.vertex);
    }
    out.writeInt32(vertexCount);
    for (std::int32_t i = 0; i < vertexCount; ++i) {
        const Vector3& p = mesh.positions[static_cast<std::size_t>(i)];
        const Vector3& n = mesh.normals[static_cast<std::size_t>(i)];
        // Position and normal are interleaved per vertex, 24 bytes each time, although the mesh
        // keeps them in separate arrays.
        for (const float value : {p.x, p.y, p.z, n.x, n.y, n.z})
            out.writeFloat32(value);
    }
    return out;
}

}  // namespace

std::vector<unsigned char> bmfBytes(const Mesh& mesh) {
    return bmfFile(mesh).take();
}

Message writeBmf(const Mesh& mesh, const std::filesystem::path& path) {
    if (!bmfFile(mesh).save(path))
        return "Failed to open file";
    return std::nullopt;
}

}  // namespace kinemor
