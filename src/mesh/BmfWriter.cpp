#include "mesh/BmfWriter.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "core/SafeFile.h"
#include "mesh/Mesh.h"
#include "mesh/SknExport.h"
#include "skeleton/Skeleton.h"

namespace kinemor {

void appendInt32(std::vector<unsigned char>& out, std::int32_t value) {
    const auto u = static_cast<std::uint32_t>(value);
    for (int shift = 0; shift < 32; shift += 8)
        out.push_back(static_cast<unsigned char>(u >> shift));
}

void appendFloat32(std::vector<unsigned char>& out, float value) {
    std::int32_t bits = 0;
    std::memcpy(&bits, &value, sizeof bits);
    appendInt32(out, bits);
}

void appendString(std::vector<unsigned char>& out, std::string_view text) {
    if (text.size() < 255) {
        out.push_back(static_cast<unsigned char>(text.size()));
    } else {
        out.push_back(255);
        appendInt32(out, static_cast<std::int32_t>(text.size()));
    }
    out.insert(out.end(), text.begin(), text.end());
}

std::vector<unsigned char> bmfBytes(const Mesh& mesh) {
    const auto clampCount = [](std::int32_t n, std::size_t size) {
        return static_cast<std::int32_t>(
            std::clamp<std::int64_t>(n, 0, static_cast<std::int64_t>(size)));
    };
    const std::int32_t bindingCount = std::clamp(mesh.bindingCount, 0, kMaxBindings);
    const std::int32_t faceCount = clampCount(mesh.faceCount, mesh.faces.size());
    const std::int32_t realCount = clampCount(mesh.realVertexCount, mesh.renderVertices.size());
    const std::int32_t blendCount = clampCount(mesh.blendCount, mesh.blends.size());
    const std::int32_t vertexCount = static_cast<std::int32_t>(
        std::min({static_cast<std::size_t>(realCount) + static_cast<std::size_t>(blendCount),
                  mesh.positions.size(), mesh.normals.size()}));

    std::vector<unsigned char> out;
    appendString(out, mesh.skinName);
    appendString(out, mesh.textureName);
    appendInt32(out, bindingCount);
    for (std::int32_t i = 0; i < bindingCount; ++i) {
        const int bone = mesh.bindings[static_cast<std::size_t>(i)].skeletonBone;
        appendString(out, mesh.skeleton ? mesh.skeleton->boneName(bone) : "unknown");
    }
    appendInt32(out, faceCount);
    for (std::int32_t i = 0; i < faceCount; ++i) {
        for (const std::uint16_t index : mesh.faces[static_cast<std::size_t>(i)].index) {
            appendInt32(out, index);
        }
    }
    appendInt32(out, bindingCount);
    for (std::int32_t i = 0; i < bindingCount; ++i) {
        const BoneBinding& b = mesh.bindings[static_cast<std::size_t>(i)];
        for (const std::int32_t value :
             {b.fileBone, b.firstVertex, b.vertexCount, b.firstBlend, b.blendCount}) {
            appendInt32(out, value);
        }
    }
    appendInt32(out, realCount);
    for (std::int32_t i = 0; i < realCount; ++i) {
        const RenderVertex& v = mesh.renderVertices[static_cast<std::size_t>(i)];
        appendFloat32(out, v.tu);
        appendFloat32(out, v.tv);
    }
    appendInt32(out, blendCount);
    for (std::int32_t k = 0; k < blendCount; ++k) {
        const BlendEntry& entry = mesh.blends[static_cast<std::size_t>(k)];
        appendInt32(out, weightUnits(entry.weight));
        appendInt32(out, entry.vertex);
    }
    appendInt32(out, vertexCount);
    for (std::int32_t i = 0; i < vertexCount; ++i) {
        const Vector3& p = mesh.positions[static_cast<std::size_t>(i)];
        const Vector3& n = mesh.normals[static_cast<std::size_t>(i)];
        for (const float value : {p.x, p.y, p.z, n.x, n.y, n.z})
            appendFloat32(out, value);
    }
    return out;
}

Message writeBmf(const Mesh& mesh, const std::filesystem::path& path) {
    const std::vector<unsigned char> bytes = bmfBytes(mesh);
    SafeFile file;
    if (!file.open(path, "wb"))
        return "Failed to open file";
    if (std::fwrite(bytes.data(), 1, bytes.size(), file.file()) != bytes.size()) {
        file.discard();
        return "Failed to open file";
    }
    if (!file.commit())
        return "Failed to open file";
    return std::nullopt;
}

}  // namespace kinemor
