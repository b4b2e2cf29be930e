#include "gamefile/GameFileReader.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "mesh/Mesh.h"
#include "skeleton/Skeleton.h"
#include "support/MeshFixture.h"

namespace kinemor {
namespace {

// A folder opens as a stream on Linux and reports a size near 2^63: reading it as a file would
// try to allocate that much. Binary game files must be plain files.
TEST(GameFileReader, AFolderIsNotAFile) {
    test::ScratchFolder folder;
    const auto fake = folder / "head.bmf";
    std::filesystem::create_directory(fake);

    GameFileReader reader;
    EXPECT_FALSE(reader.open(fake));
    EXPECT_EQ(reader.size(), 0u);

    Skeleton skeleton;
    ASSERT_TRUE(test::loadSmallSkeleton(skeleton, folder));
    Mesh mesh;
    EXPECT_EQ(mesh.load(fake, skeleton), Message("Invalid data"));
    EXPECT_FALSE(mesh.loaded);
}

TEST(GameFileReader, PrimitivesStopAtTheEnd) {
    GameFileReader reader({3, 'a', 'b', 'c', 1, 0, 0, 0, 255, 10, 0, 0, 0, 'x'});
    std::string text;
    std::int32_t value = 0;
    ASSERT_TRUE(reader.readString(text));
    EXPECT_EQ(text, "abc");
    ASSERT_TRUE(reader.readInt32(value));
    EXPECT_EQ(value, 1);
    const auto before = reader.position();
    EXPECT_FALSE(reader.readString(text));  // announces 10 bytes, holds 1
    EXPECT_EQ(reader.position(), before);
    ASSERT_TRUE(reader.skip(3));
    EXPECT_FALSE(reader.readInt32(value));  // three bytes left
    EXPECT_EQ(reader.remaining(), 3u);
}

}  // namespace
}  // namespace kinemor
