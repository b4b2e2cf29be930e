/*
 * Fills a mesh from a file and keeps its counters, arrays and bone bindings consistent. Loading
 * picks a reader by file name; the reader sizes the arrays through the reserve methods and, for
 * BMF, has indices and binding runs checked before the mesh is deformed and marked loaded. Real
 * vertices come first in the vertex arrays and blend vertices follow, and sizing, mapping and
 * checking all depend on that order. The vertex-to-binding map is computed separately, and its
 * first entry tells whether it is valid.
 */
#include "mesh/Mesh.h"

#include <algorithm>
#include <new>
#include <stdexcept>

#include "gamefile/GameFileKind.h"
#include "mesh/BmfReader.h"
#include "mesh/SkinDeformer.h"
#include "mesh/SknReader.h"
#include "skeleton/Skeleton.h"

namespace kinemor {

namespace {

// Resizes without ever throwing; a shrinking resize keeps the allocation for the next load.
template <typename T>
bool resizeArray(std::vector<T>& array, std::int32_t n) {
    // A negative size gives the memory back by swapping with an empty vector, whereas size zero
    // only empties the array and keeps its capacity.
    if (n < 0) {
        std::vector<T>().swap(array);
        return true;
    }
    try {
        array.resize(static_cast<std::size_t>(n));
    } catch (const std::bad_alloc&) {
        return false;
    } catch (const std::length_error&) {
        return false;
    }
    return true;
}

}  // namespace

Mesh::Mesh() = default;
Mesh::~Mesh() = default;

Message Mesh::load(const std::filesystem::path& path, const Skeleton& skel) {
    // Cleared before anything else, so a load that fails halfway leaves the mesh marked as not
    // loaded even though its arrays may already have changed.
    loaded = false;
    // Only the address is kept, so the skeleton must outlive the mesh's use of it.
    skeleton = &skel;
    // No message is returned here although nothing was read; callers tell this case from success
    // by the loaded flag.
    if (!skel.isLoaded())
        return std::nullopt;
    const Message message = meshFileKind(path.string()) == MeshFileKind::Skn ? readSkn(*this, path)
                                                                             : readBmf(*this, path);
    if (message)
        return message;
    deform(*this, nullptr, nullptr, true);
    loaded = true;
    return std::nullopt;
}

// Carries over the skeleton, the texture and the name tables, but no geometry: counters, arrays
// and the loaded flag keep the values of a new mesh.
Mesh Mesh::unloadedCopy() const {
    Mesh fresh;
    fresh.skeleton = skeleton;
    fresh.texture = texture;
    fresh.texturePath = texturePath;
    fresh.textureNameByType = textureNameByType;
    fresh.meshNameByType = meshNameByType;
    return fresh;
}

bool Mesh::reserveFaces(std::int32_t n) {
    faceCount = n < 0 ? 0 : n;
    if (resizeArray(faces, n))
        return true;
    // A count of zero after a failed resize keeps loops over the faces from running past the
    // array.
    faceCount = 0;
    return false;
}

namespace {

// Gives all four per-vertex arrays the same length. The chain stops at the first failure and may
// leave them unequal, which is why the callers then reset their counter.
bool resizeVertexArrays(Mesh& mesh, std::int32_t n) {
    return resizeArray(mesh.positions, n) && resizeArray(mesh.normals, n) &&
           resizeArray(mesh.renderVertices, n) && resizeArray(mesh.vertexBinding, n);
}

}  // namespace

bool Mesh::reserveRealVertices(std::int32_t n) {
    realVertexCount = n < 0 ? 0 : n;
    if (n < 0)
        return resizeVertexArrays(*this, -1);
    // The arrays must hold the blend vertices as well, so each reserve method adds the other's
    // current count. With 20 blends left from before, reserving 100 real vertices sizes the arrays
    // to 120; reserving 30 blends afterwards makes that 130. The sum is taken in 64 bits so that
    // it can be compared with the 32-bit limit before the cast.
    const std::int64_t total = static_cast<std::int64_t>(n) + (blendCount > 0 ? blendCount : 0);
    if (total > INT32_MAX || !resizeVertexArrays(*this, static_cast<std::int32_t>(total))) {
        realVertexCount = 0;
        return false;
    }
    return true;
}

bool Mesh::reserveBlends(std::int32_t n) {
    blendCount = n < 0 ? 0 : n;
    if (n < 0)
        return resizeArray(blends, -1);
    const std::int64_t total = static_cast<std::int64_t>(realVertexCount) + n;
    if (total > INT32_MAX || !resizeArray(blends, n) ||
        !resizeVertexArrays(*this, static_cast<std::int32_t>(total))) {
        blendCount = 0;
        return false;
    }
    return true;
}

// Marks the whole map as stale through its first entry alone; the other entries keep their old
// values and must not be used until computeBindingMap has run.
void Mesh::invalidateBindingMap() {
    if (!vertexBinding.empty())
        vertexBinding[0] = -1;
}

bool Mesh::bindingMapComputed() const {
    return vertexCount() > 0 && !vertexBinding.empty() && vertexBinding[0] >= 0;
}

void Mesh::computeBindingMap() {
    const std::int32_t total = vertexCount();
    // With too short a map nothing is written, so its state stays as it was.
    if (total <= 0 || vertexBinding.size() < static_cast<std::size_t>(total))
        return;
    // Zero is both the fallback binding for vertices no run reaches and the value that makes
    // bindingMapComputed true.
    std::fill(vertexBinding.begin(), vertexBinding.begin() + total, 0);
    const std::int32_t count = std::clamp(bindingCount, 0, kMaxBindings);
    // Real vertices, then blend vertices, are handed out in consecutive runs in binding order;
    // runs reaching past their range are cut.
    std::int64_t next = 0;
    // With vertex counts 3 and 2 and five real vertices, vertices 0 to 2 go to binding 0 and 3 to
    // 4 to binding 1. The stored firstVertex plays no part.
    for (std::int32_t i = 0; i < count && next < realVertexCount; ++i) {
        if (!bindings[i].takesVertices())
            continue;
        const std::int64_t end =
            std::min<std::int64_t>(next + bindings[i].vertexCount, realVertexCount);
        for (std::int64_t v = next; v < end; ++v)
            vertexBinding[static_cast<std::size_t>(v)] = i;
        next = end;
    }
    // Blend runs start at the real vertex count even when the real runs ended earlier, so a gap
    // there does not shift them.
    next = realVertexCount;
    for (std::int32_t i = 0; i < count && next < total; ++i) {
        if (!bindings[i].takesBlends())
            continue;
        const std::int64_t end = std::min<std::int64_t>(next + bindings[i].blendCount, total);
        for (std::int64_t v = next; v < end; ++v)
            vertexBinding[static_cast<std::size_t>(v)] = i;
        next = end;
    }
}

// Compares the totals of the runs with the counters; equal totals mean computeBindingMap has
// nothing to cut and leaves no vertex to the fallback. The sums are 64-bit so that large counts
// from a file cannot wrap.
bool Mesh::runsCoverVertices() const {
    if (bindingCount < 0 || bindingCount > kMaxBindings)
        return false;
    std::int64_t realSum = 0;
    std::int64_t blendSum = 0;
    for (std::int32_t i = 0; i < bindingCount; ++i) {
        const BoneBinding& b = bindings[static_cast<std::size_t>(i)];
        if (b.takesVertices())
            realSum += b.vertexCount;
        if (b.takesBlends())
            blendSum += b.blendCount;
    }
    return realSum == realVertexCount && blendSum == blendCount;
}

bool Mesh::indicesInRange() const {
    // The counters are compared with the array sizes first, because the loops below index up to
    // the counters.
    if (faces.size() < static_cast<std::size_t>(faceCount) ||
        blends.size() < static_cast<std::size_t>(blendCount)) {
        return false;
    }
    for (std::int32_t f = 0; f < faceCount; ++f) {
        for (const std::uint16_t index : faces[static_cast<std::size_t>(f)].index) {
            if (index >= realVertexCount)
                return false;
        }
    }
    for (std::int32_t k = 0; k < blendCount; ++k) {
        const std::int32_t target = blends[static_cast<std::size_t>(k)].vertex;
        // A blend entry must point at a real vertex, not at another blend vertex.
        if (target < 0 || target >= realVertexCount)
            return false;
    }
    return true;
}

// Gives every real vertex to binding 0 and nothing to the others. Since no binding receives
// blends, a mesh that has some then fails runsCoverVertices, and readBmf refuses it.
void Mesh::useDefaultBindings() {
    BoneBinding& first = bindings[0];
    first.fileBone = 0;
    first.firstVertex = 0;
    first.vertexCount = realVertexCount;
    first.firstBlend = -1;
    first.blendCount = 0;
    const std::int32_t count = std::clamp(bindingCount, 0, kMaxBindings);
    for (std::int32_t i = 1; i < count; ++i) {
        BoneBinding& b = bindings[static_cast<std::size_t>(i)];
        b.fileBone = i;
        b.firstVertex = -1;
        b.vertexCount = 0;
        b.firstBlend = -1;
        b.blendCount = 0;
    }
}

Mesh::Counts Mesh::validCounts() const {
    // Limits a counter to between zero and the array's length, itself capped so that the result
    // fits 32 bits.
    const auto clip = [](std::int64_t n, std::size_t size) {
        const auto most = std::min<std::size_t>(size, INT32_MAX);
        return static_cast<std::int32_t>(
            std::clamp<std::int64_t>(n, 0, static_cast<std::int64_t>(most)));
    };
    Counts counts;
    counts.bindings = std::clamp(bindingCount, 0, kMaxBindings);
    counts.faces = clip(faceCount, faces.size());
    counts.realVertices = clip(realVertexCount, renderVertices.size());
    counts.blends = clip(blendCount, blends.size());
    // Built from the clipped counts, then cut to the shorter of the two arrays: 10 real vertices
    // and 4 blends with only 12 positions give 12.
    counts.vertices = clip(static_cast<std::int64_t>(counts.realVertices) + counts.blends,
                           std::min(positions.size(), normals.size()));
    return counts;
}

}  // namespace kinemor
