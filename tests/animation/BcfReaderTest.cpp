#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "animation/BcfReader.h"
#include "animation/BcfWriter.h"
#include "support/ScratchFolder.h"

namespace kinemor {
namespace {

using Bytes = std::vector<std::uint8_t>;

BcfSkill skill(const std::string& name, int frames, std::vector<std::string> bones = {"pelvis"}) {
    BcfSkill s;
    s.name = name;
    s.animation = "anim-" + name;
    s.doubleFrames = 2 * frames;
    for (const std::string& bone : bones) {
        BcfMotion m;
        m.bone = bone;
        m.frames = frames;
        m.hasTranslation = bone == "pelvis";
        m.hasRotation = true;
        s.motions.push_back(m);
    }
    return s;
}

// A container with something in every section, so that skills are only reached after the
// skeleton and suit records were passed over correctly.
BcfContents fullContainer() {
    BcfContents c;
    BcfSkeleton skeleton{"adult", {}};
    BcfBone root;
    root.name = "ROOT";
    root.parent = "NULL";
    BcfBone pelvis;
    pelvis.name = "pelvis";
    pelvis.parent = "ROOT";
    pelvis.props = {true, {{"key", "value"}, {"other", std::string(300, 'x')}}};
    skeleton.bones = {root, pelvis};
    c.skeletons.push_back(skeleton);
    BcfSuit suit;
    suit.name = "suit";
    suit.props = {true, {{"a", "b"}}};
    suit.skins = {{"pelvis", "mesh", 0, {true, {{"c", "d"}}}}, {"ROOT", "m2", 1, {}}};
    c.suits.push_back(suit);
    c.skills.push_back(skill("walk", 30, {"pelvis", "l_arm"}));
    BcfSkill wave = skill("wave", 12, {"r_arm", "pelvis"});
    wave.motions[0].props = {true, {{"p", "q"}}};
    wave.motions[0].hasTimeProperties = true;
    wave.motions[0].timeProperties = {{3, {{"t", "u"}}}, {7, {}}};
    c.skills.push_back(wave);
    c.skills.push_back(skill("run", 8));
    return c;
}

TEST(BcfReader, ListsEverySkillAndTheFirstTenFrameCounts) {
    BcfContents c = fullContainer();
    for (int i = 3; i < 12; ++i)
        c.skills.push_back(skill("s" + std::to_string(i), 100 + i));
    BcfReader reader;
    ASSERT_TRUE(reader.listSkills(BcfWriter::toBytes(c))) << reader.message();
    EXPECT_EQ(reader.message(), "");
    ASSERT_EQ(reader.names().size(), 12u);
    EXPECT_EQ(reader.names()[0], "walk");
    EXPECT_EQ(reader.names()[1], "wave");
    EXPECT_EQ(reader.names()[11], "s11");
    EXPECT_EQ(reader.frames()[1], 30);
    EXPECT_EQ(reader.frames()[2], 12);
    EXPECT_EQ(reader.frames()[10], 109);
}

TEST(BcfReader, ReadsOnlyTheSelectedSkill) {
    BcfContents c = fullContainer();
    c.skills[2].motions[0].frames = 99;  // a mismatch outside the selected skill does not matter
    BcfReader reader;
    ASSERT_TRUE(reader.readSkill(BcfWriter::toBytes(c), 1)) << reader.message();
    const std::vector<std::string> expected = {"wave", "anim-wave", "01r_arm", "11pelvis"};
    EXPECT_EQ(reader.names(), expected);
    EXPECT_EQ(reader.frames()[1], 12);

    ASSERT_FALSE(reader.readSkill(BcfWriter::toBytes(c), 2));
    EXPECT_EQ(reader.message(), "Unexpected number of frames");
    // What was collected before the failure stays.
    ASSERT_EQ(reader.names().size(), 2u);
    EXPECT_EQ(reader.names()[0], "run");
}

TEST(BcfReader, OddDoubleFrameCountRoundsDown) {
    BcfContents c;
    c.skills.push_back(skill("odd", 30));
    c.skills[0].doubleFrames = 61;
    BcfReader reader;
    ASSERT_TRUE(reader.readSkill(BcfWriter::toBytes(c), 0)) << reader.message();
    EXPECT_EQ(reader.frames()[1], 30);
}

TEST(BcfReader, EmptyContainer) {
    const Bytes empty = BcfWriter::toBytes({});
    BcfReader reader;
    EXPECT_TRUE(reader.listSkills(empty));
    EXPECT_TRUE(reader.names().empty());
    // A skill the container does not hold.
    EXPECT_FALSE(reader.readSkill(empty, 0));
    EXPECT_EQ(reader.message(), "Run off end of file");
    EXPECT_FALSE(reader.readSkill(BcfWriter::toBytes(fullContainer()), 3));
    EXPECT_EQ(reader.message(), "Run off end of file");
    EXPECT_FALSE(reader.readSkill(BcfWriter::toBytes(fullContainer()), -1));
    EXPECT_EQ(reader.message(), "Run off end of file");
}

TEST(BcfReader, StrayByteAfterTheLastSkill) {
    Bytes bytes = BcfWriter::toBytes(fullContainer());
    bytes.push_back(0);
    BcfReader reader;
    EXPECT_FALSE(reader.listSkills(bytes));
    EXPECT_EQ(reader.message(), "Not all file read");
    EXPECT_EQ(reader.names().size(), 3u);
}

TEST(BcfReader, EveryCutOfTheFileRunsOffItsEnd) {
    const Bytes whole = BcfWriter::toBytes(fullContainer());
    for (std::size_t n = 0; n < whole.size(); ++n) {
        BcfReader reader;
        EXPECT_FALSE(reader.listSkills(Bytes(whole.begin(), whole.begin() + static_cast<long>(n))))
            << n;
        EXPECT_EQ(reader.message(), "Run off end of file") << n;
        EXPECT_FALSE(
            reader.readSkill(Bytes(whole.begin(), whole.begin() + static_cast<long>(n)), 1))
            << n;
        EXPECT_EQ(reader.message(), "Run off end of file") << n;
    }
}

TEST(BcfReader, HugeAndNegativeCountsAreRefused) {
    auto withInts = [](std::vector<std::int32_t> ints) {
        Bytes b;
        for (std::int32_t v : ints)
            BcfWriter::putInt32(b, v);
        b.resize(100, 0);
        return b;
    };
    const std::vector<std::vector<std::int32_t>> cases = {
        {2147483647},        // skeletons
        {-1},                // negative skeleton count
        {0, 1000000000},     // suits
        {0, 0, 1000000000},  // skills in a 100-byte file
        {0, 0, -5},
    };
    for (const auto& ints : cases) {
        BcfReader reader;
        EXPECT_FALSE(reader.listSkills(withInts(ints)));
        EXPECT_EQ(reader.message(), "Run off end of file");
    }
    // A string announcing 2^31 - 1 characters.
    Bytes b;
    BcfWriter::putInt32(b, 1);
    b.push_back(255);
    BcfWriter::putInt32(b, 2147483647);
    b.resize(64, 'a');
    BcfReader reader;
    EXPECT_FALSE(reader.listSkills(b));
    EXPECT_EQ(reader.message(), "Run off end of file");
}

TEST(BcfReader, LongNamesAreCutTo99Characters) {
    BcfContents c;
    c.skills.push_back(skill(std::string(300, 'n'), 5, {std::string(120, 'b')}));
    BcfReader reader;
    ASSERT_TRUE(reader.readSkill(BcfWriter::toBytes(c), 0)) << reader.message();
    EXPECT_EQ(reader.names()[0], std::string(99, 'n'));
    EXPECT_EQ(reader.names()[2], "01" + std::string(99, 'b'));
}

TEST(BcfReader, FilesOnDisk) {
    testing::ScratchFolder folder("bcf");
    BcfReader reader;
    EXPECT_FALSE(reader.listSkills(folder / "missing.cmx.bcf"));
    EXPECT_EQ(reader.message(), "Failed to open file");
    std::filesystem::create_directory(folder / "folder.cmx.bcf");
    EXPECT_FALSE(reader.readSkill(folder / "folder.cmx.bcf", 0));
    EXPECT_EQ(reader.message(), "Failed to open file");
    ASSERT_TRUE(BcfWriter::write(folder / "skills.cmx.bcf", fullContainer()));
    ASSERT_TRUE(reader.listSkills(folder / "skills.cmx.bcf")) << reader.message();
    EXPECT_EQ(reader.names().size(), 3u);
    ASSERT_TRUE(reader.readSkill(folder / "skills.cmx.bcf", 0)) << reader.message();
    EXPECT_EQ(reader.names()[3], "01l_arm");
}

}  // namespace
}  // namespace kinemor
