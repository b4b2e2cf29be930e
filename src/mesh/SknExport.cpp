/*
 * Turns a mesh into the text lines that SknParser::run reads, section by section in the same
 * order, because the reader knows a value only by its place. exportSkn opens the target,
 * writeLines fills it, and the file is committed only after the flush has succeeded. weightUnits
 * turns a stored weight back into the whole number a blend line holds.
 */
#include "mesh/SknExport.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <string_view>

#include "core/SafeFile.h"
#include "core/TextOutput.h"
#include "mesh/Mesh.h"
#include "skeleton/Skeleton.h"

namespace kinemor {

namespace {

constexpr Message kFailedToOpen = "Failed to open file";

bool writeLines(const Mesh& mesh, std::FILE* f) {
    TextOutput out(f);
    const Mesh::Counts counts = mesh.validCounts();
    const std::int32_t bindingCount = counts.bindings;
    const std::int32_t faceCount = counts.faces;
    const std::int32_t realCount = counts.realVertices;
    const std::int32_t blendCount = counts.blends;
    const std::int32_t vertexCount = counts.vertices;

    out.cText(mesh.skinName).character('\n');
    out.cText(mesh.textureName).character('\n');
    out.integer(bindingCount).character('\n');
    for (std::int32_t i = 0; i < bindingCount; ++i) {
        const int bone = mesh.bindings[static_cast<std::size_t>(i)].skeletonBone;
        // Without a skeleton each bone still gets a line, so the count written above stays true.
        const std::string_view name = mesh.skeleton ? mesh.skeleton->boneName(bone) : "unknown";
        out.cText(name).character('\n');
    }
    out.integer(faceCount).character('\n');
    for (std::int32_t i = 0; i < faceCount; ++i) {
        const Face& face = mesh.faces[static_cast<std::size_t>(i)];
        out.integer(face.index[0]).character(' ').integer(face.index[1]).character(' ');
        out.integer(face.index[2]).character('\n');
    }
    const BoneBinding& first = mesh.bindings[0];
    // On the count 0 the reader skips the records and calls useDefaultBindings, so the short form
    // is kept for one bone that takes all real vertices and has no blend run.
    if (bindingCount == 1 && first.vertexCount == mesh.realVertexCount && first.firstBlend == -1) {
        out.text("0\n");
    } else {
        // The reader accepts only 0 or the number of bone names here, and with several records the
        // first number of each must be its own position.
        out.integer(bindingCount).character('\n');
        for (std::int32_t i = 0; i < bindingCount; ++i) {
            const BoneBinding& b = mesh.bindings[static_cast<std::size_t>(i)];
            out.integer(b.fileBone).character(' ').integer(b.firstVertex).character(' ');
            out.integer(b.vertexCount).character(' ').integer(b.firstBlend).character(' ');
            out.integer(b.blendCount).character('\n');
        }
    }
    out.integer(realCount).character('\n');
    for (std::int32_t i = 0; i < realCount; ++i) {
        const RenderVertex& v = mesh.renderVertices[static_cast<std::size_t>(i)];
        out.fixed(v.tu, 5).character(' ').fixed(1.0f - v.tv, 5).character('\n');
    }
    out.integer(blendCount).character('\n');
    for (std::int32_t k = 0; k < blendCount; ++k) {
        const BlendEntry& entry = mesh.blends[static_cast<std::size_t>(k)];
        out.integer(entry.vertex).character(' ').integer(weightUnits(entry.weight));
        out.character('\n');
    }
    // Added in 64 bits so the sum cannot overflow; the reader compares it with the same sum and
    // refuses a difference.
    out.integer(static_cast<std::int64_t>(realCount) + blendCount).character('\n');
    for (std::int32_t i = 0; i < vertexCount; ++i) {
        const Vector3& p = mesh.positions[static_cast<std::size_t>(i)];
        const Vector3& n = mesh.normals[static_cast<std::size_t>(i)];
        out.fixed(p.x, 5).character(' ').fixed(p.y, 5).character(' ').fixed(p.z, 5);
        out.character(' ').fixed(n.x, 5).character(' ').fixed(n.y, 5).character(' ');
        out.fixed(n.z, 5).character('\n');
    }
    return out.flush();
}

}  // namespace

int weightUnits(float weight) {
    // Double holds both ends of the int range exactly, which float cannot do for 2147483647. A
    // weight of 0.5 gives 16384, 65536.0 reaches 2147483648 and ends as INT32_MAX, and NaN fails
    // the first comparison and gives 0.
    const double units = static_cast<double>(weight) * 32768.0;
    // Cut toward zero like a cast, but without leaving the int range on a wild value.
    if (!(units > -2147483648.0))
        return units != units ? 0 : INT32_MIN;
    if (units >= 2147483647.0)
        return INT32_MAX;
    return static_cast<int>(units);
}

Message exportSkn(const Mesh& mesh, const std::filesystem::path& path) {
    SafeFile file;
    if (!file.open(path, "w"))
        return kFailedToOpen;
    if (!writeLines(mesh, file.file())) {
        file.discard();
        return kFailedToOpen;
    }
    if (!file.commit())
        return kFailedToOpen;
    return std::nullopt;
}

}  // namespace kinemor
