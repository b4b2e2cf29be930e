/*
 * Gives every distinct combination of position, normal and texture index one corner, then numbers
 * the corners so that those of one bone are consecutive. Lookups start on linked chains, one per
 * position, and move to a hash index over all corners when chains no longer serve. The order of
 * calls is setup, findOrAdd for each corner with currentGroup kept up to date,
 * assignOutputIndices, and then bonesUsed and fillBindings, which read the counts it leaves in
 * perBone_.
 */
#include "mesh/ObjCornerTable.h"

#include <algorithm>
#include <new>
#include <stdexcept>

namespace kinemor {

namespace {

std::size_t hashCorner(std::int32_t p, std::int32_t n, std::int32_t t) {
    std::uint64_t h = static_cast<std::uint32_t>(p);
    h = h * 0x9E3779B97F4A7C15ull + static_cast<std::uint32_t>(n);
    h = h * 0x9E3779B97F4A7C15ull + static_cast<std::uint32_t>(t);
    // The index mask keeps only low bits, so the high bits are folded down into them.
    h ^= h >> 29;
    h *= 0xBF58476D1CE4E5B9ull;
    h ^= h >> 32;
    return static_cast<std::size_t>(h);
}

}  // namespace

void ObjCornerTable::setup(bool singleGroup) {
    // The arrays keep their allocations from the previous import of the thread.
    corners_.clear();
    byPosition_.clear();
    index_.clear();
    indexed_ = false;
    singleGroup_ = singleGroup;
    currentGroup = -1;
    perBone_.fill(0);
}

// Returns the slot holding the corner, or the first free slot of its probe run. The search ends
// only because at least half of the slots are kept free.
std::size_t ObjCornerTable::slotOf(std::int32_t p, std::int32_t n, std::int32_t t) const {
    std::size_t slot = hashCorner(p, n, t) & indexMask_;
    for (;;) {
        const std::int32_t c = index_[slot];
        if (c < 0)
            return slot;
        const Corner& corner = corners_[static_cast<std::size_t>(c)];
        if (corner.position == p && corner.normal == n && corner.texture == t)
            return slot;
        slot = (slot + 1) & indexMask_;
    }
}

std::int32_t ObjCornerTable::findInChain(std::int32_t p, std::int32_t n, std::int32_t t) const {
    if (static_cast<std::size_t>(p) >= byPosition_.size())
        return -1;
    std::int32_t c = byPosition_[static_cast<std::size_t>(p)];
    for (int step = 0; step < kChainSteps && c >= 0; ++step) {
        const Corner& corner = corners_[static_cast<std::size_t>(c)];
        if (corner.normal == n && corner.texture == t)
            return c;
        c = corner.nextPosition;
    }
    // Separates a chain searched to its end (-1) from one given up after kChainSteps corners,
    // where a match may still follow.
    return c < 0 ? -1 : kLongChain;
}

void ObjCornerTable::buildIndex() {
    std::size_t size = 16;
    // A power of two lets the mask replace a modulo: 100 corners need 202 slots and get 256, with
    // mask 255.
    while (size < 2 * (corners_.size() + 1))
        size *= 2;
    index_.assign(size, -1);
    indexMask_ = size - 1;
    indexed_ = true;
    for (std::size_t c = 0; c < corners_.size(); ++c) {
        const Corner& corner = corners_[c];
        index_[slotOf(corner.position, corner.normal, corner.texture)] =
            static_cast<std::int32_t>(c);
    }
}

std::int32_t ObjCornerTable::findOrAdd(std::int32_t p, std::int32_t n, std::int32_t t,
                                       std::int32_t positionsRead) {
    if (p < 0)
        return -1;
    try {
        std::int32_t found = indexed_ ? index_[slotOf(p, n, t)] : findInChain(p, n, t);
        // A long chain, or a position line not read yet (its corner can be in no chain), makes
        // the index worth its upkeep for the rest of the file.
        if (!indexed_ && (found == kLongChain || p >= positionsRead)) {
            buildIndex();
            found = index_[slotOf(p, n, t)];
        }
        if (found >= 0) {
            Corner& corner = corners_[static_cast<std::size_t>(found)];
            // A corner added before any group was set takes the group of a later use; otherwise
            // the first group stays.
            if (corner.group == -1)
                corner.group = currentGroup;
            return found;
        }
        // Everything that can allocate runs before the new corner is filled in and linked, so
        // running out of memory never leaves one half linked.
        if (p < positionsRead && static_cast<std::size_t>(p) >= byPosition_.size())
            byPosition_.resize(static_cast<std::size_t>(p) + 1, -1);
        if (indexed_ && 2 * (corners_.size() + 1) > index_.size())
            buildIndex();
        corners_.emplace_back();
    } catch (const std::bad_alloc&) {
        return -1;
    } catch (const std::length_error&) {
        return -1;
    }
    const auto c = static_cast<std::int32_t>(corners_.size() - 1);
    Corner& corner = corners_.back();
    corner.position = p;
    corner.normal = n;
    corner.texture = t;
    corner.group = currentGroup;
    // The new corner becomes the head of its chain. A position beyond byPosition_ is reachable
    // through the index alone.
    if (static_cast<std::size_t>(p) < byPosition_.size()) {
        corner.nextPosition = byPosition_[static_cast<std::size_t>(p)];
        byPosition_[static_cast<std::size_t>(p)] = c;
    }
    // The slot is searched again because a rebuild may have moved it.
    if (indexed_)
        index_[slotOf(p, n, t)] = c;
    return c;
}

// A counting sort by bone: groups 2, 0, 2 give runs starting at 0 for bone 0 and 1 for bone 2,
// hence outputs 1, 0, 2. Groups out of range go to bone 0, which keeps the array accesses valid.
std::int32_t ObjCornerTable::assignOutputIndices() {
    perBone_.fill(0);
    for (Corner& corner : corners_) {
        if (singleGroup_ || corner.group < 0 || corner.group >= kMaxBindings)
            corner.group = 0;
        ++perBone_[static_cast<std::size_t>(corner.group)];
    }
    // Each bone's run starts after the runs of the bones before it; within a run the corners
    // keep the order in which they were added.
    std::array<std::int32_t, kMaxBindings> next{};
    std::int32_t start = 0;
    for (int b = 0; b < kMaxBindings; ++b) {
        next[static_cast<std::size_t>(b)] = start;
        start += perBone_[static_cast<std::size_t>(b)];
    }
    for (Corner& corner : corners_)
        corner.output = next[static_cast<std::size_t>(corner.group)]++;
    return cornerCount();
}

int ObjCornerTable::bonesUsed() const {
    int used = 0;
    for (const std::int32_t count : perBone_)
        used += count > 0 ? 1 : 0;
    return used;
}

// Bones without corners are skipped, so bindings are packed and bonesUsed() tells how many are
// written. With one corner on bone 0 and two on bone 2, binding 1 gets bone 2, first vertex 1 and
// count 2, matching the output indices.
void ObjCornerTable::fillBindings(Mesh& mesh) const {
    std::int32_t binding = 0;
    std::int32_t first = 0;
    for (int b = 0; b < kMaxBindings; ++b) {
        const std::int32_t count = perBone_[static_cast<std::size_t>(b)];
        if (count <= 0)
            continue;
        BoneBinding& out = mesh.bindings[static_cast<std::size_t>(binding)];
        out.fileBone = binding;
        out.firstVertex = first;
        out.vertexCount = count;
        out.firstBlend = -1;
        out.blendCount = 0;
        out.skeletonBone = b;
        ++binding;
        first += count;
    }
}

}  // namespace kinemor
