#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "core/Pose.h"

namespace kinemor {

struct PoseBlock {
    static constexpr int kSize = 32;
    std::array<Pose, kSize> poses{};
    std::unique_ptr<PoseBlock> next;
};

// Growable indexed list of poses in blocks of 32. Released blocks go to one process-wide pool
// and are reused before new blocks are allocated; a reused slot shows its old content until
// written. The pool is guarded by a lock, so lists may live on any thread. Every lookup costs
// no walk: the list keeps the address of each of its blocks, and const lookups change nothing,
// so several threads may read one list at once.
class PoseList {
  public:
    PoseList() = default;
    PoseList(const PoseList& other);
    PoseList& operator=(const PoseList& other);
    PoseList(PoseList&& other) noexcept;
    PoseList& operator=(PoseList&& other) noexcept;
    ~PoseList();

    void clear();
    Pose& append();
    void grow(int n);
    // Slot i, or null when i is outside 0..size-1.
    Pose* get(int i);
    const Pose* get(int i) const;
    int size() const { return blocks_ * PoseBlock::kSize + used_ - PoseBlock::kSize; }
    int blockCount() const { return blocks_; }
    // The memory the list holds: its blocks and their index.
    std::size_t byteSize() const {
        return sizeof(PoseList) + static_cast<std::size_t>(blocks_) * sizeof(PoseBlock) +
               blockIndex_.capacity() * sizeof(PoseBlock*);
    }

    static int pooledBlockCount();

  private:
    void addBlock();
    // Copies every slot of other into this list, which has already grown to the same size.
    void copyPosesFrom(const PoseList& other);
    void takeFrom(PoseList& other) noexcept;

    std::unique_ptr<PoseBlock> first_;
    PoseBlock* last_ = nullptr;
    std::int32_t used_ = PoseBlock::kSize;
    std::int32_t blocks_ = 0;
    // Block k of the chain, for lookups without a walk.
    std::vector<PoseBlock*> blockIndex_;
};

}  // namespace kinemor
