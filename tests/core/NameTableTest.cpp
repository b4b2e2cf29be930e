#include "core/NameTable.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

namespace kinemor {
namespace {

std::string nameFor(int i, std::size_t length) {
    std::string s = "n" + std::to_string(i) + "_";
    s.resize(length, static_cast<char>('a' + i % 26));
    return s;
}

TEST(NameTableTest, AddFindAndName) {
    NameTable t;
    EXPECT_EQ(t.add("Default"), 0);
    EXPECT_EQ(t.add("walk"), 1);
    EXPECT_EQ(t.add("Default"), 2);
    EXPECT_EQ(t.count(), 3);
    EXPECT_EQ(t.find("Default"), 0);
    EXPECT_EQ(t.find("walk"), 1);
    EXPECT_EQ(t.find("default"), -1);
    EXPECT_EQ(t.find("DEFAULT"), -1);
    EXPECT_EQ(t.find("Defaul"), -1);
    EXPECT_EQ(t.find("default", false), -1);
    EXPECT_EQ(t.find("default", true), 3);
    EXPECT_EQ(t.find("default", true), 3);
    EXPECT_EQ(t.count(), 4);
    EXPECT_EQ(t.name(1), "walk");
    EXPECT_EQ(t.name(t.count()), "unknown");
    EXPECT_EQ(t.name(-1), "unknown");
    EXPECT_FALSE(t.entry(-1).has_value());
    EXPECT_FALSE(t.entry(1000).has_value());
    // An empty name is a name like any other.
    EXPECT_EQ(t.add(""), 4);
    EXPECT_EQ(t.find(""), 4);
    EXPECT_EQ(t.entry(4), std::optional<std::string_view>(""));
}

TEST(NameTableTest, OverlongNamesAreStoredAsTooLong) {
    NameTable t;
    const std::string max(126, 'm');
    const std::string over(127, 'o');
    EXPECT_EQ(t.add(max), 0);
    EXPECT_EQ(t.name(0), max);
    EXPECT_EQ(t.add(over), 1);
    EXPECT_EQ(t.name(1), "too long");
    EXPECT_EQ(t.find(over), -1);
    EXPECT_EQ(t.find(over, true), 2);
    EXPECT_EQ(t.name(2), "too long");
    EXPECT_EQ(t.find("too long"), 1);
}

TEST(NameTableTest, InOrderAndRandomLookupsAgreeAcrossBlocks) {
    NameTable t;
    std::vector<std::string> names;
    std::mt19937 rng(7);
    // Lengths of 6 and more keep the numbered names distinct.
    std::uniform_int_distribution<int> len(6, 126);
    for (int i = 0; i < 600; ++i) {
        names.push_back(nameFor(i, static_cast<std::size_t>(len(rng))));
        ASSERT_EQ(t.add(names.back()), i);
    }
    for (int i = 0; i < 600; ++i)
        ASSERT_EQ(t.name(i), names[i]) << i;
    std::uniform_int_distribution<int> pick(0, 599);
    for (int k = 0; k < 2000; ++k) {
        const int i = pick(rng);
        ASSERT_EQ(t.name(i), names[static_cast<std::size_t>(i)]) << i;
        // A step after a random jump takes the fast path when it stays in the block.
        if (i + 1 < 600) {
            ASSERT_EQ(t.name(i + 1), names[static_cast<std::size_t>(i + 1)]);
        }
    }
    // Every name is found at its first occurrence.
    for (int i = 0; i < 600; i += 37)
        EXPECT_EQ(t.find(names[static_cast<std::size_t>(i)]), i);
}

TEST(NameTableTest, ClearReusesPooledBlocksAndResetsTheCursor) {
    NameTable t;
    for (int i = 0; i < 600; ++i)
        t.add(nameFor(i, 100));
    ASSERT_GT(t.count(), 0);
    const int pooledBefore = EntryChain::pooledBlockCount();
    // 600 names of 103 bytes, four to a block.
    EXPECT_EQ(t.name(598), nameFor(598, 100));
    t.clear();
    EXPECT_EQ(t.count(), 0);
    EXPECT_EQ(EntryChain::pooledBlockCount(), pooledBefore + 150);
    // The cursor pointed into a released block; the next index must not follow it.
    EXPECT_EQ(t.name(599), "unknown");
    EXPECT_FALSE(t.entry(0).has_value());

    for (int i = 0; i < 400; ++i)
        ASSERT_EQ(t.add(nameFor(i, 100)), i);
    EXPECT_EQ(EntryChain::pooledBlockCount(), pooledBefore + 50);
    for (int i = 0; i < 400; ++i)
        ASSERT_EQ(t.name(i), nameFor(i, 100));
    EXPECT_EQ(t.find(nameFor(399, 100)), 399);
}

TEST(NameTableTest, DestroyingAChainEmptiesThePool) {
    NameTable keep;
    keep.add("kept");
    {
        NameTable t;
        for (int i = 0; i < 20; ++i)
            t.add(nameFor(i, 100));
        t.clear();
        EXPECT_GE(EntryChain::pooledBlockCount(), 5);
    }
    EXPECT_EQ(EntryChain::pooledBlockCount(), 0);
    EXPECT_EQ(keep.name(0), "kept");
}

TEST(NameTableTest, CopiesAreIndependent) {
    NameTable a;
    for (int i = 0; i < 50; ++i)
        a.add(nameFor(i, 60));
    ASSERT_EQ(a.name(10), nameFor(10, 60));  // leaves the cursor inside a's blocks

    NameTable b(a);
    a.clear();
    a.add("other");
    ASSERT_EQ(b.count(), 50);
    for (int i = 0; i < 50; ++i)
        ASSERT_EQ(b.name(i), nameFor(i, 60));
    // The copy continues storing where the original had stopped.
    EXPECT_EQ(b.add("next"), 50);
    EXPECT_EQ(b.name(50), "next");
    EXPECT_EQ(b.name(49), nameFor(49, 60));

    NameTable c;
    c.add("old");
    c = b;
    EXPECT_EQ(c.count(), 51);
    EXPECT_EQ(c.find("next"), 50);
    EXPECT_EQ(c.find("old"), -1);
    const NameTable& same = c;
    c = same;
    EXPECT_EQ(c.name(50), "next");

    NameTable d(std::move(c));
    EXPECT_EQ(d.name(50), "next");
    EXPECT_EQ(c.count(), 0);
    EXPECT_EQ(c.name(0), "unknown");
    c = std::move(d);
    EXPECT_EQ(c.find(nameFor(3, 60)), 3);
    EXPECT_EQ(a.name(0), "other");
}

TEST(EntryChainTest, StoreRejectsSizesOutsideOneBlock) {
    EntryChain chain;
    EXPECT_EQ(chain.store(0), nullptr);
    EXPECT_EQ(chain.store(-3), nullptr);
    EXPECT_EQ(chain.store(513), nullptr);
    EXPECT_TRUE(chain.empty());
    EXPECT_NE(chain.store(512), nullptr);
    EXPECT_NE(chain.store(1), nullptr);
    EXPECT_EQ(chain.counter(), 2);
    chain.clear();
    EXPECT_TRUE(chain.empty());
    EXPECT_EQ(chain.counter(), 0);
}

TEST(EntryChainTest, FreshBlocksStartZeroed) {
    { NameTable t; }  // destroying a table empties the pool
    ASSERT_EQ(EntryChain::pooledBlockCount(), 0);
    EntryChain chain;
    unsigned char* p = chain.store(512);
    ASSERT_NE(p, nullptr);
    for (int i = 0; i < 512; ++i)
        ASSERT_EQ(p[i], 0) << i;
}

TEST(EntryChainTest, HistoryLimitDropsTheOldestBlocks) {
    EntryChain chain(10);
    // Four entries of 128 bytes fill a block.
    for (int i = 0; i < 40; ++i) {
        unsigned char* p = chain.store(128);
        ASSERT_NE(p, nullptr);
        p[0] = static_cast<unsigned char>(i);
    }
    EXPECT_EQ(chain.counter(), 40);
    EXPECT_GT(chain.oldest(), 0);
    EXPECT_LE(40 - chain.oldest(), 14);
    EXPECT_EQ(chain.oldest(), chain.firstBlock()->firstIndex);
    EXPECT_EQ(chain.firstBlock()->data[0], chain.oldest());
}

TEST(NameTableTest, OldNamesAreDroppedBeyondTheHistoryLimit) {
    NameTable t;
    const int total = 40000;
    for (int i = 0; i < total; ++i)
        ASSERT_EQ(t.add(std::to_string(i)), i);
    EXPECT_EQ(t.count(), total);
    // The newest 32767 names are still there, the first ones are gone for good.
    EXPECT_FALSE(t.entry(0).has_value());
    EXPECT_EQ(t.name(0), "unknown");
    EXPECT_EQ(t.find("0"), -1);
    for (int i = total - 32767; i < total; ++i)
        ASSERT_EQ(t.name(i), std::to_string(i));
    EXPECT_EQ(t.find(std::to_string(total - 1)), total - 1);
    EXPECT_EQ(t.add("again"), total);
}

}  // namespace
}  // namespace kinemor
