#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string_view>

namespace kinemor {

// One 512-byte block of entries. Entries are laid out as a big-endian 16-bit entry length
// (text length + 3), the text, and a NUL; they never span two blocks.
struct EntryBlock {
    static constexpr int kSize = 512;
    unsigned char data[kSize]{};
    std::unique_ptr<EntryBlock> next;
    std::int32_t firstIndex = 0;
    std::int32_t lastIndex = 0;
};

// Append-only storage of variable-size entries in 512-byte blocks. Released blocks go to one
// process-wide pool and are reused before new ones are allocated. A chain keeps roughly the
// newest `limit` entries; older blocks are released as new ones are started.
class EntryChain {
  public:
    explicit EntryChain(std::int32_t limit = 32767);
    EntryChain(const EntryChain& other);
    EntryChain& operator=(const EntryChain& other);
    EntryChain(EntryChain&& other) noexcept;
    EntryChain& operator=(EntryChain&& other) noexcept;
    // Clears the chain and empties the shared pool.
    ~EntryChain();

    // Writable room for an entry of `size` bytes (1..512), or null.
    unsigned char* store(int size);
    void releaseFirst();
    void clear();

    bool empty() const { return first_ == nullptr; }
    std::int32_t counter() const { return counter_; }
    std::int32_t oldest() const { return oldest_; }
    const EntryBlock* firstBlock() const { return first_.get(); }

    // Blocks currently waiting in the shared pool (for tests of reuse).
    static int pooledBlockCount();

  private:
    std::unique_ptr<EntryBlock> first_;
    EntryBlock* last_ = nullptr;
    std::int32_t free_ = 0;
    std::int32_t used_ = 0;
    std::int32_t lastSize_ = 0;
    unsigned char* lastEntry_ = nullptr;
    std::int32_t counter_ = 0;
    std::int32_t oldest_ = 0;
    std::int32_t limit_ = 32767;
};

// Indexed list of short texts (at most 126 characters; a longer text is stored as "too long").
// Names are found by exact, case-sensitive comparison. Walking the table from 0 upward costs
// constant time per step: each thread keeps a lookup cursor for the last few tables it read, so
// const lookups change nothing in the table and several threads may read one table at once
// (a loader thread finding bone names while the window draws with the same skeleton).
class NameTable {
  public:
    static constexpr int kMaxNameLength = 126;

    NameTable();
    NameTable(const NameTable& other);
    NameTable& operator=(const NameTable& other);
    NameTable(NameTable&&) noexcept;
    NameTable& operator=(NameTable&&) noexcept;
    ~NameTable();

    void clear();
    int add(std::string_view text);
    // Index of the first name equal to text, or -1.
    int find(std::string_view text) const;
    // Index of the first name equal to text; when none: add it if asked, else -1.
    int find(std::string_view text, bool addIfMissing);
    // The stored text, or none. The text stays valid until the table is cleared.
    std::optional<std::string_view> entry(int index) const;
    // entry(index), or "unknown".
    std::string_view name(int index) const;
    int count() const { return count_; }
    // The memory the table holds: itself and its blocks.
    std::size_t byteSize() const;

  private:
    // Every change of the table makes the cursors that threads keep for it stale.
    void resetCursor() { ++version_; }

    EntryChain chain_;
    std::int32_t count_ = 0;
    // Names this table among all tables the program ever creates, for the threads' cursors.
    std::uint64_t id_;
    std::uint64_t version_ = 0;
};

}  // namespace kinemor
