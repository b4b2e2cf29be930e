#include "core/PoseList.h"

#include <atomic>
#include <mutex>
#include <utility>

namespace kinemor {

namespace {

// Frees a chain link by link; letting the unique_ptr chain unwind itself would recurse once per
// block and can exhaust the stack on very long lists.
void freeChain(std::unique_ptr<PoseBlock> head) {
    while (head)
        head = std::move(head->next);
}

// Released blocks wait here for the next list that grows on the same thread. They stay allocated
// while the thread runs and are freed when its pool goes at thread exit. Each thread has its own
// pool: a reused block keeps its old poses, so a shared pool would let one loader thread's
// leftovers show in what another thread reads, and the same load would give different results by
// timing.
struct PosePool {
    std::mutex lock;
    std::unique_ptr<PoseBlock> head;
    int count = 0;

    ~PosePool() {
        alive = false;
        freeChain(std::move(head));
        count = 0;
    }

    // Trivially destructible, so it can still be read by lists destroyed after the thread's pool
    // (objects with static or thread storage whose destructors run later).
    static inline thread_local bool alive = true;
};

PosePool& pool() {
    thread_local PosePool instance;
    return instance;
}

std::unique_ptr<PoseBlock> takeBlock() {
    if (PosePool::alive) {
        PosePool& p = pool();
        const std::lock_guard<std::mutex> guard(p.lock);
        if (p.head) {
            // A reused block keeps the poses it held; whoever takes a slot writes it.
            std::unique_ptr<PoseBlock> block = std::move(p.head);
            p.head = std::move(block->next);
            --p.count;
            return block;
        }
    }
    auto block = std::make_unique<PoseBlock>();
    // Never-used slots read as all zero rather than as indeterminate values.
    for (Pose& pose : block->poses) {
        pose.joints.fill(Quaternion{0.0f, 0.0f, 0.0f, 0.0f});
    }
    return block;
}

}  // namespace

PoseList::PoseList(const PoseList& other) {
    grow(other.size());
    copyPosesFrom(other);
}

PoseList& PoseList::operator=(const PoseList& other) {
    if (this != &other) {
        clear();
        grow(other.size());
        copyPosesFrom(other);
    }
    return *this;
}

PoseList::PoseList(PoseList&& other) noexcept {
    takeFrom(other);
}

PoseList& PoseList::operator=(PoseList&& other) noexcept {
    if (this != &other) {
        clear();
        takeFrom(other);
    }
    return *this;
}

PoseList::~PoseList() {
    clear();
}

void PoseList::clear() {
    if (first_) {
        if (PosePool::alive) {
            // The whole chain goes to the front of the pool in one step.
            PosePool& p = pool();
            const std::lock_guard<std::mutex> guard(p.lock);
            last_->next = std::move(p.head);
            p.head = std::move(first_);
            p.count += blocks_;
        } else {
            freeChain(std::move(first_));
        }
    }
    first_.reset();
    last_ = nullptr;
    blocks_ = 0;
    used_ = PoseBlock::kSize;
    blockIndex_.clear();
}

void PoseList::addBlock() {
    std::unique_ptr<PoseBlock> block = takeBlock();
    block->next.reset();
    PoseBlock* raw = block.get();
    // Reserved before the block joins the chain, so that a failed allocation leaves the list as
    // it was (the block goes back to the heap with its owner).
    blockIndex_.reserve(blockIndex_.size() + 1);
    if (last_) {
        last_->next = std::move(block);
    } else {
        first_ = std::move(block);
    }
    last_ = raw;
    used_ = 0;
    ++blocks_;
    blockIndex_.push_back(raw);
}

Pose& PoseList::append() {
    if (used_ == PoseBlock::kSize)
        addBlock();
    return last_->poses[static_cast<std::size_t>(used_++)];
}

void PoseList::grow(int n) {
    while (n > 0) {
        const int free = PoseBlock::kSize - used_;
        if (free >= n) {
            used_ += n;
            return;
        }
        n -= free;
        addBlock();
    }
}

Pose* PoseList::get(int i) {
    return const_cast<Pose*>(static_cast<const PoseList&>(*this).get(i));
}

const Pose* PoseList::get(int i) const {
    if (i < 0 || i >= size())
        return nullptr;
    const PoseBlock* block = blockIndex_[static_cast<std::size_t>(i / PoseBlock::kSize)];
    return &block->poses[static_cast<std::size_t>(i % PoseBlock::kSize)];
}

int PoseList::pooledBlockCount() {
    if (!PosePool::alive)
        return 0;
    PosePool& p = pool();
    const std::lock_guard<std::mutex> guard(p.lock);
    return p.count;
}

void PoseList::copyPosesFrom(const PoseList& other) {
    // Both lists have the same size and block layout, so the chains are walked side by side.
    const PoseBlock* from = other.first_.get();
    for (PoseBlock* to = first_.get(); to && from; to = to->next.get(), from = from->next.get()) {
        to->poses = from->poses;
    }
}

void PoseList::takeFrom(PoseList& other) noexcept {
    first_ = std::move(other.first_);
    last_ = std::exchange(other.last_, nullptr);
    used_ = std::exchange(other.used_, PoseBlock::kSize);
    blocks_ = std::exchange(other.blocks_, 0);
    blockIndex_ = std::move(other.blockIndex_);
    other.blockIndex_.clear();
}

}  // namespace kinemor
