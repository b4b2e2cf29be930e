#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "core/Matrix4x4.h"
#include "core/Message.h"
#include "core/Vector3.h"
#include "platform/Material.h"
#include "platform/RenderVertex.h"
#include "platform/TextureSurface.h"

namespace kinemor {

class Skeleton;

// Slots of a character's meshes.
enum MeshSlot : int {
    kHeadSlot = 0,
    kBodySlot = 1,
    kLeftHandSlot = 2,
    kRightHandSlot = 3,
    kFirstPropSlot = 4,
    kMeshSlotCount = 8,
};

constexpr int kCharacterTypeCount = 4;
// Bone bindings a mesh can hold: one per skeleton bone at most.
constexpr int kMaxBindings = 29;
// Faces index real vertices with 16 bits.
constexpr int kMaxRealVertices = 65535;

// One bone name of a mesh file and the vertices that bone moves. The first five fields are the
// file's binding record. Bindings take the real vertices in binding order in consecutive runs,
// and the blend vertices likewise: a binding takes part in a run only when its first index is
// non-negative and its count positive; the stored first indices are used for nothing else.
struct BoneBinding {
    std::int32_t fileBone = 0;
    std::int32_t firstVertex = 0;
    std::int32_t vertexCount = 0;
    std::int32_t firstBlend = -1;
    std::int32_t blendCount = 0;
    // Index of the bone in the skeleton, found by name when the file is read.
    std::int32_t skeletonBone = 0;
    // Bone-to-scene matrix of the last deformation (positions).
    Matrix4x4 transform;
    // Its rotation only, without placement (normals).
    Matrix4x4 rotation;

    bool takesVertices() const { return firstVertex >= 0 && vertexCount > 0; }
    bool takesBlends() const { return firstBlend >= 0 && blendCount > 0; }
};

// A blend vertex is deformed by its own bone and then mixed into one real vertex.
struct BlendEntry {
    std::int32_t vertex = 0;  // the real vertex receiving the blend vertex
    float weight = 0.0f;      // 0..1; files store units of 1/32768
};

// One skinned mesh of a character slot. Real vertices come first (drawn, textured, indexed by
// faces); blend vertices follow (deformed, mixed into real vertices, never drawn). Every
// per-vertex array holds realVertexCount + blendCount entries. A copy shares the texture with its
// original; the figures keep their meshes as SharedMesh, which copies only to change a mesh that
// a snapshot still holds.
class Mesh {
  public:
    static constexpr std::size_t kMaxRememberedName = 49;
    static constexpr std::size_t kMaxTexturePath = 259;

    Mesh();
    Mesh(const Mesh&) = default;
    Mesh& operator=(const Mesh&) = default;
    Mesh(Mesh&&) noexcept = default;
    Mesh& operator=(Mesh&&) noexcept = default;
    ~Mesh();

    // Reads an SKN text mesh when the path ends in "skn" (any case), a BMF binary mesh otherwise.
    // Against a skeleton that is not loaded nothing is read and the result is none. After a
    // successful read the mesh is deformed once with the rest pose.
    Message load(const std::filesystem::path& path, const Skeleton& skeleton);

    // A new mesh that is not loaded and keeps what its slot remembers: the names chosen for each
    // character type, the texture and the texture file. A file loaded into a slot is read into
    // one of these, so that the mesh it replaces stays as it was.
    Mesh unloadedCopy() const;

    // Set the count and make the arrays large enough; an array is reallocated only when it must
    // grow. reserveBlends sizes the per-vertex arrays for realVertexCount + n, so it comes after
    // reserveRealVertices. A negative n frees the array. False when memory ran out.
    bool reserveFaces(std::int32_t n);
    bool reserveRealVertices(std::int32_t n);
    bool reserveBlends(std::int32_t n);

    // Number of entries of the per-vertex arrays.
    std::int32_t vertexCount() const { return realVertexCount + blendCount; }
    // Marks the vertex-to-binding map as not computed: the next deformation computes it.
    void invalidateBindingMap();
    bool bindingMapComputed() const;
    // Computes the vertex-to-binding map from the bindings' runs. Vertices no run reaches are
    // given binding 0, so a damaged layout still deforms without leaving the arrays.
    void computeBindingMap();
    // True when the runs of bindings 0 .. bindingCount - 1 add up to exactly the real and the
    // blend vertices.
    bool runsCoverVertices() const;
    // True when every face corner and every blend entry names a real vertex.
    bool indicesInRange() const;
    // A file without binding records: binding 0 moves every real vertex, the other bindings move
    // nothing.
    void useDefaultBindings();

    // The counts clipped to 0 .. what the arrays hold, so that writers never leave the arrays of a
    // mesh built by hand.
    struct Counts {
        std::int32_t bindings = 0;
        std::int32_t faces = 0;
        std::int32_t realVertices = 0;
        std::int32_t blends = 0;
        std::int32_t vertices = 0;  // positions and normals to write, at most real + blend
    };
    Counts validCounts() const;

    // The skeleton the mesh was read against; not owned.
    const Skeleton* skeleton = nullptr;
    std::string skinName;
    std::string textureName;
    Material material;
    std::shared_ptr<TextureSurface> texture;
    bool loaded = false;
    std::vector<Face> faces;
    std::vector<Vector3> positions;
    std::vector<Vector3> normals;
    std::vector<RenderVertex> renderVertices;
    std::vector<BlendEntry> blends;
    // Binding of each vertex; -1 in entry 0 means the map is not computed yet.
    std::vector<std::int32_t> vertexBinding;
    // Names chosen last for this slot, one per character type.
    std::array<std::string, kCharacterTypeCount> textureNameByType;
    std::array<std::string, kCharacterTypeCount> meshNameByType;
    // Texture file loaded last; kept when the texture is released so it can be loaded again.
    std::string texturePath;
    std::array<BoneBinding, kMaxBindings> bindings{};
    std::int32_t faceCount = 0;
    std::int32_t realVertexCount = 0;
    std::int32_t blendCount = 0;
    std::int32_t bindingCount = 0;
};

}  // namespace kinemor
