/*
 * Checks that an animation written as snapshot text reads back with identical bits, that the file
 * writer stores that same text and reports a failure, and that damaged text is refused without
 * touching the target. The round trip roughens the poses with awkward floats and compares them
 * through expectSame and sameBits. The damage cases are cut and spliced from one good snapshot, so
 * they follow the format as it is written.
 */
#include "animation/AnimationSnapshot.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "support/KeyframeFixture.h"
#include "support/ScratchFolder.h"

namespace kinemor {
namespace {

using fixture::makeKeyed;
using fixture::makePerFrame;

// The span points into the string's own storage, so the string must live until the read is done.
std::span<const unsigned char> bytesOf(const std::string& text) {
    return {reinterpret_cast<const unsigned char*>(text.data()), text.size()};
}

// Compares the floats as bytes because == would be wrong both ways for the values of roughen: a
// NaN differs from itself, and -0.0 equals 0.0. Using sizeof on the joints needs them stored
// inside the pose; with a vector there it would measure the wrong thing.
bool sameBits(const Pose& a, const Pose& b) {
    return a.time == b.time && std::memcmp(&a.root, &b.root, sizeof a.root) == 0 &&
           std::memcmp(&a.pelvis, &b.pelvis, sizeof a.pelvis) == 0 &&
           std::memcmp(a.joints.data(), b.joints.data(), sizeof a.joints) == 0;
}

// The ASSERT lines on the counts guard the loops that index both sides. A failing one leaves this
// helper but not the test that called it.
void expectSame(const KeyframeAnimation& a, const KeyframeAnimation& b) {
    EXPECT_EQ(a.mode(), b.mode());
    EXPECT_EQ(a.forwardFrames(), b.forwardFrames());
    EXPECT_EQ(a.totalFrames(), b.totalFrames());
    EXPECT_EQ(a.restApplied(), b.restApplied());
    ASSERT_EQ(a.names().count(), b.names().count());
    for (int i = 0; i < a.names().count(); ++i)
        EXPECT_EQ(a.names().entry(i), b.names().entry(i)) << "name " << i;
    // The form of std::equal with four iterators also fails when the lengths differ.
    EXPECT_TRUE(std::equal(a.translatedParts().begin(), a.translatedParts().end(),
                           b.translatedParts().begin(), b.translatedParts().end()));
    EXPECT_TRUE(std::equal(a.rotatedParts().begin(), a.rotatedParts().end(),
                           b.rotatedParts().begin(), b.rotatedParts().end()));
    ASSERT_EQ(a.poses().size(), b.poses().size());
    for (int i = 0; i < a.poses().size(); ++i)
        EXPECT_TRUE(sameBits(*a.poses().get(i), *b.poses().get(i))) << "pose " << i;
}

// Values a text format with a fixed number of decimals would change.
void roughen(Pose& p, float seed) {
    // A third has no finite binary or decimal form, the zero carries a sign, and the smallest
    // denormal, about 1.4e-45, would print as 0 with fixed decimals.
    p.root = {seed / 3.0f, -0.0f, std::numeric_limits<float>::denorm_min()};
    p.pelvis = {std::numeric_limits<float>::infinity(), std::nanf(""), 1e-9f * seed};
    p.joints[5] = Quaternion{0.1f, 0.2f, 0.3f, 0.9273618f};
}

TEST(AnimationSnapshotTest, EveryModeReadsBackBitForBit) {
    const std::string longPath = "/home/user/" + std::string(300, 'p') + "/walk.kfd";
    struct Case {
        const char* what;
        void (*make)(KeyframeAnimation&);
    };
    const Case cases[] = {
        {"one-way keys",
         [](KeyframeAnimation& a) {
             makeKeyed(a, {0, 7, 19}, false);
         }},
        {"forward and back",
         [](KeyframeAnimation& a) {
             makeKeyed(a, {0, 4}, true);
         }},
        {"per-frame skill",
         [](KeyframeAnimation& a) {
             makePerFrame(a, 12);
             // Twice the 12 given above, so a reader that mixed up the forward and total counts
             // would be noticed.
             a.setTotalFrames(24);
             a.names().add("wave_hello");
             a.setTranslatedParts(std::vector<int>{0, 1});
             a.setRotatedParts(std::vector<int>{3, 7, 28});
         }},
        {"static pose", [](KeyframeAnimation& a) { a.setRestApplied(true); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        KeyframeAnimation original;
        c.make(original);
        original.names().addPath(longPath);
        // The percent sign starts an escape in the snapshot, and the tab and line end cannot stand
        // raw in it, so this name needs escaping in three places. It is added after the long path,
        // which is why the path is looked up at count - 2 below.
        original.names().add("tab\there, 100% and a\nline end");
        for (int i = 0; i < original.poses().size(); ++i)
            roughen(*original.poses().get(i), static_cast<float>(i + 1));
        original.setSaved(false);

        Skeleton skeleton;
        KeyframeAnimation back;
        back.setSkeleton(&skeleton);
        const std::string text = AnimationSnapshot::text(original);
        ASSERT_TRUE(AnimationSnapshot::read(back, bytesOf(text)));
        expectSame(original, back);
        // expectSame leaves out the saved flag and the skeleton, so they are checked here: the
        // animation must be unsaved after reading and keep the skeleton it was given before.
        EXPECT_FALSE(back.saved());
        EXPECT_EQ(back.skeleton(), &skeleton);
        // A path over the name length limit comes back whole.
        EXPECT_EQ(back.names().entry(original.names().count() - 2), std::string_view(longPath));
    }
}

TEST(AnimationSnapshotTest, WritesThroughTheSafeSaver) {
    testing::ScratchFolder folder;
    KeyframeAnimation original;
    makeKeyed(original, {0, 3}, false);
    ASSERT_EQ(AnimationSnapshot::write(original, folder / "a.animation"), std::nullopt);
    const std::string text = testing::ScratchFolder::read(folder / "a.animation");
    EXPECT_EQ(text, AnimationSnapshot::text(original));
    // A folder that cannot hold the file reports it and leaves nothing behind.
    folder.write("plain", "x");
    // "plain" is a regular file, so no file can be created below it, whatever rights the test runs
    // with.
    EXPECT_EQ(AnimationSnapshot::write(original, folder / "plain" / "a.animation"),
              AnimationSnapshot::kWriteFailed);
}

TEST(AnimationSnapshotTest, DamagedSnapshotsChangeNothing) {
    KeyframeAnimation keyed;
    makeKeyed(keyed, {0, 5}, false);
    const std::string good = AnimationSnapshot::text(keyed);
    const std::size_t posesAt = good.find("poses 2\n");
    ASSERT_NE(posesAt, std::string::npos);
    const std::string head = good.substr(0, posesAt);
    // The 8 is the length of "poses 2\n", so poseLines starts at the first pose.
    const std::string poseLines = good.substr(posesAt + 8);
    // Keeps its line end, so it can be joined to other lines as it stands.
    const std::string firstPose = poseLines.substr(0, poseLines.find('\n') + 1);
    // Changes the first match. If the wanted text is missing, find gives npos and replace throws,
    // so a changed format fails the test instead of letting an undamaged text through.
    auto replaced = [&](const std::string& from, const std::string& to) {
        std::string text = good;
        text.replace(text.find(from), from.size(), to);
        return text;
    };
    struct Case {
        const char* what;
        std::string text;
    };
    // In "mode 1 6 6" the keys at 0 and 5 make 6 forward frames and a total of 6; a run back would
    // make it 12, so 7 fits neither. The cases that add a name raise the count from 3 to 4 as
    // well, which leaves the bad line as the sole damage. In the last case firstPose starts with
    // "0 ", so the search from index 2 finds the space after the first value, and x takes that
    // value's place.
    const Case cases[] = {
        {"empty", ""},
        {"other magic", replaced("KinemorAnimation 1", "KinemorAnimation 2")},
        {"unknown mode", replaced("mode 1 ", "mode 3 ")},
        {"total neither one nor two runs", replaced("mode 1 6 6", "mode 1 6 7")},
        {"no forward frames", replaced("mode 1 6 6", "mode 1 0 0")},
        {"count past the int range", replaced("mode 1 6 6", "mode 1 99999999999 6")},
        {"one key", head + "poses 1\n" + firstPose},
        {"more poses announced than there are", head + "poses 2000000000\n" + poseLines},
        {"pose line cut short", head + "poses 2\n" + firstPose + "5 0x1p+0\n"},
        {"trailing line", good + "more\n"},
        {"names announced but missing", replaced("names 3\n", "names 30000\n")},
        {"bad escape", replaced("names 3\n", "names 4\n%G1\n")},
        {"raw control character", replaced("names 3\n", "names 4\na\tb\n")},
        {"a hundred channels", replaced(
                                   "translated 0", "translated 100" +
                                                       [] {
                                                           std::string s;
                                                           // Writes as many numbers as the count announces, so
                                                           // the refusal is due to the size of the list and not
                                                           // to a mismatch.
                                                           for (int i = 0; i < 100; ++i)
                                                               s += " 0";
                                                           return s;
                                                       }())},
        {"a word for a number",
         replaced(firstPose, "0 x" + firstPose.substr(firstPose.find(' ', 2)))},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        KeyframeAnimation anim;
        // The target differs from the good snapshot on purpose: a partly applied read would show
        // as 2 poses or 6 frames, where 3 poses and 20 frames (10 forward for the last key at 9,
        // doubled by the way back) must remain.
        makeKeyed(anim, {0, 2, 9}, true);
        EXPECT_FALSE(AnimationSnapshot::read(anim, bytesOf(c.text)));
        EXPECT_EQ(anim.mode(), AnimationMode::Keyframed);
        EXPECT_EQ(anim.poses().size(), 3);
        EXPECT_EQ(anim.totalFrames(), 20);
    }
    KeyframeAnimation anim;
    // The undamaged text is accepted, which shows that the refusals above come from the damage.
    EXPECT_TRUE(AnimationSnapshot::read(anim, bytesOf(good)));
}

}  // namespace
}  // namespace kinemor
