#include "mesh/ObjExport.h"

#include <algorithm>
#include <filesystem>
#include <string>
#include <system_error>

#include "core/Matrix4x4.h"
#include "core/Pose.h"
#include "core/SafeFile.h"
#include "core/TextOutput.h"
#include "mesh/CharacterFigure.h"
#include "mesh/Mesh.h"
#include "mesh/ObjImport.h"
#include "mesh/SkinDeformer.h"
#include "skeleton/Skeleton.h"

namespace kinemor {

namespace {

constexpr Message kFailedToOpenOutput = "Failed to open output file";
constexpr Message kSingular = "Cannot invert a singular matrix";

// A bone record of the companion file: the bone's name, then the inverses of its position and
// rotation matrices. False when either cannot be inverted.
bool writeRecord(TextOutput& rev, std::string_view name, const BoneMatrices& matrices) {
    Matrix4x4 transform = matrices.transform;
    Matrix4x4 rotation = matrices.rotation;
    rev.cText(name).character('\n');
    if (!invert(transform))
        return false;
    write(transform, rev);
    if (!invert(rotation))
        return false;
    write(rotation, rev);
    return true;
}

std::int32_t bindingOf(const Mesh& mesh, std::uint16_t vertex) {
    return vertex < mesh.vertexBinding.size() ? mesh.vertexBinding[vertex] : 0;
}

}  // namespace

Message writeMeshObj(Mesh& mesh, TextOutput& obj, TextOutput& rev, const Pose& pose,
                     int& vertexBase, std::string_view label) {
    if (!mesh.skeleton)
        return std::nullopt;
    const Skeleton& skeleton = *mesh.skeleton;
    deform(mesh, &pose, nullptr, true);

    const std::int32_t bindingCount = std::clamp(mesh.bindingCount, 0, kMaxBindings);
    for (std::int32_t i = 0; i < bindingCount; ++i) {
        const BoneBinding& binding = mesh.bindings[static_cast<std::size_t>(i)];
        if (!writeRecord(rev, skeleton.boneName(binding.skeletonBone),
                         BoneMatrices{binding.transform, binding.rotation})) {
            return rev.ok() && obj.ok() ? kSingular : kFailedToOpenOutput;
        }
    }
    if (!writeRecord(rev, skeleton.boneName(0), boneTransform(skeleton, 0, pose, nullptr)))
        return rev.ok() && obj.ok() ? kSingular : kFailedToOpenOutput;

    // Only the drawn vertices are written; blend vertices live on inside them.
    const auto realCount = static_cast<std::size_t>(std::clamp<std::int64_t>(
        mesh.realVertexCount, 0, static_cast<std::int64_t>(mesh.renderVertices.size())));
    obj.character('\n');
    for (std::size_t i = 0; i < realCount; ++i) {
        const RenderVertex& v = mesh.renderVertices[i];
        obj.text("v ").fixed(v.x, 5).character(' ').fixed(v.y, 5).character(' ');
        obj.fixed(v.z, 5).character('\n');
    }
    obj.character('\n');
    for (std::size_t i = 0; i < realCount; ++i) {
        const RenderVertex& v = mesh.renderVertices[i];
        obj.text("vn ").fixed(v.nx, 5).character(' ').fixed(v.ny, 5).character(' ');
        obj.fixed(v.nz, 5).character('\n');
    }
    obj.character('\n');
    for (std::size_t i = 0; i < realCount; ++i) {
        const RenderVertex& v = mesh.renderVertices[i];
        obj.text("vt ").fixed(v.tu, 5).character(' ').fixed(1.0f - v.tv, 5).character('\n');
    }
    obj.text("\nusemtl ").cText(label).character('\n');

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
            obj.text("g ").cText(skeleton.boneName(bone)).character('\n');
            previous = binding;
            first = false;
        }
        obj.text("f ");
        for (int k = 0; k < 3; ++k) {
            const int corner = index[k] + vertexBase;
            obj.integer(corner).character('/').integer(corner).character('/').integer(corner);
            obj.character(k < 2 ? ' ' : '\n');
        }
    }
    vertexBase += static_cast<int>(realCount);
    if (!obj.ok() || !rev.ok())
        return kFailedToOpenOutput;
    return std::nullopt;
}

Message exportObj(const CharacterFigure& character, const std::filesystem::path& path,
                  const Pose& pose) {
    if (path.empty())
        return kFailedToOpenOutput;
    // A name ending in ".rev" is its own companion, and a link may make the two names one file:
    // one write would replace the other.
    const std::filesystem::path companion = companionPath(path);
    std::error_code error;
    if (companion == path || std::filesystem::equivalent(path, companion, error))
        return kFailedToOpenOutput;
    SafeFile obj;
    if (!obj.open(path, "w"))
        return kFailedToOpenOutput;
    SafeFile rev;
    if (!rev.open(companion, "w"))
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
    TextOutput objText(obj.file());
    TextOutput revText(rev.file());
    int vertexBase = 1;
    Message message;
    for (const Part& part : kOrder) {
        const Mesh& shown = *character.parts[static_cast<std::size_t>(part.slot)];
        if (!shown.loaded)
            continue;
        // Written from a copy posed for the file: the figure's mesh stays as loaded.
        Mesh mesh = shown;
        message = writeMeshObj(mesh, objText, revText, pose, vertexBase, part.label);
        if (message)
            break;
    }
    const bool objWritten = objText.flush();
    const bool revWritten = revText.flush();
    if (!(objWritten && revWritten) && !message)
        message = kFailedToOpenOutput;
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
