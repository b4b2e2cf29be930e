#include "mesh/SknExport.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <string_view>

#include "core/SafeFile.h"
#include "mesh/Mesh.h"
#include "skeleton/Skeleton.h"

namespace kinemor {

namespace {

constexpr Message kFailedToOpen = "Failed to open file";

bool writeLines(const Mesh& mesh, std::FILE* f) {
    bool ok = true;
    auto put = [&](int result) { ok = ok && result >= 0; };
    const auto clampCount = [](std::int32_t n, std::size_t size) {
        return static_cast<std::int32_t>(
            std::clamp<std::int64_t>(n, 0, static_cast<std::int64_t>(size)));
    };
    const std::int32_t bindingCount = std::clamp(mesh.bindingCount, 0, kMaxBindings);
    const std::int32_t faceCount = clampCount(mesh.faceCount, mesh.faces.size());
    const std::int32_t realCount = clampCount(mesh.realVertexCount, mesh.renderVertices.size());
    const std::int32_t blendCount = clampCount(mesh.blendCount, mesh.blends.size());
    const std::size_t vertexCount = std::min({static_cast<std::size_t>(realCount) + blendCount,
                                              mesh.positions.size(), mesh.normals.size()});

    put(std::fprintf(f, "%s\n", mesh.skinName.c_str()));
    put(std::fprintf(f, "%s\n", mesh.textureName.c_str()));
    put(std::fprintf(f, "%d\n", bindingCount));
    for (std::int32_t i = 0; i < bindingCount; ++i) {
        const int bone = mesh.bindings[static_cast<std::size_t>(i)].skeletonBone;
        const std::string_view name = mesh.skeleton ? mesh.skeleton->boneName(bone) : "unknown";
        put(std::fprintf(f, "%.*s\n", static_cast<int>(name.size()), name.data()));
    }
    put(std::fprintf(f, "%d\n", faceCount));
    for (std::int32_t i = 0; i < faceCount; ++i) {
        const Face& face = mesh.faces[static_cast<std::size_t>(i)];
        put(std::fprintf(f, "%d %d %d\n", face.index[0], face.index[1], face.index[2]));
    }
    const BoneBinding& first = mesh.bindings[0];
    if (bindingCount == 1 && first.vertexCount == mesh.realVertexCount && first.firstBlend == -1) {
        put(std::fprintf(f, "0\n"));
    } else {
        put(std::fprintf(f, "%d\n", bindingCount));
        for (std::int32_t i = 0; i < bindingCount; ++i) {
            const BoneBinding& b = mesh.bindings[static_cast<std::size_t>(i)];
            put(std::fprintf(f, "%d %d %d %d %d\n", b.fileBone, b.firstVertex, b.vertexCount,
                             b.firstBlend, b.blendCount));
        }
    }
    put(std::fprintf(f, "%d\n", realCount));
    for (std::int32_t i = 0; i < realCount; ++i) {
        const RenderVertex& v = mesh.renderVertices[static_cast<std::size_t>(i)];
        put(std::fprintf(f, "%.5f %.5f\n", static_cast<double>(v.tu),
                         static_cast<double>(1.0f - v.tv)));
    }
    put(std::fprintf(f, "%d\n", blendCount));
    for (std::int32_t k = 0; k < blendCount; ++k) {
        const BlendEntry& entry = mesh.blends[static_cast<std::size_t>(k)];
        put(std::fprintf(f, "%d %d\n", entry.vertex, weightUnits(entry.weight)));
    }
    put(std::fprintf(f, "%d\n", realCount + blendCount));
    for (std::size_t i = 0; i < vertexCount; ++i) {
        const Vector3& p = mesh.positions[i];
        const Vector3& n = mesh.normals[i];
        put(std::fprintf(f, "%.5f %.5f %.5f %.5f %.5f %.5f\n", static_cast<double>(p.x),
                         static_cast<double>(p.y), static_cast<double>(p.z),
                         static_cast<double>(n.x), static_cast<double>(n.y),
                         static_cast<double>(n.z)));
    }
    return ok;
}

}  // namespace

int weightUnits(float weight) {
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
