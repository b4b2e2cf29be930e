#include "mesh/BmfReader.h"

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "core/GamePath.h"
#include "gamefile/GameFileReader.h"
#include "mesh/Mesh.h"
#include "skeleton/Skeleton.h"

namespace kinemor {

namespace {

constexpr Message kInvalidData = "Invalid data";
constexpr Message kUnknownPart = "Unknown part name";
constexpr Message kOutOfMemory = "Out of memory";

struct BmfCounts {
    std::vector<std::string> names;  // skin name, texture name, bone names
    std::int32_t faces = 0;
    std::int32_t records = 0;
    std::int32_t realVertices = 0;
    std::int32_t blends = 0;
    std::int32_t vertices = 0;
};

// Reads a count and skips the `bytesEach`-sized items it announces, failing when the count is
// negative or the rest of the file cannot hold them.
bool readCountAndSkip(GameFileReader& in, std::int32_t& count, std::size_t bytesEach) {
    if (!in.readInt32(count) || count < 0)
        return false;
    if (static_cast<std::size_t>(count) > in.remaining() / bytesEach)
        return false;
    return in.skip(static_cast<std::size_t>(count) * bytesEach);
}

// First pass: only the counts and names, every count checked against the bytes left.
bool scan(GameFileReader& in, BmfCounts& counts) {
    std::string name;
    for (int i = 0; i < 2; ++i) {
        if (!in.readString(name))
            return false;
        counts.names.push_back(name);
    }
    std::int32_t boneCount = 0;
    if (!in.readInt32(boneCount) || boneCount < 0 || boneCount > kMaxBindings)
        return false;
    for (std::int32_t i = 0; i < boneCount; ++i) {
        if (!in.readString(name))
            return false;
        counts.names.push_back(name);
    }
    return readCountAndSkip(in, counts.faces, 3 * 4) &&
           readCountAndSkip(in, counts.records, 5 * 4) &&
           readCountAndSkip(in, counts.realVertices, 2 * 4) &&
           readCountAndSkip(in, counts.blends, 2 * 4) &&
           readCountAndSkip(in, counts.vertices, 6 * 4);
}

// Second pass: the file is known to hold every field, so reads cannot fail here; they are
// checked anyway so that a change to the scan can never turn into an unchecked read.
bool store(GameFileReader& in, Mesh& mesh, const BmfCounts& counts) {
    std::string name;
    std::int32_t value = 0;
    for (std::size_t i = 0; i < counts.names.size(); ++i) {
        if (!in.readString(name))
            return false;
        if (i == 1 && !in.readInt32(value))
            return false;  // bone count
    }
    if (!in.readInt32(value))
        return false;  // face count
    for (std::int32_t f = 0; f < counts.faces; ++f) {
        Face& face = mesh.faces[static_cast<std::size_t>(f)];
        for (int c = 0; c < 3; ++c) {
            if (!in.readInt32(value))
                return false;
            // Checked against the real vertex count after the read.
            if (value < 0 || value > kMaxRealVertices)
                return false;
            face.index[static_cast<std::size_t>(c)] = static_cast<std::uint16_t>(value);
        }
    }
    if (!in.readInt32(value))
        return false;  // binding record count
    for (std::int32_t i = 0; i < counts.records; ++i) {
        BoneBinding& b = mesh.bindings[static_cast<std::size_t>(i)];
        if (!in.readInt32(b.fileBone) || !in.readInt32(b.firstVertex) ||
            !in.readInt32(b.vertexCount) || !in.readInt32(b.firstBlend) ||
            !in.readInt32(b.blendCount)) {
            return false;
        }
    }
    if (!in.readInt32(value))
        return false;  // real vertex count
    for (std::int32_t i = 0; i < counts.realVertices; ++i) {
        RenderVertex& v = mesh.renderVertices[static_cast<std::size_t>(i)];
        if (!in.readFloat32(v.tu) || !in.readFloat32(v.tv))
            return false;
    }
    if (!in.readInt32(value))
        return false;  // blend count
    for (std::int32_t k = 0; k < counts.blends; ++k) {
        BlendEntry& entry = mesh.blends[static_cast<std::size_t>(k)];
        std::int32_t weight = 0;
        if (!in.readInt32(weight) || !in.readInt32(entry.vertex))
            return false;
        entry.weight = static_cast<float>(weight) / 32768.0f;
    }
    if (!in.readInt32(value))
        return false;  // vertex count
    for (std::int32_t i = 0; i < counts.vertices; ++i) {
        Vector3& p = mesh.positions[static_cast<std::size_t>(i)];
        Vector3& n = mesh.normals[static_cast<std::size_t>(i)];
        if (!in.readFloat32(p.x) || !in.readFloat32(p.y) || !in.readFloat32(p.z) ||
            !in.readFloat32(n.x) || !in.readFloat32(n.y) || !in.readFloat32(n.z)) {
            return false;
        }
    }
    return true;
}

}  // namespace

Message readBmf(Mesh& mesh, const std::filesystem::path& path) {
    GameFileReader in;
    if (!in.open(resolveGamePath(path)))
        return kInvalidData;
    BmfCounts counts;
    if (!scan(in, counts))
        return kInvalidData;

    const std::int32_t boneCount = static_cast<std::int32_t>(counts.names.size()) - 2;
    if (boneCount < 0 || boneCount > kMaxBindings)
        return kInvalidData;
    mesh.bindingCount = boneCount;
    mesh.skinName = counts.names[0];
    mesh.textureName = counts.names[1];
    const Skeleton& skeleton = *mesh.skeleton;
    for (std::int32_t i = 0; i < boneCount; ++i) {
        const int bone = skeleton.findBone(counts.names[static_cast<std::size_t>(i) + 2]);
        if (bone < 0)
            return kUnknownPart;
        mesh.bindings[static_cast<std::size_t>(i)].skeletonBone = bone;
    }
    if (!mesh.reserveFaces(counts.faces))
        return kOutOfMemory;
    if (counts.records != 0 && counts.records != boneCount)
        return kInvalidData;
    // Faces index real vertices with 16 bits.
    if (counts.realVertices > kMaxRealVertices)
        return kInvalidData;
    if (!mesh.reserveRealVertices(counts.realVertices) || !mesh.reserveBlends(counts.blends)) {
        return kOutOfMemory;
    }
    if (static_cast<std::int64_t>(counts.realVertices) + counts.blends != counts.vertices) {
        return kInvalidData;
    }

    // The map of the previous content no longer fits, also when the second pass fails.
    std::fill_n(mesh.vertexBinding.begin(), counts.realVertices, -1);

    in.rewind();
    if (!store(in, mesh, counts))
        return kInvalidData;
    if (counts.records < 2)
        mesh.useDefaultBindings();
    // A face or blend entry naming a vertex that does not exist, or bone runs that do not add up
    // to the vertices, would make drawing and skinning leave the arrays.
    if (!mesh.indicesInRange() || !mesh.runsCoverVertices())
        return kInvalidData;
    mesh.invalidateBindingMap();
    return std::nullopt;
}

}  // namespace kinemor
