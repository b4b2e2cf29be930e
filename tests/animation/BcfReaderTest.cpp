/*
 * Checks how BCF containers are listed and how a single skill is read out of them, mostly on byte
 * arrays that BcfWriter produces in memory. The helpers build skills whose frame counts agree with
 * each other, and a test then bends the one field it is about before the container is written.
 * listSkills walks the container and leaves names and frame counts in the reader object, while the
 * free function readBcfSkill fills a skill owned by the caller. Both return nullopt on success and
 * a message on failure, and the tests compare that message.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "animation/BcfReader.h"
#include "animation/BcfWriter.h"
#include "gamefile/GameFileWriter.h"
#include "support/ScratchFolder.h"

namespace kinemor {
namespace {

using Bytes = std::vector<std::uint8_t>;

// Keeps doubleFrames at twice the count stored in each motion, the agreement the reader demands of
// the skill it reads: 12 frames give doubleFrames 24 and motions of 12. Only a bone named pelvis
// gets a translation.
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
    // 300 characters do not fit a one-byte length, so passing over this value also needs the long
    // form of a string.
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
    // The second time entry has an empty property list. The skill "run" comes after it and is only
    // found if such an entry is stepped over correctly.
    wave.motions[0].timeProperties = {{3, {{"t", "u"}}}, {7, {}}};
    c.skills.push_back(wave);
    c.skills.push_back(skill("run", 8));
    return c;
}

TEST(BcfReader, ListsEverySkillAndTheFirstTenFrameCounts) {
    BcfContents c = fullContainer();
    // Nine skills join the three already in the container, which makes twelve.
    for (int i = 3; i < 12; ++i)
        c.skills.push_back(skill("s" + std::to_string(i), 100 + i));
    BcfReader reader;
    ASSERT_EQ(reader.listSkills(BcfWriter::toBytes(c)), std::nullopt);
    ASSERT_EQ(reader.names().size(), 12u);
    EXPECT_EQ(reader.names()[0], "walk");
    EXPECT_EQ(reader.names()[1], "wave");
    EXPECT_EQ(reader.names()[11], "s11");
    // Frame counts start at index 1 while names start at 0: frames()[1] belongs to "walk", and
    // frames()[10] belongs to names()[9], which is "s9" with 100 + 9 = 109 frames.
    EXPECT_EQ(reader.frames()[1], 30);
    EXPECT_EQ(reader.frames()[2], 12);
    EXPECT_EQ(reader.frames()[10], 109);
}

TEST(BcfReader, ReadsOnlyTheSelectedSkill) {
    BcfContents c = fullContainer();
    c.skills[2].motions[0].frames = 99;  // a mismatch outside the selected skill does not matter
    BcfSkill read;
    ASSERT_EQ(readBcfSkill(BcfWriter::toBytes(c), 1, read), std::nullopt);
    EXPECT_EQ(read.name, "wave");
    EXPECT_EQ(read.animation, "anim-wave");
    ASSERT_EQ(read.motions.size(), 2u);
    EXPECT_EQ(read.motions[0].bone, "r_arm");
    EXPECT_FALSE(read.motions[0].hasTranslation);
    EXPECT_TRUE(read.motions[0].hasRotation);
    EXPECT_EQ(read.motions[1].bone, "pelvis");
    EXPECT_TRUE(read.motions[1].hasTranslation);
    EXPECT_EQ(read.doubleFrames / 2, 12);

    // Selecting the altered skill does fail: its doubleFrames of 16 halves to 8, but its motion
    // says 99.
    EXPECT_EQ(readBcfSkill(BcfWriter::toBytes(c), 2, read), "Unexpected number of frames");
    // What was read before the failure stays.
    EXPECT_EQ(read.name, "run");
    EXPECT_EQ(read.animation, "anim-run");
    EXPECT_EQ(read.doubleFrames, 16);
}

// The reader fills a skill exactly as the writer took it, the fields the program never uses
// included, so a container can be read, changed and written again.
TEST(BcfReader, SkillReadsBackAsWritten) {
    BcfContents c = fullContainer();
    c.skills[1].duration = 0.4f;
    c.skills[1].motions[1].translationOffset = 7;
    c.skills[1].motions[1].rotationOffset = 13;
    c.skills[1].motions[1].hasRotation = false;
    const Bytes bytes = BcfWriter::toBytes(c);
    for (std::size_t k = 0; k < c.skills.size(); ++k) {
        BcfSkill read;
        ASSERT_EQ(readBcfSkill(bytes, static_cast<int>(k), read), std::nullopt) << k;
        EXPECT_EQ(read, c.skills[k]) << k;
    }
}

TEST(BcfReader, OddDoubleFrameCountRoundsDown) {
    BcfContents c;
    c.skills.push_back(skill("odd", 30));
    // 61 / 2 is 30 in integer division, which matches the motion, so the skill is accepted and the
    // odd value is kept as stored.
    c.skills[0].doubleFrames = 61;
    BcfSkill read;
    ASSERT_EQ(readBcfSkill(BcfWriter::toBytes(c), 0, read), std::nullopt);
    EXPECT_EQ(read.doubleFrames, 61);
    EXPECT_EQ(read.motions[0].frames, 30);
}

TEST(BcfReader, EmptyContainer) {
    const Bytes empty = BcfWriter::toBytes({});
    BcfReader reader;
    EXPECT_EQ(reader.listSkills(empty), std::nullopt);
    EXPECT_TRUE(reader.names().empty());
    // A skill the container does not hold.
    BcfSkill read;
    EXPECT_EQ(readBcfSkill(empty, 0, read), "Run off end of file");
    // Three skills have the indices 0 to 2, so 3 is the first index past the end.
    EXPECT_EQ(readBcfSkill(BcfWriter::toBytes(fullContainer()), 3, read), "Run off end of file");
    EXPECT_EQ(readBcfSkill(BcfWriter::toBytes(fullContainer()), -1, read), "Run off end of file");
    // None of the three refused calls may have touched the caller's skill.
    EXPECT_EQ(read, BcfSkill{});
}

TEST(BcfReader, StrayByteAfterTheLastSkill) {
    Bytes bytes = BcfWriter::toBytes(fullContainer());
    bytes.push_back(0);
    BcfReader reader;
    EXPECT_EQ(reader.listSkills(bytes), "Not all file read");
    // The names found before the leftover byte was noticed stay available despite the error.
    EXPECT_EQ(reader.names().size(), 3u);
}

TEST(BcfReader, EveryCutOfTheFileRunsOffItsEnd) {
    const Bytes whole = BcfWriter::toBytes(fullContainer());
    for (std::size_t n = 0; n < whole.size(); ++n) {
        const Bytes cut(whole.begin(), whole.begin() + static_cast<long>(n));
        BcfReader reader;
        EXPECT_EQ(reader.listSkills(cut), "Run off end of file") << n;
        BcfSkill read;
        // This holds even for cuts that fall behind skill 1, inside "run": the reader goes on to
        // the end of the container after the selected skill, so damage further back is still
        // reported.
        EXPECT_EQ(readBcfSkill(cut, 1, read), "Run off end of file") << n;
    }
}

TEST(BcfReader, HugeAndNegativeCountsAreRefused) {
    auto withInts = [](std::vector<std::int32_t> ints) {
        GameFileWriter b;
        for (std::int32_t v : ints)
            b.writeInt32(v);
        Bytes bytes = b.take();
        // The zeros leave readable bytes after the counts. If a negative count passed for zero,
        // the rest would parse as an empty container with stray bytes and give a different
        // message.
        bytes.resize(100, 0);
        return bytes;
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
        EXPECT_EQ(reader.listSkills(withInts(ints)), "Run off end of file");
    }
    // One skeleton whose name announces 2^31 - 1 characters.
    Bytes bytes = {1, 0, 0, 0, 255, 0xff, 0xff, 0xff, 0x7f};
    // The 255 after the skeleton count introduces a four-byte length, low byte first: ff ff ff 7f
    // is 2147483647, while the whole array has 64 bytes.
    bytes.resize(64, 'a');
    BcfReader reader;
    EXPECT_EQ(reader.listSkills(bytes), "Run off end of file");
}

TEST(BcfReader, LongNamesAreCutTo99Characters) {
    BcfContents c;
    c.skills.push_back(skill(std::string(300, 'n'), 5, {std::string(120, 'b')}));
    BcfSkill read;
    ASSERT_EQ(readBcfSkill(BcfWriter::toBytes(c), 0, read), std::nullopt);
    // The characters past 99 must still be consumed, because otherwise the next field would start
    // in the middle of the name.
    EXPECT_EQ(read.name, std::string(99, 'n'));
    EXPECT_EQ(read.motions[0].bone, std::string(99, 'b'));
}

TEST(BcfReader, FilesOnDisk) {
    testing::ScratchFolder folder("bcf");
    BcfReader reader;
    EXPECT_EQ(reader.listSkills(folder / "missing.cmx.bcf"), "Failed to open file");
    std::filesystem::create_directory(folder / "folder.cmx.bcf");
    BcfSkill read;
    EXPECT_EQ(readBcfSkill(folder / "folder.cmx.bcf", 0, read), "Failed to open file");
    ASSERT_TRUE(BcfWriter::write(folder / "skills.cmx.bcf", fullContainer()));
    // The reader that failed on the missing file is used again here, so an earlier failure must
    // not stick to it.
    ASSERT_EQ(reader.listSkills(folder / "skills.cmx.bcf"), std::nullopt);
    EXPECT_EQ(reader.names().size(), 3u);
    ASSERT_EQ(readBcfSkill(folder / "skills.cmx.bcf", 0, read), std::nullopt);
    EXPECT_EQ(read.motions[1].bone, "l_arm");
}

}  // namespace
}  // namespace kinemor
