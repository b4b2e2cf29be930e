#include "core/PoseList.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <utility>
#include <vector>

namespace kinemor {
namespace {

PoseList listOfTimes(int count, int firstTime = 0) {
    PoseList list;
    for (int i = 0; i < count; ++i) {
        Pose& pose = list.append();
        pose = Pose{};
        pose.time = firstTime + i;
    }
    return list;
}

// Takes every block the pool holds, so that the next block a list adds is a new one.
PoseList drainPool() {
    PoseList holder;
    holder.grow(PoseList::pooledBlockCount() * PoseBlock::kSize);
    EXPECT_EQ(PoseList::pooledBlockCount(), 0);
    return holder;
}

TEST(PoseList, FreshListIsEmpty) {
    const PoseList list;
    EXPECT_EQ(list.size(), 0);
    EXPECT_EQ(list.blockCount(), 0);
    EXPECT_EQ(list.get(0), nullptr);
    EXPECT_EQ(list.get(-1), nullptr);
}

TEST(PoseList, AppendFillsBlocksOf32) {
    PoseList list;
    std::vector<Pose*> slots;
    for (int i = 0; i < 33; ++i) {
        Pose& pose = list.append();
        pose.time = i;
        slots.push_back(&pose);
    }
    EXPECT_EQ(list.size(), 33);
    EXPECT_EQ(list.blockCount(), 2);
    for (int i = 0; i < 33; ++i) {
        ASSERT_EQ(list.get(i), slots[static_cast<std::size_t>(i)]) << i;
        EXPECT_EQ(list.get(i)->time, i);
    }
    EXPECT_EQ(list.get(33), nullptr);
    EXPECT_EQ(list.get(-1), nullptr);
}

TEST(PoseList, GrowAddsSlotsAndNothingForNonPositiveCounts) {
    PoseList list;
    list.grow(40);
    EXPECT_EQ(list.size(), 40);
    EXPECT_EQ(list.blockCount(), 2);
    list.grow(0);
    list.grow(-3);
    EXPECT_EQ(list.size(), 40);
    EXPECT_EQ(list.blockCount(), 2);
    list.grow(24);
    EXPECT_EQ(list.size(), 64);
    EXPECT_EQ(list.blockCount(), 2);
    list.grow(1);
    EXPECT_EQ(list.size(), 65);
    EXPECT_EQ(list.blockCount(), 3);
    list.append().time = 99;
    EXPECT_EQ(list.get(65)->time, 99);
    EXPECT_EQ(list.size(), 66);
}

TEST(PoseList, GetOfSizeIsNoneEvenWithFreeSlots) {
    PoseList list;
    list.grow(5);
    EXPECT_NE(list.get(4), nullptr);
    EXPECT_EQ(list.get(5), nullptr);
    EXPECT_EQ(list.get(31), nullptr);
    EXPECT_EQ(list.get(32), nullptr);
}

TEST(PoseList, LookupsInAnyOrderFindTheRightSlot) {
    PoseList list = listOfTimes(200);
    const PoseList& constList = list;
    for (int i : {150, 3, 199, 64, 63, 0, 128, 127, 96, 31, 32, 150}) {
        ASSERT_NE(list.get(i), nullptr) << i;
        EXPECT_EQ(list.get(i)->time, i);
        EXPECT_EQ(constList.get(i), list.get(i));
    }
    for (int i = 199; i >= 0; --i)
        EXPECT_EQ(constList.get(i)->time, i);
}

TEST(PoseList, NewSlotsStartZeroed) {
    PoseList holder = drainPool();
    PoseList list;
    list.grow(3);
    Pose zero;
    zero.joints.fill(Quaternion{0, 0, 0, 0});
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(*list.get(i), zero);
}

TEST(PoseList, ClearedBlocksAreReusedWithTheirOldContent) {
    PoseList holder = drainPool();
    PoseList list = listOfTimes(40, 1000);
    const Pose* firstSlot = list.get(0);
    EXPECT_EQ(PoseList::pooledBlockCount(), 0);

    list.clear();
    EXPECT_EQ(list.size(), 0);
    EXPECT_EQ(list.blockCount(), 0);
    EXPECT_EQ(list.get(0), nullptr);
    EXPECT_EQ(PoseList::pooledBlockCount(), 2);

    // The chain went to the front of the pool in order, so the old first block comes back first.
    PoseList other;
    other.grow(2);
    EXPECT_EQ(other.get(0), firstSlot);
    EXPECT_EQ(other.get(0)->time, 1000);
    EXPECT_EQ(other.get(1)->time, 1001);
    EXPECT_EQ(PoseList::pooledBlockCount(), 1);

    other.grow(32);
    EXPECT_EQ(other.get(32)->time, 1032);
    EXPECT_EQ(PoseList::pooledBlockCount(), 0);

    list.append().time = 5;
    EXPECT_EQ(list.get(0)->time, 5);
    EXPECT_EQ(list.size(), 1);
}

TEST(PoseList, DestroyedListsReturnTheirBlocksToThePool) {
    const int before = PoseList::pooledBlockCount();
    {
        PoseList list;
        list.grow(70);
        EXPECT_EQ(list.blockCount(), 3);
    }
    EXPECT_EQ(PoseList::pooledBlockCount(), std::max(before - 3, 0) + 3);
}

TEST(PoseList, CopiesAreDeep) {
    PoseList original = listOfTimes(50);
    PoseList copied(original);
    ASSERT_EQ(copied.size(), 50);
    EXPECT_EQ(copied.blockCount(), 2);
    for (int i = 0; i < 50; ++i) {
        EXPECT_NE(copied.get(i), original.get(i));
        EXPECT_EQ(*copied.get(i), *original.get(i));
    }
    copied.get(10)->time = -1;
    EXPECT_EQ(original.get(10)->time, 10);

    PoseList assigned = listOfTimes(100, 500);
    assigned = original;
    ASSERT_EQ(assigned.size(), 50);
    EXPECT_EQ(assigned.blockCount(), 2);
    EXPECT_EQ(assigned.get(49)->time, 49);

    const PoseList& self = assigned;
    assigned = self;
    EXPECT_EQ(assigned.size(), 50);
    EXPECT_EQ(assigned.get(33)->time, 33);

    PoseList empty;
    assigned = empty;
    EXPECT_EQ(assigned.size(), 0);
    EXPECT_EQ(assigned.get(0), nullptr);
}

TEST(PoseList, MovesTransferTheBlocks) {
    PoseList original = listOfTimes(40);
    const Pose* slot = original.get(35);
    PoseList moved(std::move(original));
    EXPECT_EQ(moved.size(), 40);
    EXPECT_EQ(moved.get(35), slot);
    EXPECT_EQ(original.size(), 0);  // NOLINT(bugprone-use-after-move): moved-from lists are empty
    EXPECT_EQ(original.get(0), nullptr);
    original.append().time = 7;
    EXPECT_EQ(original.get(0)->time, 7);

    PoseList target = listOfTimes(3);
    target = std::move(moved);
    EXPECT_EQ(target.size(), 40);
    EXPECT_EQ(target.get(35), slot);
    EXPECT_EQ(target.get(39)->time, 39);
    EXPECT_EQ(moved.size(), 0);  // NOLINT(bugprone-use-after-move)
}

}  // namespace
}  // namespace kinemor
