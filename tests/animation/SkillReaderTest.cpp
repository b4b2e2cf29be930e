/*
 * Reads skills into a KeyframeAnimation from a text description or from one entry of a binary
 * file, each with its channel values in a separate CFP file found beside it. The tests write both
 * files into a scratch folder, call the reader and compare the poses with the values written or
 * with the skeleton's rest pose. Once a description has been opened, a failed read leaves a single
 * static pose, while a text description that cannot be opened leaves the earlier animation
 * untouched. Several tests read repeatedly into the same animation, so the order of their calls
 * matters.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "animation/BcfWriter.h"
#include "animation/KeyframeAnimation.h"
#include "animation/SkillReader.h"
#include "support/ScratchFolder.h"
#include "support/SkillFixture.h"

namespace kinemor {
namespace {

using skillfixture::cfpBytes;
using skillfixture::CmxMotion;
using skillfixture::cmxText;

// Index of l_upperarm in a pose's joints and in the lists of moved parts; the pelvis is 1.
constexpr int kLeftUpperArm = 10;

class SkillReaderTest : public ::testing::Test {
  protected:
    // The animation needs its skeleton before any read, since part names are looked up there and
    // channels a skill lacks are filled from the rest pose.
    void SetUp() override {
        skillfixture::loadSkeleton(skeleton, folder.path());
        animation.setSkeleton(&skeleton);
        skeleton.restPose(rest);
    }

    // A skill of 3 frames: pelvis translated and rotated, l_upperarm rotated.
    std::string walkCmx(int translationValues = 6) const {
        // The description states twice the frame count, so the default of 6 means 3 frames shown
        // one way.
        return cmxText("walk", "xskill-walk", translationValues,
                       {{"pelvis", 3, 1, 1}, {"l_upperarm", 3, 0, 1}});
    }
    // Channel-major values for it: pelvis x, y, z; then quaternion x, y, z, w of pelvis and arm.
    static std::vector<float> walkValues() {
        // Three translation channels and two quaternions make 11 channels. Each value encodes its
        // channel and frame, so a mixed-up layout shows: channel 9 at frame 2 holds 9.5, which
        // must arrive as the pelvis w of the last pose.
        std::vector<float> v;
        for (int c = 0; c < 11; ++c) {
            for (int f = 0; f < 3; ++f)
                v.push_back(static_cast<float>(c) + 0.25f * f);
        }
        return v;
    }

    // The CFP name has to match the animation name inside the description, because the reader
    // derives the data path from it. Both files are overwritten on each call, so one test can try
    // many inputs.
    Message readText(const std::string& cmx, const std::string& cfp) {
        folder.write("anim/walk.cmx", cmx);
        folder.write("anim/xskill-walk.cfp", cfp);
        return readTextSkill(animation, folder / "anim/walk.cmx");
    }

    // The ASSERT returns only from this helper, so a caller carries on after a mismatch here.
    void expectStaticRest() const {
        EXPECT_EQ(animation.mode(), AnimationMode::Static);
        ASSERT_EQ(animation.poses().size(), 1);
    }

    // Members are destroyed in reverse order, so the skeleton outlives the animation that was
    // given its address.
    testing::ScratchFolder folder{"skills"};
    Skeleton skeleton;
    KeyframeAnimation animation;
    Pose rest;
};

TEST_F(SkillReaderTest, TextSkillFillsCarriedChannelsOverTheRestPose) {
    ASSERT_EQ(readText(walkCmx(), cfpBytes(walkValues(), 3)), std::nullopt);
    EXPECT_EQ(animation.mode(), AnimationMode::PerFrame);
    EXPECT_EQ(animation.forwardFrames(), 3);
    EXPECT_EQ(animation.totalFrames(), 3);
    ASSERT_EQ(animation.poses().size(), 3);
    EXPECT_EQ(animation.names().entry(0), "walk");
    EXPECT_EQ(animation.names().entry(1), (folder / "anim/xskill-walk.cfp").string());
    EXPECT_EQ(
        std::vector<int>(animation.translatedParts().begin(), animation.translatedParts().end()),
        std::vector<int>{1});
    EXPECT_EQ(std::vector<int>(animation.rotatedParts().begin(), animation.rotatedParts().end()),
              (std::vector<int>{1, kLeftUpperArm}));
    for (int f = 0; f < 3; ++f) {
        const Pose& p = *animation.poses().get(f);
        const float step = 0.25f * f;
        EXPECT_EQ(p.time, f);
        // The skill has no channel for the root, so it stays at rest, as does joint 2 below.
        EXPECT_EQ(p.root, rest.root);
        EXPECT_FLOAT_EQ(p.pelvis.x, 0 + step);
        EXPECT_FLOAT_EQ(p.pelvis.y, 1 + step);
        EXPECT_FLOAT_EQ(p.pelvis.z, 2 + step);
        // Rotations are grouped by component, not by part: both x channels come first (3 and 4),
        // then y, z and finally w (9 and 10).
        EXPECT_FLOAT_EQ(p.joints[1].x, 3 + step);
        EXPECT_FLOAT_EQ(p.joints[kLeftUpperArm].x, 4 + step);
        EXPECT_FLOAT_EQ(p.joints[1].w, 9 + step);
        EXPECT_FLOAT_EQ(p.joints[kLeftUpperArm].w, 10 + step);
        EXPECT_EQ(p.joints[2], rest.joints[2]);
    }
}

TEST_F(SkillReaderTest, FrameCountRules) {
    struct Case {
        int translationValues;
        int frames1;
        int frames2;
        int total;  // -1: fails with "Unexpected length"
    };
    // Half the translation value must equal the motions' frame count, or twice that for forward
    // and back. With 3 frames, 12 / 2 = 6 and 13 / 2 = 6 both pass as there and back, but 8 / 2 =
    // 4 fits neither. The negative and oversized rows agree with their motions, so only the range
    // check can refuse them.
    const Case cases[] = {
        {6, 3, 3, 3},   // one way
        {12, 3, 3, 6},  // forward and back
        {13, 3, 3, 6},  // the value is halved with truncation
        {8, 3, 3, -1},  // neither the frame count nor twice it
        {6, 3, 4, -1},  // motions disagree
        {-8, -4, -4, -1},
        {2147483647, 1073741823, 1073741823, -1},  // beyond the longest skill
        {200000, 100000, 100000, -1},
        {199998, 99999, 99999, -2},  // long enough, but the CFP file cannot hold it
    };
    for (const Case& c : cases) {
        const std::string cmx = cmxText("walk", "xskill-walk", c.translationValues,
                                        {{"pelvis", c.frames1, 1, 1}, {"l_upperarm", c.frames2}});
        // The data stays at 11 channels of 3 frames. Forward and back also reads it fully, since
        // only the forward half is stored: forwardFrames is 3 while totalFrames is 6.
        const Message m = readText(cmx, cfpBytes(std::vector<float>(11 * 3, 0.5f), 3));
        if (c.total == -1) {
            EXPECT_EQ(m, "Unexpected length") << c.translationValues;
            expectStaticRest();
        } else if (c.total == -2) {
            EXPECT_EQ(m, "Unexpected CFP length");
            expectStaticRest();
        } else {
            EXPECT_EQ(m, std::nullopt) << c.translationValues;
            EXPECT_EQ(animation.forwardFrames(), 3);
            EXPECT_EQ(animation.totalFrames(), c.total);
        }
    }
}

TEST_F(SkillReaderTest, DescriptionMessages) {
    const std::string good = walkCmx();
    const std::string cfp = cfpBytes(walkValues(), 3);
    struct Case {
        std::string cmx;
        const char* message;
    };
    const Case cases[] = {
        {good.substr(0, good.size() - 4), "Unexpected EOF"},
        {"", "Unexpected EOF"},
        {cmxText("two words", "xskill-walk", 6, {}), "Unexpected data"},
        {cmxText("walk", "xskill-walk", 6, {{"pelvis", 3, 1, 1}, {"tail", 3}}),
         "Unknown part name"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(readText(c.cmx, cfp), c.message) << c.cmx;
        expectStaticRest();
    }
    // A description that cannot be opened leaves the animation as it was.
    ASSERT_EQ(readText(good, cfp), std::nullopt);
    // The three frames of the good read must survive these two failures, unlike errors found after
    // the description has been opened.
    EXPECT_EQ(readTextSkill(animation, folder / "nothing.cmx"), "Failed to open file");
    // On some systems a directory can be opened like a file and fails only when read, so it needs
    // its own case.
    std::filesystem::create_directory(folder / "folder.cmx");
    EXPECT_EQ(readTextSkill(animation, folder / "folder.cmx"), "Failed to open file");
    EXPECT_EQ(animation.mode(), AnimationMode::PerFrame);
    EXPECT_EQ(animation.poses().size(), 3);
}

TEST_F(SkillReaderTest, CfpMessages) {
    const std::string good = cfpBytes(walkValues(), 3);
    struct Case {
        std::string cfp;
        const char* what;
    };
    // The 33 expected slots must be filled exactly, with no byte left over. After 0xFE comes a
    // signed 16-bit count, low byte first, holding the run length minus one: FF FF is -1, and 40
    // 00 means 65 slots, more than 33. The last string gives its length explicitly because it ends
    // in a zero byte.
    const Case cases[] = {
        {good + '\x7e', "one byte too many"},
        {good.substr(0, good.size() - 1), "one byte too few"},
        {std::string("\xfd") + good.substr(1), "code 0xFD"},
        {std::string("\xfe\xff\xff") + good, "negative run"},
        {std::string("\xfe\x40\x00", 3), "run past the last slot"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(readText(walkCmx(), c.cfp), "Unexpected CFP length") << c.what;
        expectStaticRest();
        // Values decoded before the error must not leak into the pose.
        EXPECT_EQ(*animation.poses().get(0), rest) << c.what;
    }
    // The description is written directly because readText would create the CFP file again.
    folder.write("anim/walk.cmx", walkCmx());
    std::filesystem::remove(folder / "anim/xskill-walk.cfp");
    EXPECT_EQ(readTextSkill(animation, folder / "anim/walk.cmx"), "Failed to open CFP file");
    EXPECT_EQ(animation.mode(), AnimationMode::Static);
    // A folder in the data file's place cannot be opened as one either.
    std::filesystem::create_directory(folder / "anim/xskill-walk.cfp");
    EXPECT_EQ(readTextSkill(animation, folder / "anim/walk.cmx"), "Failed to open CFP file");
    EXPECT_EQ(animation.mode(), AnimationMode::Static);
}

TEST_F(SkillReaderTest, PropertyBlocksAndEmptySkills) {
    // The fifth number adds property blocks to the pelvis motion. The reader has to step over them
    // to reach the arm, which a rotated count of 2 confirms.
    const std::string cmx =
        cmxText("walk", "xskill-walk", 6, {{"pelvis", 3, 1, 1, 2}, {"l_upperarm", 3, 0, 1}});
    ASSERT_EQ(readText(cmx, cfpBytes(walkValues(), 3)), std::nullopt);
    EXPECT_EQ(animation.rotatedCount(), 2);

    // Zero frames need zero bytes: the read succeeds with no poses, and a single byte of data is
    // already too long.
    ASSERT_EQ(readText(cmxText("walk", "xskill-walk", 0, {}), ""), std::nullopt);
    EXPECT_EQ(animation.mode(), AnimationMode::PerFrame);
    EXPECT_EQ(animation.poses().size(), 0);
    EXPECT_EQ(readText(cmxText("walk", "xskill-walk", 0, {}), "\x7e"), "Unexpected CFP length");
}

TEST_F(SkillReaderTest, CfpNameIsFoundWithoutRegardToCase) {
    // The description spells the name with capitals while the file on disk has none, so an exact
    // path lookup would miss it on a case-sensitive file system.
    folder.write("anim/walk.cmx",
                 cmxText("walk", "XSkill-Walk", 6, {{"pelvis", 3, 1, 1}, {"l_upperarm", 3, 0, 1}}));
    folder.write("anim/xskill-walk.cfp", cfpBytes(walkValues(), 3));
    EXPECT_EQ(readTextSkill(animation, folder / "anim/walk.cmx"), std::nullopt);
}

// Builds two skills and puts the wanted one at index 1. The first names different data, so a
// reader that ignored the index would not pass unnoticed. Each listed bone rotates, but only the
// pelvis is translated, giving 3 channels for it plus 4 per bone.
BcfContents bcfWithSkills(int frames, std::vector<std::string> bones) {
    BcfContents c;
    BcfSkill other;
    other.name = "other";
    other.animation = "nothing";
    c.skills.push_back(other);
    BcfSkill s;
    s.name = "wave";
    s.animation = "xskill-wave";
    s.doubleFrames = 2 * frames;
    for (const std::string& bone : bones) {
        BcfMotion m;
        m.bone = bone;
        m.frames = frames;
        m.hasTranslation = bone == "pelvis";
        m.hasRotation = true;
        s.motions.push_back(m);
    }
    c.skills.push_back(s);
    return c;
}

TEST_F(SkillReaderTest, BinarySkillDropsBonesTheSkeletonLacks) {
    // Channels: pelvis x, y, z; quaternion x, y, z, w of pelvis, tail and l_upperarm.
    std::vector<float> values;
    // Three translation channels and three quaternions give 15 channels of 4 frames.
    for (int c = 0; c < 15; ++c) {
        for (int f = 0; f < 4; ++f)
            values.push_back(static_cast<float>(c) + 0.5f * f);
    }
    folder.write("anim/xskill-wave.cfp", cfpBytes(values, 4));
    ASSERT_TRUE(BcfWriter::write(folder / "anim/skills.cmx.bcf",
                                 bcfWithSkills(4, {"pelvis", "tail", "l_upperarm"})));
    ASSERT_EQ(readBinarySkill(animation, folder / "anim/skills.cmx.bcf", 1), std::nullopt);
    EXPECT_EQ(animation.names().entry(0), "wave");
    EXPECT_EQ(animation.names().entry(1), (folder / "anim/xskill-wave.cfp").string());
    EXPECT_EQ(animation.forwardFrames(), 4);
    EXPECT_EQ(animation.totalFrames(), 4);
    ASSERT_EQ(animation.poses().size(), 4);
    // The unknown tail still counts and keeps its place as -1. Dropping the entry would shift the
    // channels of the bones after it.
    EXPECT_EQ(animation.rotatedCount(), 3);
    EXPECT_EQ(animation.rotatedParts()[1], -1);
    // At frame 3 each value is its channel plus 1.5. The x rotations are channels 3, 4 and 5 for
    // pelvis, tail and arm, so the arm reads 6.5, and its w, channel 14, reads 15.5.
    const Pose& p = *animation.poses().get(3);
    EXPECT_FLOAT_EQ(p.pelvis.x, 1.5f);
    EXPECT_FLOAT_EQ(p.joints[1].x, 4.5f);
    EXPECT_FLOAT_EQ(p.joints[kLeftUpperArm].x, 6.5f);
    EXPECT_FLOAT_EQ(p.joints[kLeftUpperArm].w, 15.5f);
}

TEST_F(SkillReaderTest, BinarySkillMessages) {
    // The file holds two skills, so index 2 is the first one past the end.
    ASSERT_TRUE(BcfWriter::write(folder / "a.cmx.bcf", bcfWithSkills(4, {"pelvis"})));
    EXPECT_EQ(readBinarySkill(animation, folder / "a.cmx.bcf", 2), "Run off end of file");
    expectStaticRest();
    EXPECT_EQ(readBinarySkill(animation, folder / "none.cmx.bcf", 0), "Failed to open file");
    expectStaticRest();
    EXPECT_EQ(readBinarySkill(animation, folder / "a.cmx.bcf", 1), "Failed to open CFP file");

    BcfContents c = bcfWithSkills(4, {"pelvis"});
    // The skill still states 8 / 2 = 4 frames, so this motion disagrees with it.
    c.skills[1].motions[0].frames = 5;
    ASSERT_TRUE(BcfWriter::write(folder / "b.cmx.bcf", c));
    EXPECT_EQ(readBinarySkill(animation, folder / "b.cmx.bcf", 1), "Unexpected number of frames");
    expectStaticRest();

    // Frame counts no file can justify are refused before anything is allocated.
    folder.write("xskill-wave.cfp", std::string("\xff\0\0\0\0\xfe\xff\x7f", 8));
    // Each motion gets exactly half the stated value, 1073741823 or -4, so the two agree and only
    // the size or sign can cause the refusal.
    for (int doubleFrames : {2147483647, -8}) {
        c = bcfWithSkills(4, {"pelvis"});
        c.skills[1].doubleFrames = doubleFrames;
        c.skills[1].motions[0].frames = doubleFrames / 2;
        ASSERT_TRUE(BcfWriter::write(folder / "c.cmx.bcf", c));
        EXPECT_EQ(readBinarySkill(animation, folder / "c.cmx.bcf", 1),
                  "Unexpected number of frames");
        expectStaticRest();
    }
    // Without motions nothing in the empty CFP file can justify many frames either.
    c = bcfWithSkills(90000, {});
    ASSERT_TRUE(BcfWriter::write(folder / "d.cmx.bcf", c));
    folder.write("xskill-wave.cfp", "");
    EXPECT_EQ(readBinarySkill(animation, folder / "d.cmx.bcf", 1), "Unexpected CFP length");
    // With zero frames the same empty file is exactly long enough, and the result has no poses.
    c = bcfWithSkills(0, {});
    ASSERT_TRUE(BcfWriter::write(folder / "e.cmx.bcf", c));
    EXPECT_EQ(readBinarySkill(animation, folder / "e.cmx.bcf", 1), std::nullopt);
    EXPECT_EQ(animation.poses().size(), 0);
}

// A stream of one value held by 0xFE runs: about a hundred bytes cover a million slots.
std::string heldStream(std::uint64_t slots) {
    // 0xFF introduces a full four-byte float, low byte first; these bytes are 0.5. It fills the
    // first slot, so slots must be at least 1, or the unsigned subtraction below would wrap
    // around.
    std::string out("\xff\0\0\0\x3f", 5);
    for (std::uint64_t left = slots - 1; left > 0;) {
        // The count is stored minus one and must not turn negative as a signed 16-bit number, so a
        // run covers at most 32768 slots. For 40000 slots, 39999 remain: one run of 32768 (FF 7F),
        // then one of 7231 (3E 1C).
        const auto fill = std::min<std::uint64_t>(left, 32768);
        const auto count = static_cast<unsigned>(fill - 1);
        out += '\xfe';
        out += static_cast<char>(count & 0xFF);
        out += static_cast<char>(count >> 8);
        left -= fill;
    }
    return out;
}

TEST_F(SkillReaderTest, SkillsLongerThanTheLongestAnimationAreRefused) {
    // 99,999 frames are the most any animation holds; a valid stream of runs cannot make a
    // description of more frames acceptable.
    for (const int frames : {99999, 100000}) {
        // The stated value is twice the frames, which makes the skill one way; forward and back
        // would double its length.
        const std::string cmx = cmxText("walk", "xskill-walk", 2 * frames,
                                        {{"pelvis", frames, 1, 1}, {"l_upperarm", frames}});
        const Message m = readText(cmx, heldStream(11ULL * static_cast<std::uint64_t>(frames)));
        if (frames == 99999) {
            ASSERT_EQ(m, std::nullopt);
            ASSERT_EQ(animation.poses().size(), frames);
            // The last channel of the last frame is the final slot of the stream, so this shows
            // that the runs reached the end.
            EXPECT_EQ(animation.poses().get(frames - 1)->joints[kLeftUpperArm].w, 0.5f);
        } else {
            EXPECT_EQ(m, "Unexpected length");
            expectStaticRest();
        }

        ASSERT_TRUE(BcfWriter::write(folder / "long.cmx.bcf", bcfWithSkills(frames, {"pelvis"})));
        // A pelvis alone has 3 translation and 4 rotation channels, hence 7 slots per frame.
        folder.write("xskill-wave.cfp", heldStream(7ULL * static_cast<std::uint64_t>(frames)));
        const Message b = readBinarySkill(animation, folder / "long.cmx.bcf", 1);
        if (frames == 99999) {
            ASSERT_EQ(b, std::nullopt);
            EXPECT_EQ(animation.poses().size(), frames);
        } else {
            EXPECT_EQ(b, "Unexpected number of frames");
            expectStaticRest();
        }
    }
}

}  // namespace
}  // namespace kinemor
