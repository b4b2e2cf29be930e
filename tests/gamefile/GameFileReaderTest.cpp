#include "gamefile/GameFileReader.h"
#include "gamefile/GameFileWriter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <filesystem>
#include <string>
#include <vector>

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

// Strings of 255 characters and more announce their length in an int32 after the byte 255; the
// lengths around that switch are where a writer and a reader can disagree.
TEST(GameFileWriter, WhatItWritesReadsBack) {
    const std::vector<std::size_t> lengths = {0, 1, 99, 100, 254, 255, 256, 70000};
    const std::vector<std::int32_t> ints = {0, 1, -1, 2147483647, -2147483647 - 1, 0x01020304};
    const std::vector<float> floats = {0.0f, -0.0f, 1.5f, -3.25e-7f, 3.4e38f};
    GameFileWriter writer;
    for (const std::size_t n : lengths)
        writer.writeString(std::string(n, 'x'));
    for (const std::int32_t v : ints)
        writer.writeInt32(v);
    for (const float v : floats)
        writer.writeFloat32(v);
    EXPECT_EQ(writer.bytes()[0], 0);
    EXPECT_EQ(writer.bytes()[1], 1);

    GameFileReader reader(writer.bytes());
    for (const std::size_t n : lengths) {
        std::string text;
        ASSERT_TRUE(reader.readString(text)) << n;
        EXPECT_EQ(text, std::string(std::min(n, GameFileReader::kMaxStringLength), 'x')) << n;
    }
    for (const std::int32_t v : ints) {
        std::int32_t read = 0;
        ASSERT_TRUE(reader.readInt32(read));
        EXPECT_EQ(read, v);
    }
    for (const float v : floats) {
        float read = 0.0f;
        ASSERT_TRUE(reader.readFloat32(read));
        EXPECT_EQ(std::bit_cast<std::uint32_t>(read), std::bit_cast<std::uint32_t>(v));
    }
    EXPECT_EQ(reader.remaining(), 0u);
}

TEST(GameFileWriter, SaveWritesTheBytesOrReportsFailure) {
    test::ScratchFolder folder;
    GameFileWriter writer;
    writer.writeInt32(0x04030201);
    ASSERT_TRUE(writer.save(folder / "out.bin"));
    GameFileReader reader;
    ASSERT_TRUE(reader.open(folder / "out.bin"));
    EXPECT_EQ(std::vector<unsigned char>(reader.bytes().begin(), reader.bytes().end()),
              (std::vector<unsigned char>{1, 2, 3, 4}));
    EXPECT_FALSE(writer.save(folder / "missing-folder" / "out.bin"));
    EXPECT_FALSE(std::filesystem::exists(folder / "missing-folder"));
}

}  // namespace
}  // namespace kinemor
