#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "mesh/Mesh.h"

namespace kinemor {

// The distinct corners of an OBJ file being imported. A corner is one combination of position,
// normal and texture-coordinate line; each becomes one vertex of the mesh. Corners are grouped by
// the skeleton bone of the "g" line they follow, and vertices are numbered bone by bone so that
// every bone moves one consecutive run. Three chains link the corners that share a position, a
// normal or a texture line, so that each such line reaches every vertex made from it.
class ObjCornerTable {
  public:
    struct Corner {
        std::int32_t position = 0;
        std::int32_t normal = 0;
        std::int32_t texture = -1;  // -1 when the corner has none
        std::int32_t output = -1;   // vertex index in the mesh
        std::int32_t group = -1;    // skeleton bone, -1 for none
        std::int32_t nextPosition = -1;
        std::int32_t nextNormal = -1;
        std::int32_t nextTexture = -1;
    };

    // Room for `maxCorners` corners and one chain head per line of each kind. Indices handed to
    // the table must lie inside these counts. False when the memory cannot be had.
    bool setup(std::int32_t positionCount, std::int32_t normalCount, std::int32_t textureCount,
               std::int32_t maxCorners, bool singleGroup);

    // The corner (p, n, t); a new one is added in the current group when there is none. A
    // corner found again that had no group takes the current one. -1 when the table is full.
    std::int32_t findOrAdd(std::int32_t p, std::int32_t n, std::int32_t t);
    // The output index of the corner (p, n, t), -1 when there is none.
    std::int32_t lookup(std::int32_t p, std::int32_t n, std::int32_t t) const;
    // Corners without a valid group (all of them without a companion file) go to bone 0; then
    // each bone's corners, in the order they were added, get the next output indices.
    // Returns the number of corners.
    std::int32_t assignOutputIndices();
    // Number of bones with corners.
    int bonesUsed() const;
    // One binding per bone with corners, in bone order, each covering its run of vertices.
    void fillBindings(Mesh& mesh) const;

    // Calls f(output index) for every corner made from position p, normal n or texture line t.
    template <typename F>
    void forEachWithPosition(std::int32_t p, F f) const {
        walk(byPosition_, p, &Corner::nextPosition, f);
    }
    template <typename F>
    void forEachWithNormal(std::int32_t n, F f) const {
        walk(byNormal_, n, &Corner::nextNormal, f);
    }
    template <typename F>
    void forEachWithTexture(std::int32_t t, F f) const {
        walk(byTexture_, t, &Corner::nextTexture, f);
    }

    std::int32_t cornerCount() const { return static_cast<std::int32_t>(corners_.size()); }
    const Corner& corner(std::int32_t i) const { return corners_[static_cast<std::size_t>(i)]; }
    const std::array<std::int32_t, kMaxBindings>& perBone() const { return perBone_; }

    // Skeleton bone of the most recent "g" line; -1 before the first and for unknown names.
    std::int32_t currentGroup = -1;

  private:
    template <typename F>
    static void walk(const std::vector<std::int32_t>& heads, std::int32_t index,
                     std::int32_t Corner::*next, const std::vector<Corner>& corners, F& f) {
        if (index < 0 || static_cast<std::size_t>(index) >= heads.size())
            return;
        for (std::int32_t c = heads[static_cast<std::size_t>(index)]; c >= 0;
             c = corners[static_cast<std::size_t>(c)].*next) {
            f(corners[static_cast<std::size_t>(c)].output);
        }
    }
    template <typename F>
    void walk(const std::vector<std::int32_t>& heads, std::int32_t index,
              std::int32_t Corner::*next, F& f) const {
        walk(heads, index, next, corners_, f);
    }

    static constexpr int kChainSteps = 8;

    // The corner (p, n, t), -1 when there is none.
    std::int32_t find(std::int32_t p, std::int32_t n, std::int32_t t) const;
    void growIndex();
    std::size_t slotOf(std::int32_t p, std::int32_t n, std::int32_t t) const;

    std::vector<Corner> corners_;
    std::size_t capacity_ = 0;
    std::vector<std::int32_t> byPosition_;
    std::vector<std::int32_t> byNormal_;
    std::vector<std::int32_t> byTexture_;
    // Open-addressed index of all corners by (p, n, t), asked when a position's chain is long:
    // a file that piles thousands of normals onto one position cannot make the import crawl.
    std::vector<std::int32_t> index_;
    std::size_t indexMask_ = 0;
    bool singleGroup_ = false;
    std::array<std::int32_t, kMaxBindings> perBone_{};
};

}  // namespace kinemor
