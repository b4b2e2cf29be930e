#include "mesh/ObjExport.h"

#include <algorithm>
#include <string>

#include "core/Matrix4x4.h"
#include "core/Pose.h"
#include "core/SafeFile.h"
#include "mesh/CharacterFigure.h"
#include "mesh/Mesh.h"
#include "mesh/ObjImport.h"
#include "mesh/SkinDeformer.h"
#include "skeleton/Skeleton.h"

namespace kinemor {

namespace {

constexpr Message kFailedToOpenOutput = "Failed to open output file";
constexpr Message kSingular = "Cannot invert a singular matrix";

double d(float value) {
    return static_cast<double>(value);
}

// A bone record of the companion file: the bone's name, then the inverses of its position and
// rotation matrices. False in `inverted` when either cannot be inverted.
bool writeRecord(std::FILE* rev, std::string_view name, const BoneMatrices& matrices,
                 bool& inverted) {
    Matrix4x4 transform = matrices.transform;
    Matrix4x4 rotation = matrices.rotation;
    bool ok = std::fprintf(rev, "%.*s\n", static_cast<int>(name.size()), name.data()) >= 0;
    inverted = invert(transform);
    if (!inverted)
        return ok;
    ok = write(transform, rev) && ok;
    inverted = invert(rotation);
    if (!inverted)
        return ok;
    return write(rotation, rev) && ok;
}

std::int32_t bindingOf(const Mesh& mesh, std::uint16_t vertex) {
    return vertex < mesh.vertexBinding.size() ? mesh.vertexBinding[vertex] : 0;
}

}  // namespace

Message writeMeshObj(Mesh& mesh, std::FILE* obj, std::FILE* rev, const Pose& pose, int& vertexBase,
                     std::string_view label) {
    if (!mesh.skeleton)
        return std::nullopt;
    const Skeleton& skeleton = *mesh.skeleton;
    deform(mesh, &pose, nullptr, true);

    bool ok = true;
    auto put = [&](int result) { ok = ok && result >= 0; };
    const std::int32_t bindingCount = std::clamp(mesh.bindingCount, 0, kMaxBindings);
    for (std::int32_t i = 0; i < bindingCount; ++i) {
        const BoneBinding& binding = mesh.bindings[static_cast<std::size_t>(i)];
        bool inverted = true;
        ok = writeRecord(rev, skeleton.boneName(binding.skeletonBone),
                         BoneMatrices{binding.transform, binding.rotation}, inverted) &&
             ok;
        if (!inverted)
            return kSingular;
    }
    bool inverted = true;
    ok = writeRecord(rev, skeleton.boneName(0), boneTransform(skeleton, 0, pose, nullptr),
                     inverted) &&
         ok;
    if (!inverted)
        return kSingular;

    // Only the drawn vertices are written; blend vertices live on inside them.
    const auto realCount = static_cast<std::size_t>(std::clamp<std::int64_t>(
        mesh.realVertexCount, 0, static_cast<std::int64_t>(mesh.renderVertices.size())));
    put(std::fprintf(obj, "\n"));
    for (std::size_t i = 0; i < realCount; ++i) {
        const RenderVertex& v = mesh.renderVertices[i];
        put(std::fprintf(obj, "v %.5f %.5f %.5f\n", d(v.x), d(v.y), d(v.z)));
    }
    put(std::fprintf(obj, "\n"));
    for (std::size_t i = 0; i < realCount; ++i) {
        const RenderVertex& v = mesh.renderVertices[i];
        put(std::fprintf(obj, "vn %.5f %.5f %.5f\n", d(v.nx), d(v.ny), d(v.nz)));
    }
    put(std::fprintf(obj, "\n"));
    for (std::size_t i = 0; i < realCount; ++i) {
        const RenderVertex& v = mesh.renderVertices[i];
        put(std::fprintf(obj, "vt %.5f %.5f\n", d(v.tu), d(1.0f - v.tv)));
    }
    put(std::fprintf(obj, "\nusemtl %.*s\n", static_cast<int>(label.size()), label.data()));

    const auto faceCount = static_cast<std::size_t>(
        std::clamp<std::int64_t>(mesh.faceCount, 0, static_cast<std::int64_t>(mesh.faces.size())));
    bool first = true;
    std::int32_t previous = 0;
    for (std::size_t f = 0; f < faceCount; ++f) {
        const auto& index = mesh.faces[f].index;
        // A face belongs to the bone of its first corner unless the other two share a bone.
        std::int32_t binding = bindingOf(mesh, index[0]);
        if (bindingOf(mesh, index[1]) == bindingOf(mesh, index[2]))
            binding = bindingOf(mesh, index[1]);
        if (first || binding != previous) {
            const int bone = binding >= 0 && binding < kMaxBindings
                                 ? mesh.bindings[static_cast<std::size_t>(binding)].skeletonBone
                                 : -1;
            const std::string_view name = skeleton.boneName(bone);
            put(std::fprintf(obj, "g %.*s\n", static_cast<int>(name.size()), name.data()));
            previous = binding;
            first = false;
        }
        const int a = index[0] + vertexBase;
        const int b = index[1] + vertexBase;
        const int c = index[2] + vertexBase;
        put(std::fprintf(obj, "f %d/%d/%d %d/%d/%d %d/%d/%d\n", a, a, a, b, b, b, c, c, c));
    }
    vertexBase += static_cast<int>(realCount);
    if (!ok)
        return kFailedToOpenOutput;
    return std::nullopt;
}

Message exportObj(CharacterFigure& character, const std::filesystem::path& path, const Pose& pose) {
    if (path.empty())
        return kFailedToOpenOutput;
    SafeFile obj;
    if (!obj.open(path, "w"))
        return kFailedToOpenOutput;
    SafeFile rev;
    if (!rev.open(companionPath(path), "w"))
        return kFailedToOpenOutput;

    struct Part {
        int slot;
        const char* label;
    };
    static constexpr Part kOrder[] = {
        {kRightHandSlot, "RightHand"},
        {kLeftHandSlot, "LeftHand"},
        {kBodySlot, "Body"},
        {kHeadSlot, "Head"},
        {4, "Prop0"},
        {5, "Prop1"},
        {6, "Prop2"},
        {7, "Prop3"},
    };
    int vertexBase = 1;
    Message message;
    for (const Part& part : kOrder) {
        Mesh& mesh = character.parts[static_cast<std::size_t>(part.slot)];
        if (!mesh.loaded)
            continue;
        message = writeMeshObj(mesh, obj.file(), rev.file(), pose, vertexBase, part.label);
        if (message)
            break;
    }
    // A write that failed leaves the previous files as they were; a singular matrix keeps what
    // was written so far, as the user may still want the part before it.
    if (message == kFailedToOpenOutput)
        return message;
    // The companion goes first: when it cannot be put in place, the user's OBJ file stays as it
    // was.
    const bool committed = rev.commit() && obj.commit();
    if (!committed)
        return kFailedToOpenOutput;
    return message;
}

}  // namespace kinemor
