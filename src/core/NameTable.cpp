#include "core/NameTable.h"

#include <algorithm>
#include <iterator>
#include <limits>
#include <mutex>
#include <new>
#include <utility>

namespace kinemor {

namespace {

// Released blocks wait here for the next chain that needs one. The pool owns them, so whatever is
// still pooled at exit is freed with it. Tables of different threads share it.
struct BlockPool {
    std::mutex mutex;
    std::unique_ptr<EntryBlock> head;
    int count = 0;

    ~BlockPool() { drain(); }

    void push(std::unique_ptr<EntryBlock> block) {
        const std::lock_guard<std::mutex> lock(mutex);
        block->next = std::move(head);
        head = std::move(block);
        ++count;
    }

    std::unique_ptr<EntryBlock> take() {
        const std::lock_guard<std::mutex> lock(mutex);
        if (!head)
            return nullptr;
        std::unique_ptr<EntryBlock> block = std::move(head);
        head = std::move(block->next);
        --count;
        return block;
    }

    // Frees block by block: letting the head's destructor run would recurse once per block.
    void drain() {
        const std::lock_guard<std::mutex> lock(mutex);
        while (head) {
            std::unique_ptr<EntryBlock> block = std::move(head);
            head = std::move(block->next);
        }
        count = 0;
    }
};

BlockPool& pool() {
    static BlockPool instance;
    return instance;
}

std::unique_ptr<EntryBlock> newBlock() {
    if (std::unique_ptr<EntryBlock> block = pool().take())
        return block;
    try {
        // Value-initialised: a block that was never used starts as zeros.
        return std::make_unique<EntryBlock>();
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}

int entryLength(const unsigned char* entry) {
    return (entry[0] << 8) | entry[1];
}

std::string_view entryText(const unsigned char* entry) {
    return {reinterpret_cast<const char*>(entry + 2),
            static_cast<std::size_t>(entryLength(entry) - 3)};
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// EntryChain

EntryChain::EntryChain(std::int32_t limit) : limit_(limit) {
    // Touching the pool first makes it outlive every chain, static ones included.
    pool();
}

EntryChain::EntryChain(const EntryChain& other) : limit_(other.limit_) {
    pool();
    std::unique_ptr<EntryBlock>* tail = &first_;
    for (const EntryBlock* from = other.first_.get(); from; from = from->next.get()) {
        std::unique_ptr<EntryBlock> block = newBlock();
        if (!block)
            throw std::bad_alloc();
        std::copy(std::begin(from->data), std::end(from->data), std::begin(block->data));
        block->firstIndex = from->firstIndex;
        block->lastIndex = from->lastIndex;
        block->next.reset();
        last_ = block.get();
        *tail = std::move(block);
        tail = &(*tail)->next;
    }
    free_ = other.free_;
    used_ = other.used_;
    lastSize_ = other.lastSize_;
    if (other.lastEntry_ && other.last_) {
        lastEntry_ = last_->data + (other.lastEntry_ - other.last_->data);
    }
    counter_ = other.counter_;
    oldest_ = other.oldest_;
}

EntryChain& EntryChain::operator=(const EntryChain& other) {
    if (this != &other) {
        EntryChain copy(other);
        *this = std::move(copy);
    }
    return *this;
}

EntryChain::EntryChain(EntryChain&& other) noexcept
    : first_(std::move(other.first_)),
      last_(std::exchange(other.last_, nullptr)),
      free_(std::exchange(other.free_, 0)),
      used_(std::exchange(other.used_, 0)),
      lastSize_(std::exchange(other.lastSize_, 0)),
      lastEntry_(std::exchange(other.lastEntry_, nullptr)),
      counter_(std::exchange(other.counter_, 0)),
      oldest_(std::exchange(other.oldest_, 0)),
      limit_(other.limit_) {}

EntryChain& EntryChain::operator=(EntryChain&& other) noexcept {
    if (this != &other) {
        clear();
        first_ = std::move(other.first_);
        last_ = std::exchange(other.last_, nullptr);
        free_ = std::exchange(other.free_, 0);
        used_ = std::exchange(other.used_, 0);
        lastSize_ = std::exchange(other.lastSize_, 0);
        lastEntry_ = std::exchange(other.lastEntry_, nullptr);
        counter_ = std::exchange(other.counter_, 0);
        oldest_ = std::exchange(other.oldest_, 0);
        limit_ = other.limit_;
    }
    return *this;
}

EntryChain::~EntryChain() {
    clear();
    pool().drain();
}

unsigned char* EntryChain::store(int size) {
    if (size <= 0 || size > EntryBlock::kSize)
        return nullptr;
    // The index would overflow; no table ever gets near this.
    if (counter_ == std::numeric_limits<std::int32_t>::max())
        return nullptr;
    if (free_ < size) {
        std::unique_ptr<EntryBlock> block = newBlock();
        if (!block)
            return nullptr;
        block->next.reset();
        block->firstIndex = counter_;
        EntryBlock* raw = block.get();
        if (!first_) {
            first_ = std::move(block);
        } else {
            last_->next = std::move(block);
        }
        last_ = raw;
        free_ = EntryBlock::kSize;
        used_ = 0;
    }
    if (first_ && first_->next && counter_ - first_->next->firstIndex >= limit_)
        releaseFirst();

    unsigned char* entry = last_->data + used_;
    used_ += size;
    free_ -= size;
    last_->lastIndex = counter_;
    ++counter_;
    lastSize_ = size;
    lastEntry_ = entry;
    return entry;
}

void EntryChain::releaseFirst() {
    if (!first_)
        return;
    std::unique_ptr<EntryBlock> block = std::move(first_);
    first_ = std::move(block->next);
    pool().push(std::move(block));
    if (!first_) {
        last_ = nullptr;
        free_ = 0;
        used_ = 0;
        lastSize_ = 0;
        lastEntry_ = nullptr;
        oldest_ = 0;
        counter_ = 0;
    } else {
        oldest_ = first_->firstIndex;
    }
}

void EntryChain::clear() {
    while (first_)
        releaseFirst();
}

int EntryChain::pooledBlockCount() {
    BlockPool& p = pool();
    const std::lock_guard<std::mutex> lock(p.mutex);
    return p.count;
}

// ---------------------------------------------------------------------------------------------
// NameTable

NameTable::NameTable() : chain_(32767) {}

NameTable::NameTable(const NameTable& other) : chain_(other.chain_), count_(other.count_) {}

NameTable& NameTable::operator=(const NameTable& other) {
    if (this != &other) {
        chain_ = other.chain_;
        count_ = other.count_;
        resetCursor();
    }
    return *this;
}

NameTable::NameTable(NameTable&& other) noexcept
    : chain_(std::move(other.chain_)), count_(std::exchange(other.count_, 0)) {
    other.resetCursor();
}

NameTable& NameTable::operator=(NameTable&& other) noexcept {
    if (this != &other) {
        chain_ = std::move(other.chain_);
        count_ = std::exchange(other.count_, 0);
        resetCursor();
        other.resetCursor();
    }
    return *this;
}

NameTable::~NameTable() = default;

void NameTable::resetCursor() const {
    cursor_ = -2;
    cursorEntry_ = nullptr;
    cursorLength_ = 0;
    cursorBlockLast_ = -2;
    cursorBlock_ = nullptr;
}

void NameTable::clear() {
    chain_.clear();
    count_ = 0;
    // The cursor would otherwise point into a block that now sits in the pool.
    resetCursor();
}

int NameTable::add(std::string_view text) {
    if (text.size() > static_cast<std::size_t>(kMaxNameLength))
        text = "too long";
    resetCursor();
    const int size = static_cast<int>(text.size()) + 3;
    unsigned char* entry = chain_.store(size);
    // Without memory for a new block the name is lost; the index stays free for the next one.
    if (!entry)
        return -1;
    entry[0] = static_cast<unsigned char>(size >> 8);
    entry[1] = static_cast<unsigned char>(size & 0xff);
    std::copy(text.begin(), text.end(), entry + 2);
    entry[2 + text.size()] = 0;
    return count_++;
}

int NameTable::find(std::string_view text) const {
    for (int i = 0; i < count_; ++i) {
        const std::optional<std::string_view> e = entry(i);
        if (e && *e == text)
            return i;
    }
    return -1;
}

int NameTable::find(std::string_view text, bool addIfMissing) {
    const int index = std::as_const(*this).find(text);
    if (index >= 0 || !addIfMissing)
        return index;
    return add(text);
}

std::optional<std::string_view> NameTable::entry(int index) const {
    if (cursorEntry_ && index == cursor_ + 1) {
        if (index <= cursorBlockLast_) {
            const unsigned char* e = cursorEntry_ + cursorLength_;
            cursor_ = index;
            cursorEntry_ = e;
            cursorLength_ = entryLength(e);
            return entryText(e);
        }
        // Crossing into the next block stays a single step instead of a walk from the first.
        const EntryBlock* next = cursorBlock_ ? cursorBlock_->next.get() : nullptr;
        if (next && next->firstIndex == index)
            return placeCursor(next, index);
    }
    resetCursor();
    if (chain_.empty() || index < chain_.oldest() || index < 0)
        return std::nullopt;
    const EntryBlock* block = chain_.firstBlock();
    while (block && !(block->firstIndex <= index && index <= block->lastIndex)) {
        block = block->next.get();
    }
    if (!block)
        return std::nullopt;
    return placeCursor(block, index);
}

std::string_view NameTable::placeCursor(const EntryBlock* block, int index) const {
    const unsigned char* e = block->data;
    for (int i = block->firstIndex; i < index; ++i)
        e += entryLength(e);
    cursor_ = index;
    cursorEntry_ = e;
    cursorLength_ = entryLength(e);
    cursorBlockLast_ = block->lastIndex;
    cursorBlock_ = block;
    return entryText(e);
}

std::string_view NameTable::name(int index) const {
    const std::optional<std::string_view> e = entry(index);
    return e ? *e : std::string_view("unknown");
}

}  // namespace kinemor
