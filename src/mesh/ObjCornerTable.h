#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "mesh/Mesh.h"

namespace kinemor {

// The distinct corners of an OBJ file being imported. A corner is one combination of position,
// normal and texture-coordinate line; each becomes one vertex of the mesh. Corners are grouped by
// the skeleton bone of the "g" line they follow, and vertices are numbered bone by bone so that
// every bone moves one consecutive run. The table is filled while the text is read, so a corner
// may name a line that comes later: the caller checks the line numbers once the text is done.
class ObjCornerTable {
  public:
    struct Corner {
        std::int32_t position = 0;
        std::int32_t normal = 0;
        std::int32_t texture = -1;  // -1 when the corner has none
        std::int32_t output = -1;   // vertex index in the mesh
        std::int32_t group = -1;    // skeleton bone, -1 for none
        std::int32_t nextPosition = -1;
    };

    // An empty table.
    void setup(bool singleGroup);

    // The corner (p, n, t) with p >= 0; a new one is added in the current group when there is
    // none. A corner found again that had no group takes the current one. `positionsRead` is the
    // number of position lines read so far: a corner naming a later one is kept in the index
    // only, so that a far-off number cannot make the chains' array large. -1 when memory ran out.
    std::int32_t findOrAdd(std::int32_t p, std::int32_t n, std::int32_t t,
                           std::int32_t positionsRead);
    // Corners without a valid group (all of them without a companion file) go to bone 0; then
    // each bone's corners, in the order they were added, get the next output indices.
    // Returns the number of corners.
    std::int32_t assignOutputIndices();
    // Number of bones with corners.
    int bonesUsed() const;
    // One binding per bone with corners, in bone order, each covering its run of vertices.
    void fillBindings(Mesh& mesh) const;

    std::int32_t cornerCount() const { return static_cast<std::int32_t>(corners_.size()); }
    const Corner& corner(std::int32_t i) const { return corners_[static_cast<std::size_t>(i)]; }
    const std::vector<Corner>& corners() const { return corners_; }
    const std::array<std::int32_t, kMaxBindings>& perBone() const { return perBone_; }

    // Skeleton bone of the most recent "g" line; -1 before the first and for unknown names.
    std::int32_t currentGroup = -1;

  private:
    static constexpr int kChainSteps = 8;
    static constexpr std::int32_t kLongChain = -2;

    // The corner (p, n, t) from p's chain; -1 when there is none, kLongChain when the chain is
    // longer than is worth walking.
    std::int32_t findInChain(std::int32_t p, std::int32_t n, std::int32_t t) const;
    // Builds the index of all corners with room for the next one.
    void buildIndex();
    std::size_t slotOf(std::int32_t p, std::int32_t n, std::int32_t t) const;

    std::vector<Corner> corners_;
    // First corner of each position's chain; grows with the position lines read.
    std::vector<std::int32_t> byPosition_;
    // Open-addressed index of all corners by (p, n, t), built once a position's chain grows long
    // (a file that piles thousands of normals onto one position cannot make the import crawl) or
    // a corner names a position line not read yet; from then on every corner is found through it.
    // Most files never need it.
    std::vector<std::int32_t> index_;
    std::size_t indexMask_ = 0;
    bool indexed_ = false;
    bool singleGroup_ = false;
    std::array<std::int32_t, kMaxBindings> perBone_{};
};

}  // namespace kinemor
