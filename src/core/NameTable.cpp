#include "core/NameTable.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <iterator>
#include <limits>
#include <mutex>
#include <new>
#include <utility>

namespace kinemor {

namespace {

// Released blocks wait here for the next chain that needs one. The pool owns them, so whatever is
// still pooled at exit is freed with it. Tables are filled on loader threads as well as on the
// user-interface thread, so every use of the pool holds its lock.
struct BlockPool {
    std::mutex lock;
    std::unique_ptr<EntryBlock> head;
    int count = 0;

    ~BlockPool() { drain(); }

    void push(std::unique_ptr<EntryBlock> block) {
        const std::lock_guard<std::mutex> guard(lock);
        block->next = std::move(head);
        head = std::move(block);
        ++count;
    }

    std::unique_ptr<EntryBlock> take() {
        const std::lock_guard<std::mutex> guard(lock);
        if (!head)
            return nullptr;
        std::unique_ptr<EntryBlock> block = std::move(head);
        head = std::move(block->next);
        --count;
        return block;
    }

    // Frees block by block: letting the head's destructor run would recurse once per block. The
    // blocks are freed after the lock is given up.
    void drain() {
        std::unique_ptr<EntryBlock> chain;
        {
            const std::lock_guard<std::mutex> guard(lock);
            chain = std::move(head);
            count = 0;
        }
        while (chain)
            chain = std::move(chain->next);
    }

    int size() {
        const std::lock_guard<std::mutex> guard(lock);
        return count;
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

// Where a thread last looked in a table: the entry returned by the last index lookup (-2 none),
// its length, and the block holding it with that block's last index, so that the next index
// is one step away, also across a block boundary.
struct Cursor {
    std::uint64_t table = 0;  // id of the table; 0 for an unused slot
    std::uint64_t version = 0;
    std::int32_t index = -2;
    const unsigned char* entry = nullptr;
    std::int32_t length = 0;
    std::int32_t blockLast = -2;
    const EntryBlock* block = nullptr;
};

// A few tables are commonly read side by side (a skill's bone names against a skeleton's); a
// thread keeps a cursor for each of the last ones it read.
constexpr std::size_t kCursorsPerThread = 4;
thread_local std::array<Cursor, kCursorsPerThread> threadCursors;
thread_local std::size_t nextCursor = 0;

std::atomic<std::uint64_t> nextTableId{1};

std::uint64_t newTableId() {
    return nextTableId.fetch_add(1, std::memory_order_relaxed);
}

// The calling thread's cursor for the table in its current state, or null.
Cursor* cursorFor(std::uint64_t table, std::uint64_t version) {
    for (Cursor& c : threadCursors) {
        if (c.table == table && c.version == version)
            return &c;
    }
    return nullptr;
}

int entryLength(const unsigned char* entry) {
    return (entry[0] << 8) | entry[1];
}

std::string_view entryText(const unsigned char* entry) {
    return {reinterpret_cast<const char*>(entry + 2),
            static_cast<std::size_t>(entryLength(entry) - 3)};
}

// Points the cursor at entry `index`, which block holds, and returns its text.
std::string_view placeCursor(Cursor& cursor, const EntryBlock* block, int index) {
    const unsigned char* e = block->data;
    for (int i = block->firstIndex; i < index; ++i)
        e += entryLength(e);
    cursor.index = index;
    cursor.entry = e;
    cursor.length = entryLength(e);
    cursor.blockLast = block->lastIndex;
    cursor.block = block;
    return entryText(e);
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
    return pool().size();
}

// ---------------------------------------------------------------------------------------------
// NameTable

NameTable::NameTable() : chain_(32767), id_(newTableId()) {}

std::size_t NameTable::byteSize() const {
    std::size_t bytes = sizeof(NameTable);
    for (const EntryBlock* b = chain_.firstBlock(); b; b = b->next.get())
        bytes += sizeof(EntryBlock);
    return bytes;
}

NameTable::NameTable(const NameTable& other)
    : chain_(other.chain_), count_(other.count_), id_(newTableId()) {}

NameTable& NameTable::operator=(const NameTable& other) {
    if (this != &other) {
        chain_ = other.chain_;
        count_ = other.count_;
        resetCursor();
    }
    return *this;
}

NameTable::NameTable(NameTable&& other) noexcept
    : chain_(std::move(other.chain_)), count_(std::exchange(other.count_, 0)), id_(newTableId()) {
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
    Cursor* cursor = cursorFor(id_, version_);
    if (cursor && cursor->entry && index == cursor->index + 1) {
        if (index <= cursor->blockLast) {
            const unsigned char* e = cursor->entry + cursor->length;
            cursor->index = index;
            cursor->entry = e;
            cursor->length = entryLength(e);
            return entryText(e);
        }
        // Crossing into the next block stays a single step instead of a walk from the first.
        const EntryBlock* next = cursor->block ? cursor->block->next.get() : nullptr;
        if (next && next->firstIndex == index)
            return placeCursor(*cursor, next, index);
    }
    if (!cursor) {
        // The slot used longest ago goes to this table.
        cursor = &threadCursors[nextCursor];
        nextCursor = (nextCursor + 1) % kCursorsPerThread;
    }
    *cursor = Cursor{id_, version_};
    if (chain_.empty() || index < chain_.oldest() || index < 0)
        return std::nullopt;
    const EntryBlock* block = chain_.firstBlock();
    while (block && !(block->firstIndex <= index && index <= block->lastIndex)) {
        block = block->next.get();
    }
    if (!block)
        return std::nullopt;
    return placeCursor(*cursor, block, index);
}

std::string_view NameTable::name(int index) const {
    const std::optional<std::string_view> e = entry(index);
    return e ? *e : std::string_view("unknown");
}

}  // namespace kinemor
