/*
 * Checks how an animation plays, takes edits and hands out its content in its static, keyframed
 * and per-frame modes. The fixtures give each pose a root x equal to its frame number, so a wrong
 * key pair or a wrong interpolation shows up as a wrong number. Playback goes through evaluate,
 * which first advances the time and then fills in the pose; a check of frame n therefore sets the
 * time to n - 1. An edit stays pending after setEdit and shows in evaluated poses until commitEdit
 * writes it into the stored ones. Content snapshots share the pose list with the animation until
 * one of its poses is changed.
 */
#include "animation/KeyframeAnimation.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "animation/SkillConversion.h"
#include "skeleton/PoseLibrary.h"
#include "skeleton/Skeleton.h"
#include "support/KeyframeFixture.h"
#include "support/ScratchFolder.h"
#include "support/SkeletonFixture.h"

namespace kinemor {
namespace {

using fixture::makeKeyed;
using fixture::makePerFrame;
using fixture::markedPose;

// Builds a rotation about x from half the angle in radians, with w as the first component: 10
// degrees gives a half angle of about 0.0873, so w is about 0.996 and x about 0.087.
Quaternion turnX(float degrees) {
    const float half = degrees * 3.14159265f / 360.0f;
    return {std::cos(half), std::sin(half), 0.0f, 0.0f};
}

// Lists the times in slot order without sorting, so a key stored out of order stays visible to the
// caller. The const parameter means the poses are only read.
std::vector<int> keyTimes(const KeyframeAnimation& anim) {
    std::vector<int> times;
    for (int i = 0; i < anim.poses().size(); ++i)
        times.push_back(anim.poses().get(i)->time);
    return times;
}

// Gives the animation keys, a pending edit and the unsaved state first, so that the checks see
// reset clear them and not merely the values of a new object. The key cursor restarts at 1 because
// key 0 cannot be moved.
TEST(KeyframeAnimationTest, ResetLeavesAnEmptyStaticPose) {
    KeyframeAnimation anim;
    makeKeyed(anim, {0, 5, 9}, false);
    anim.setEdit(3, turnX(10), 5, 0, 0);
    anim.setSaved(false);
    anim.reset(1);
    EXPECT_EQ(anim.mode(), AnimationMode::Static);
    EXPECT_EQ(anim.poses().size(), 1);
    EXPECT_EQ(anim.totalFrames(), 0);
    EXPECT_EQ(anim.forwardFrames(), 0);
    EXPECT_EQ(anim.names().count(), 0);
    EXPECT_EQ(anim.editChannel(), kNoChannel);
    EXPECT_EQ(anim.keyCursor(), 1);
    EXPECT_TRUE(anim.saved());
    EXPECT_TRUE(anim.forward());
    EXPECT_FALSE(anim.restApplied());
}

TEST(KeyframeAnimationTest, NewAnimationFromLibraryPoses) {
    PoseLibrary library;
    library.addPose("A", markedPose(1.0f, 0), kAdult, false);
    library.addPose("B", markedPose(41.0f, 0), kAdult, false);

    // An end of -1 asks for forward-and-back play, any other value is the library index of the
    // pose to end on.
    struct Case {
        const char* what;
        int end;
        int frames;
        int forwardFrames;
        int totalFrames;
        std::vector<int> keys;
        std::vector<float> values;
        const char* endName;
    };
    // Forward and back halves the requested length: 41 / 2 gives 20 forward frames, 40 in total,
    // and both keys hold the start pose. One way adds a middle key halfway between the two poses:
    // (1 + 41) / 2 = 21. Too short a request is raised until the keys have a frame each, so 3
    // becomes 2 forward frames and a one-way 2 becomes 3.
    const std::vector<Case> cases = {
        {"forward and back", -1, 41, 20, 40, {0, 19}, {1.0f, 1.0f}, ""},
        {"one way", 1, 41, 41, 41, {0, 20, 40}, {1.0f, 21.0f, 41.0f}, "B"},
        // Shortest lengths still give keys on distinct frames.
        {"forward and back, 3 frames", -1, 3, 2, 4, {0, 1}, {1.0f, 1.0f}, ""},
        {"one way, 2 frames", 1, 2, 3, 3, {0, 1, 2}, {1.0f, 21.0f, 41.0f}, "B"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        KeyframeAnimation anim;
        anim.newAnimation(library, 0, c.end, c.frames);
        EXPECT_EQ(anim.mode(), AnimationMode::Keyframed);
        EXPECT_EQ(anim.forwardFrames(), c.forwardFrames);
        EXPECT_EQ(anim.totalFrames(), c.totalFrames);
        EXPECT_EQ(keyTimes(anim), c.keys);
        for (std::size_t i = 0; i < c.values.size() && i < c.keys.size(); ++i)
            EXPECT_FLOAT_EQ(anim.poses().get(static_cast<int>(i))->root.x, c.values[i]) << i;
        EXPECT_FALSE(anim.saved());
        EXPECT_FALSE(anim.hasFileName());
        EXPECT_FALSE(anim.restApplied());
        // The count is asserted before the entries are read by index. Slot 2 exists even without
        // an end pose and then holds an empty name.
        ASSERT_EQ(anim.names().count(), 3);
        EXPECT_EQ(anim.names().entry(0), std::string_view(""));
        EXPECT_EQ(anim.names().entry(1), std::string_view("A"));
        EXPECT_EQ(anim.names().entry(2), std::string_view(c.endName));
    }
}

TEST(KeyframeAnimationTest, StaticPoseStartsAsTheSkeletonsRestPose) {
    testing::ScratchFolder folder("rest");
    Skeleton skeleton;
    // loadFile reports success as an empty optional, and the comparisons below mean nothing
    // without a loaded skeleton, so a failure stops here.
    ASSERT_EQ(
        skeleton.loadFile(kAdult, fixture::writeHumanoidSkeleton(folder / "GameData", kAdult)),
        std::nullopt);
    Pose rest;
    skeleton.restPose(rest);

    KeyframeAnimation anim;
    anim.setSkeleton(&skeleton);
    // Starts from a pose unlike the rest pose, so an evaluate that left its output untouched would
    // fail the comparison.
    Pose shown = markedPose(5.0f, 0);
    EXPECT_TRUE(anim.evaluate(shown, nullptr, 1));
    EXPECT_TRUE(anim.restApplied());
    EXPECT_EQ(shown.root, rest.root);
    EXPECT_EQ(shown.joints, rest.joints);

    // Leaving an animation for a static pose starts from the rest pose as well.
    makeKeyed(anim, {0, 9}, false);
    // Without a given pose the slot already holds the rest joints, yet restApplied stays false;
    // passing a pose, as below, sets it.
    anim.setStaticPose(nullptr, std::nullopt);
    EXPECT_FALSE(anim.restApplied());
    EXPECT_EQ(anim.poses().get(0)->joints, rest.joints);
    // The mask marks the root alone, so root x comes from the given pose while the joints keep the
    // rest values.
    const Pose given = markedPose(3.0f, 0);
    makeKeyed(anim, {0, 9}, false);
    anim.setStaticPose(&given, std::string_view("01" + std::string(30, '0')));
    EXPECT_TRUE(anim.restApplied());
    EXPECT_FLOAT_EQ(anim.poses().get(0)->root.x, 3.0f);
    EXPECT_EQ(anim.poses().get(0)->joints, rest.joints);
}

// ---------------------------------------------------------------------------------------------
// Playback

// Plays `steps` steps of size `step` and records (time, wrapped, root x of the evaluated pose).
struct Frame {
    int time;
    bool wrapped;
    float value;
};
// Records the state after each step, so the first entry is the frame after the current one, not
// the current one. The pose is new in each round, so a value cannot carry over from the step
// before.
std::vector<Frame> play(KeyframeAnimation& anim, int steps, int step = 1) {
    std::vector<Frame> frames;
    for (int i = 0; i < steps; ++i) {
        Pose out;
        const bool wrapped = anim.evaluate(out, nullptr, step);
        frames.push_back({anim.time(), wrapped, out.root.x});
    }
    return frames;
}

// Both turning frames appear once, so a full cycle takes 18 steps although totalFrames is 20. The
// wrap is reported on the step that leaves frame 0 for frame 1, not on the one that reaches 0.
TEST(KeyframeAnimationTest, ForwardAndBackShowsEachTurningFrameOnce) {
    KeyframeAnimation anim;
    makeKeyed(anim, {0, 4, 9}, true);  // forwardFrames 10, totalFrames 20
    const auto frames = play(anim, 19);
    const std::vector<int> expected = {1, 2, 3, 4, 5, 6, 7, 8, 9, 8, 7, 6, 5, 4, 3, 2, 1, 0, 1};
    ASSERT_EQ(frames.size(), expected.size());
    for (std::size_t i = 0; i < frames.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(frames[i].time, expected[i]);
        EXPECT_EQ(frames[i].wrapped, i == frames.size() - 1);
        // The keys carry their frame number, so a correctly tracked key pair yields the time.
        EXPECT_FLOAT_EQ(frames[i].value, static_cast<float>(expected[i]));
    }
}

// Ten frames, 0 to 9, take ten steps to come round, and here the wrap is reported on the step that
// arrives at frame 0.
TEST(KeyframeAnimationTest, OneWayWrapsToFrameZeroAfterTheLastFrame) {
    KeyframeAnimation anim;
    makeKeyed(anim, {0, 3, 9}, false);
    const auto frames = play(anim, 10);
    for (int i = 0; i < 9; ++i) {
        EXPECT_EQ(frames[i].time, i + 1);
        EXPECT_FALSE(frames[i].wrapped);
        EXPECT_FLOAT_EQ(frames[i].value, static_cast<float>(i + 1));
    }
    EXPECT_EQ(frames[9].time, 0);
    EXPECT_TRUE(frames[9].wrapped);
    EXPECT_FLOAT_EQ(frames[9].value, 0.0f);
}

TEST(KeyframeAnimationTest, PerFramePlaybackWithLargerSteps) {
    KeyframeAnimation anim;
    makePerFrame(anim, 10);
    // From 8 a step of 4 would reach 12 in a run of 10 frames. The wrap goes to frame 0 and drops
    // the excess; it does not carry on at 12 - 10 = 2.
    const auto frames = play(anim, 3, 4);
    EXPECT_EQ(frames[0].time, 4);
    EXPECT_FLOAT_EQ(frames[0].value, 4.0f);
    EXPECT_EQ(frames[1].time, 8);
    EXPECT_EQ(frames[2].time, 0);
    EXPECT_TRUE(frames[2].wrapped);
}

// A keyframe file may state a length up to the largest int; time near that end must wrap or turn
// like anywhere else instead of running past the int range.
TEST(KeyframeAnimationTest, PlaybackAtTheLargestLengthWrapsAndTurns) {
    // With the last key here the length is INT32_MAX itself, the largest the int can hold.
    constexpr int kLast = INT32_MAX - 1;
    KeyframeAnimation oneWay;
    makeKeyed(oneWay, {0, kLast}, false);
    oneWay.setTime(kLast - 1);
    // The first step starts two below INT32_MAX, so adding 4 directly would overflow. It has to
    // come out as a wrap to 0, and the next step then moves on normally to 4.
    auto frames = play(oneWay, 2, 4);
    EXPECT_EQ(frames[0].time, 0);
    EXPECT_TRUE(frames[0].wrapped);
    EXPECT_EQ(frames[1].time, 4);

    // Backwards the lowest int is as far as time goes, and playback turns forward again.
    KeyframeAnimation bounce;
    makeKeyed(bounce, {0, 9}, true);
    // Nine steps reach the turning frame 9 and the tenth goes back to 8, which leaves the
    // direction backward for the check that follows.
    play(bounce, 10);
    ASSERT_FALSE(bounce.forward());
    // One above the lowest int, so subtracting the step of 4 would overflow. The turn lands on
    // frame 1, as it does after frame 0 in ordinary play, whatever the step.
    bounce.setTime(INT32_MIN + 1);
    frames = play(bounce, 1, 4);
    EXPECT_EQ(frames[0].time, 1);
    EXPECT_TRUE(frames[0].wrapped);
}

TEST(KeyframeAnimationTest, RestartGoesBackToTheFirstFrame) {
    KeyframeAnimation anim;
    makeKeyed(anim, {0, 4, 9}, true);
    // Twelve steps are nine up to frame 9 and three back to frame 6, so time, key and direction
    // all differ from what restart must set.
    play(anim, 12);
    EXPECT_FALSE(anim.forward());
    anim.restart();
    EXPECT_EQ(anim.time(), 0);
    EXPECT_EQ(anim.key(), 0);
    EXPECT_TRUE(anim.forward());
}

// advance looks at the other animation: when that one stands at frame 0, has the same total length
// and is not static, this one jumps to frame 0 and plays forward too.
TEST(KeyframeAnimationTest, TwoCharactersOfTheSameLengthStayInStep) {
    KeyframeAnimation mine;
    KeyframeAnimation other;
    makeKeyed(mine, {0, 4, 9}, true);
    makeKeyed(other, {0, 9}, true);
    // Thirteen steps leave it at frame 5 going backward. An ordinary step would give 4, so the 0
    // expected below can come only from following the other one.
    play(mine, 13);  // on the way back
    ASSERT_FALSE(mine.forward());
    other.setTime(0);
    mine.advance(&other, 1);
    EXPECT_EQ(mine.time(), 0);
    EXPECT_EQ(mine.key(), 0);
    EXPECT_TRUE(mine.forward());

    // Not when the other one is elsewhere, has another length or shows a static pose.
    struct Case {
        const char* what;
        int otherTime;
        bool otherBounce;
        bool otherStatic;
    };
    // Each case breaks one of the conditions for following and keeps the others. One-way play of
    // the same keys has 10 frames in total where forward and back has 20, which makes the lengths
    // differ.
    for (const Case& c : {Case{"elsewhere", 3, true, false}, Case{"other length", 0, false, false},
                          Case{"static", 0, true, true}}) {
        SCOPED_TRACE(c.what);
        makeKeyed(mine, {0, 4, 9}, true);
        play(mine, 5);
        makeKeyed(other, {0, 9}, c.otherBounce);
        if (c.otherStatic)
            other.setMode(AnimationMode::Static);
        other.setTime(c.otherTime);
        mine.advance(&other, 1);
        // Five steps and one more: it advanced on its own instead of jumping to 0.
        EXPECT_EQ(mine.time(), 6);
    }
}

// Off the edited frame the weight is 0.8 times the linear fade, and on that frame it jumps to 1.
// With keys the fade spans the gap to the neighbouring keys; with one pose per frame it spans the
// two ramps passed to setEdit.
TEST(KeyframeAnimationTest, BlendWeightFollowsTheEditedKeyAndRamps) {
    KeyframeAnimation anim;
    makeKeyed(anim, {0, 10, 20}, false);
    anim.setEdit(0, turnX(5), 10, 0, 0);
    EXPECT_EQ(anim.selectedKey(), 1);
    std::vector<float> weights;
    for (int t = 1; t <= 20; ++t) {
        anim.advance(nullptr, 1);
        // The loop starts at frame 1, so index i holds the weight of frame i + 1.
        weights.push_back(anim.blendWeight());
    }
    EXPECT_FLOAT_EQ(weights[4], 0.8f * 5 / 10);   // frame 5, rising towards the key
    EXPECT_FLOAT_EQ(weights[9], 1.0f);            // frame 10
    EXPECT_FLOAT_EQ(weights[14], 0.8f * 5 / 10);  // frame 15, falling after it

    KeyframeAnimation frames;
    makePerFrame(frames, 30);
    // The ramp before frame 20 is four frames long and the one after it two. Frame 18 is halfway
    // up, 0.8 * 2 / 4 = 0.4, frame 21 is halfway down, and frame 22 has reached 0.
    frames.setEdit(-2, {0, 1, 0, 0}, 20, 4, 2);
    frames.setTime(18);
    EXPECT_FLOAT_EQ(frames.blendWeight(), 0.8f * 2 / 4);
    frames.setTime(21);
    EXPECT_FLOAT_EQ(frames.blendWeight(), 0.8f * 1 / 2);
    frames.setTime(22);
    EXPECT_FLOAT_EQ(frames.blendWeight(), 0.0f);

    KeyframeAnimation still;
    EXPECT_FLOAT_EQ(still.blendWeight(), 0.0f);
}

// ---------------------------------------------------------------------------------------------
// Pending edit

TEST(KeyframeAnimationTest, StaticEditPreviewsAndCommits) {
    KeyframeAnimation anim;
    anim.setStaticPose(nullptr, std::nullopt);
    *anim.poses().get(0) = markedPose(1.0f, 0);
    anim.setRestApplied(true);
    const Quaternion delta = turnX(10);
    anim.setEdit(3, delta, 0, 0, 0);

    Pose shown;
    EXPECT_TRUE(anim.evaluate(shown, nullptr, 1));
    // The joint held the identity, so the edited rotation is the delta itself, up to rounding.
    EXPECT_NEAR(shown.joints[3].x, delta.x, 1e-6);
    EXPECT_NEAR(shown.joints[3].w, delta.w, 1e-6);
    EXPECT_FLOAT_EQ(anim.poses().get(0)->joints[3].x, 0.0f);  // preview only
    EXPECT_TRUE(anim.saved());

    // The result is false because a stored pose changed; an edit that turns nothing returns true,
    // as checked below.
    EXPECT_FALSE(anim.commitEdit());
    EXPECT_NEAR(anim.poses().get(0)->joints[3].x, delta.x, 1e-6);
    EXPECT_FALSE(anim.saved());
    EXPECT_EQ(anim.editChannel(), kNoChannel);

    // An edit that changes nothing keeps the saved state.
    anim.setSaved(true);
    anim.setEdit(3, Quaternion::identity(), 0, 0, 0);
    EXPECT_TRUE(anim.commitEdit());
    EXPECT_TRUE(anim.saved());
}

// The weight climbs by a quarter a frame from 0 at frame 16 to 1 at frame 20. The ramp after the
// frame is 0, so frame 21 gets nothing.
TEST(KeyframeAnimationTest, PerFrameEditFadesInOverItsRamp) {
    KeyframeAnimation anim;
    makePerFrame(anim, 30);
    anim.setEdit(kRootChannel, {0.0f, 1.0f, 0.0f, 0.0f}, 20, 4, 0);

    // Preview: the root x of frame i is i plus the weighted offset.
    const std::vector<std::pair<int, float>> expected = {{16, 0.0f},  {17, 0.25f}, {18, 0.5f},
                                                         {19, 0.75f}, {20, 1.0f},  {21, 0.0f}};
    for (auto [frame, weight] : expected) {
        SCOPED_TRACE(frame);
        // One frame early, because evaluate advances before it builds the pose.
        anim.setTime(frame - 1);
        Pose out;
        anim.evaluate(out, nullptr, 1);
        EXPECT_FLOAT_EQ(out.root.x, static_cast<float>(frame) + weight);
    }

    // Set to saved first, so that the unsaved state checked afterwards must come from the commit.
    anim.setSaved(true);
    anim.commitEdit();
    // The stored poses must match what the preview showed, frame by frame.
    for (auto [frame, weight] : expected)
        EXPECT_FLOAT_EQ(anim.poses().get(frame)->root.x, static_cast<float>(frame) + weight)
            << frame;
    EXPECT_FALSE(anim.saved());
    EXPECT_EQ(anim.editChannel(), kNoChannel);

    // Without a ramp the edited frame still shows the whole edit.
    anim.setEdit(kRootChannel, {0.0f, 1.0f, 0.0f, 0.0f}, 20, 0, 0);
    anim.setTime(19);
    Pose out;
    anim.evaluate(out, nullptr, 1);
    // Frame 20 holds 20 plus the 1 committed above, and the pending edit adds another 1.
    EXPECT_FLOAT_EQ(out.root.x, 22.0f);
}

TEST(KeyframeAnimationTest, PerFrameEditFadesOutOverItsPostRamp) {
    // Two frames of Pre and four of Post around frame 20: the fade-out must use its own ramp.
    KeyframeAnimation anim;
    makePerFrame(anim, 30);
    anim.setEdit(kRootChannel, {0.0f, 1.0f, 0.0f, 0.0f}, 20, 2, 4);
    // The share of the edit applied to the pose and the value blendWeight reports are separate
    // numbers, so a row holds both.
    struct Row {
        int frame;
        float weight;  // of the edit at that frame
        float fade;    // blendWeight while showing that frame
    };
    // Frame 21 is one of four frames past the edit: the pose gets 1 - 1/4 = 0.75 of it and
    // blendWeight reports 0.8 * 0.75 = 0.6. If the ramp of 2 before the edit were used here as
    // well, the pose would get 0.5.
    const std::vector<Row> rows = {{18, 0.0f, 0.0f},  {19, 0.5f, 0.4f}, {20, 1.0f, 1.0f},
                                   {21, 0.75f, 0.6f}, {22, 0.5f, 0.4f}, {23, 0.25f, 0.2f},
                                   {24, 0.0f, 0.0f},  {25, 0.0f, 0.0f}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.frame);
        anim.setTime(row.frame - 1);
        Pose out;
        anim.evaluate(out, nullptr, 1);
        EXPECT_FLOAT_EQ(out.root.x, static_cast<float>(row.frame) + row.weight);
        EXPECT_FLOAT_EQ(anim.blendWeight(), row.fade);
    }

    anim.setSaved(true);
    anim.commitEdit();
    for (const Row& row : rows)
        EXPECT_FLOAT_EQ(anim.poses().get(row.frame)->root.x,
                        static_cast<float>(row.frame) + row.weight)
            << row.frame;
    EXPECT_FALSE(anim.saved());
}

TEST(KeyframeAnimationTest, PerFrameCommitSkipsFramesOutsideTheAnimation) {
    KeyframeAnimation anim;
    makePerFrame(anim, 5);
    // The ramps reach from frame -999999 to frame 2000000001 while the animation has frames 0 to
    // 4, so the commit has to limit its range to the stored poses.
    anim.setEdit(kRootChannel, {0.0f, 1.0f, 0.0f, 0.0f}, 1, 1000000, 2000000000);
    anim.commitEdit();
    // Frame 0 is one step into a ramp of a million frames, so it gets all but a millionth of the
    // offset.
    EXPECT_FLOAT_EQ(anim.poses().get(0)->root.x, 0.0f + (1.0f - 1.0f / 1000000.0f));
    EXPECT_FLOAT_EQ(anim.poses().get(1)->root.x, 2.0f);
    EXPECT_EQ(anim.poses().size(), 5);
}

TEST(KeyframeAnimationTest, KeyframedEditAddressesTheKeyAtItsFrame) {
    KeyframeAnimation anim;
    makeKeyed(anim, {0, 10, 20}, false);
    // For a translation channel the last three numbers are the x, y and z offsets and the first
    // one is not used, so this moves the pelvis by 4 along z.
    anim.setEdit(kPelvisChannel, {0.0f, 0.0f, 0.0f, 4.0f}, 10, 0, 0);
    EXPECT_EQ(anim.selectedKey(), 1);

    // The preview bends the neighbouring frames too: frame 5 is halfway to the edited key.
    anim.setTime(4);
    Pose out;
    anim.evaluate(out, nullptr, 1);
    EXPECT_FLOAT_EQ(out.pelvis.z, 2.0f);
    // After the edited key it fades out towards the next key.
    for (const auto& [frame, z] :
         std::vector<std::pair<int, float>>{{12, 3.2f}, {15, 2.0f}, {19, 0.4f}}) {
        // The offset falls from 4 at frame 10 to 0 at frame 20: at frame 12 it is 4 * 8 / 10 = 3.2
        // and at frame 19 it is 0.4.
        SCOPED_TRACE(frame);
        // Puts the key position reached in the previous round back to key 0, so the keys around
        // the new time are looked up from the start.
        anim.restart();
        anim.setTime(frame - 1);
        anim.evaluate(out, nullptr, 1);
        EXPECT_NEAR(out.pelvis.z, z, 1e-5);
    }

    anim.commitEdit();
    EXPECT_FLOAT_EQ(anim.poses().get(1)->pelvis.z, 4.0f);
    // The preview bent the frames next to the key, but the commit writes the edited key alone and
    // the neighbours keep their own values.
    EXPECT_FLOAT_EQ(anim.poses().get(0)->pelvis.z, 0.0f);
    EXPECT_FALSE(anim.saved());

    // A frame without a key addresses key 0.
    anim.setEdit(kPelvisChannel, {0.0f, 0.0f, 0.0f, 1.0f}, 7, 0, 0);
    EXPECT_EQ(anim.selectedKey(), 0);
}

TEST(KeyframeAnimationTest, CurrentPoseFollowsTheMode) {
    KeyframeAnimation anim;
    makeKeyed(anim, {0, 10, 20}, false);
    // With no channel the call only chooses the frame that currentPose reads; there is nothing to
    // preview or commit.
    anim.setEdit(kNoChannel, {}, 20, 0, 0);
    anim.setSaved(false);
    Pose p;
    anim.currentPose(p);
    EXPECT_EQ(p.time, 20);
    EXPECT_FALSE(anim.saved());

    makePerFrame(anim, 10);
    anim.setEdit(kNoChannel, {}, 7, 0, 0);
    anim.currentPose(p);
    EXPECT_EQ(p.time, 7);
    // Frame 70 lies outside the ten poses, and currentPose falls back to pose 0.
    anim.setEdit(kNoChannel, {}, 70, 0, 0);
    anim.currentPose(p);
    EXPECT_EQ(p.time, 0);

    // In static mode the pose is being stored, so the animation counts as saved.
    anim.setStaticPose(nullptr, std::nullopt);
    anim.setSaved(false);
    anim.currentPose(p);
    EXPECT_TRUE(anim.saved());
}

// Character 0 of the mask is not a channel: the root is at 1, the pelvis at 2 and joint j at 3 +
// j.
TEST(KeyframeAnimationTest, StaticPoseThroughASubsetMaskCopiesOnlyMarkedChannels) {
    KeyframeAnimation anim;
    makeKeyed(anim, {0, 10}, false);
    anim.setStaticPose(nullptr, std::nullopt);
    EXPECT_EQ(anim.mode(), AnimationMode::Static);
    EXPECT_EQ(anim.poses().size(), 1);
    *anim.poses().get(0) = markedPose(1.0f, 0);

    // Root, pelvis and time of the source all differ from the slot, so a channel copied without
    // its mark would be noticed.
    Pose source = markedPose(9.0f, 33);
    source.joints[0] = turnX(20);
    source.joints[1] = turnX(30);
    // Body digit, root on, pelvis off, joint 0 on, joint 1 off.
    const std::string mask = "0101" + std::string(28, '0');
    anim.setStaticPose(&source, mask);
    const Pose& slot = *anim.poses().get(0);
    EXPECT_FLOAT_EQ(slot.root.x, 9.0f);
    // Still the negated root x of the pose written before, since the mask leaves the pelvis out.
    EXPECT_FLOAT_EQ(slot.pelvis.y, -1.0f);
    EXPECT_EQ(slot.joints[0], source.joints[0]);
    EXPECT_EQ(slot.joints[1], Quaternion::identity());
    // A masked copy leaves the slot's own time alone; the source's 33 is not taken over.
    EXPECT_EQ(slot.time, 0);

    // A short mask reaches no channel past its end.
    anim.setStaticPose(&source, std::string_view("01"));
    EXPECT_FLOAT_EQ(anim.poses().get(0)->pelvis.y, -1.0f);

    anim.setStaticPose(&source, std::nullopt);
    EXPECT_EQ(*anim.poses().get(0), source);
}

// ---------------------------------------------------------------------------------------------
// Keyframe editing

TEST(KeyframeAnimationTest, AddKeyframeInsertsInTimeOrderOrReusesAKey) {
    KeyframeAnimation anim;
    makeKeyed(anim, {0, 10, 20}, false);
    // Frame 0 and frame 21, one past the last frame, are both refused, and a refused call must
    // leave the saved state alone.
    anim.addKeyframe(0, nullptr, std::nullopt);
    anim.addKeyframe(21, nullptr, std::nullopt);
    EXPECT_EQ(keyTimes(anim), (std::vector<int>{0, 10, 20}));
    EXPECT_TRUE(anim.saved());

    anim.addKeyframe(5, nullptr, std::nullopt);
    EXPECT_EQ(keyTimes(anim), (std::vector<int>{0, 5, 10, 20}));
    EXPECT_FLOAT_EQ(anim.poses().get(1)->root.x, 5.0f);  // between its neighbours
    EXPECT_FLOAT_EQ(anim.poses().get(2)->root.x, 10.0f);
    EXPECT_FALSE(anim.saved());

    // The pose brings its own time, 1234, which must be replaced by the requested frame 15;
    // otherwise the key order would break.
    Pose given = markedPose(99.0f, 1234);
    anim.addKeyframe(15, &given, std::nullopt);
    EXPECT_EQ(keyTimes(anim), (std::vector<int>{0, 5, 10, 15, 20}));
    EXPECT_FLOAT_EQ(anim.poses().get(3)->root.x, 99.0f);

    // The same frame again reuses the key.
    anim.addKeyframe(15, nullptr, std::nullopt);
    EXPECT_EQ(anim.poses().size(), 5);
    // Reusing a key without a pose overwrites it with the interpolation of its neighbours: the 99
    // is gone and 15, halfway between 10 and 20, takes its place.
    EXPECT_FLOAT_EQ(anim.poses().get(3)->root.x, 15.0f);
}

// The playing key and the edited key are held as slot numbers. An insertion below them shifts the
// slots, so both numbers must go up by one to mean the same keys.
TEST(KeyframeAnimationTest, AddKeyframeBeforeThePlayingAndEditedKeysFindsThemAgain) {
    KeyframeAnimation anim;
    makeKeyed(anim, {0, 10, 20}, true);
    anim.setEdit(kPelvisChannel, {0.0f, 0.0f, 0.0f, 4.0f}, 10, 0, 0);
    // Played to the far end and back to frame 18, between the keys at 10 and 20.
    Pose out;
    anim.setTime(20);
    anim.evaluate(out, nullptr, 1);
    anim.evaluate(out, nullptr, 1);
    ASSERT_FALSE(anim.forward());
    ASSERT_EQ(anim.time(), 18);
    // key() is the lower key of the pair around the current time even when playing backward: at
    // frame 18 that is the one at 10, in slot 1.
    ASSERT_EQ(anim.key(), 1);
    ASSERT_EQ(anim.selectedKey(), 1);

    anim.addKeyframe(5, nullptr, std::nullopt);
    ASSERT_EQ(keyTimes(anim), (std::vector<int>{0, 5, 10, 20}));
    EXPECT_EQ(anim.key(), 2);
    EXPECT_EQ(anim.selectedKey(), 2);

    // Playback goes on between the keys at 10 and 20; the fade still peaks at the edited key.
    anim.evaluate(out, nullptr, 1);
    // Had the slot number stayed at 1, the pose would be mixed from the keys at 5 and 10 and not
    // give 17.
    EXPECT_FLOAT_EQ(out.root.x, 17.0f);
    anim.setTime(15);
    EXPECT_FLOAT_EQ(anim.blendWeight(), 0.8f * 5 / 10);

    // The pending edit lands on the key it was made for.
    anim.commitEdit();
    EXPECT_FLOAT_EQ(anim.poses().get(2)->pelvis.z, 4.0f);
    // The new key at 5 was interpolated from the stored poses. Had the pending edit been included,
    // its pelvis z would be 2, half of 4.
    EXPECT_FLOAT_EQ(anim.poses().get(1)->pelvis.z, 0.0f);

    // A key added after both leaves them where they were.
    anim.setEdit(kPelvisChannel, {0.0f, 0.0f, 0.0f, 1.0f}, 5, 0, 0);
    anim.restart();
    anim.setTime(6);
    anim.evaluate(out, nullptr, 1);
    ASSERT_EQ(anim.key(), 1);
    anim.addKeyframe(15, nullptr, std::nullopt);
    EXPECT_EQ(anim.key(), 1);
    EXPECT_EQ(anim.selectedKey(), 1);
}

// The new key goes behind slot 0 even when its time is lower than the first key's, so the first
// key keeps its slot and the list is then out of time order.
TEST(KeyframeAnimationTest, AddKeyframeBeforeAMisplacedFirstKeyStaysBehindIt) {
    KeyframeAnimation anim;
    makeKeyed(anim, {4, 6, 9}, false);  // as a hand-edited file may leave it
    anim.addKeyframe(2, nullptr, std::nullopt);
    EXPECT_EQ(keyTimes(anim), (std::vector<int>{4, 2, 6, 9}));
}

TEST(KeyframeAnimationTest, MaskedPoseOnAnExistingKeyKeepsItsOtherChannels) {
    KeyframeAnimation anim;
    makeKeyed(anim, {0, 10, 20}, false);
    Pose own = markedPose(50.0f, 10);
    own.joints[5] = turnX(40);
    *anim.poses().get(1) = own;

    Pose given = markedPose(-7.0f, 0);
    const std::string rootOnly = "01" + std::string(30, '0');
    anim.addKeyframe(10, &given, rootOnly);
    const Pose& key = *anim.poses().get(1);
    EXPECT_FLOAT_EQ(key.root.x, -7.0f);
    // The key's own value survives; an interpolation between the neighbours would have replaced
    // the -50.
    EXPECT_FLOAT_EQ(key.pelvis.y, -50.0f);
    EXPECT_EQ(key.joints[5], own.joints[5]);
    // The key keeps its frame although the given pose says 0.
    EXPECT_EQ(key.time, 10);

    // A new key with a mask starts from the interpolation.
    anim.addKeyframe(15, &given, rootOnly);
    EXPECT_FLOAT_EQ(anim.poses().get(2)->root.x, -7.0f);
    EXPECT_FLOAT_EQ(anim.poses().get(2)->pelvis.y, -35.0f);  // halfway between -50 and -20
}

TEST(KeyframeAnimationTest, MoveKeyframe) {
    KeyframeAnimation anim;
    makeKeyed(anim, {0, 10, 20}, false);
    anim.moveKeyframe(20, 25);  // last key of one-way play stays
    anim.moveKeyframe(10, 20);  // not before the next key
    anim.moveKeyframe(10, 0);   // not after the previous key
    anim.moveKeyframe(7, 8);    // no key there
    EXPECT_EQ(keyTimes(anim), (std::vector<int>{0, 10, 20}));
    EXPECT_TRUE(anim.saved());

    // Moves playback to frame 3, so that the 0 checked below shows that moving a key rewinds it.
    play(anim, 3);
    anim.moveKeyframe(10, 12);
    EXPECT_EQ(keyTimes(anim), (std::vector<int>{0, 12, 20}));
    EXPECT_EQ(anim.time(), 0);
    EXPECT_FALSE(anim.saved());

    makeKeyed(anim, {0, 10, 19}, true);
    // In forward-and-back play the last key is the turning point and may move. The length follows
    // it: frame 30 makes 31 forward frames and twice that in total.
    anim.moveKeyframe(19, 30);
    EXPECT_EQ(keyTimes(anim), (std::vector<int>{0, 10, 30}));
    EXPECT_EQ(anim.forwardFrames(), 31);
    EXPECT_EQ(anim.totalFrames(), 62);
}

TEST(KeyframeAnimationTest, ScaleTime) {
    KeyframeAnimation anim;
    makeKeyed(anim, {0, 10, 20, 30, 40}, false);
    anim.scaleTime(3);  // below the minimum: one frame per key
    EXPECT_EQ(anim.forwardFrames(), 5);
    EXPECT_EQ(anim.totalFrames(), 5);
    EXPECT_EQ(keyTimes(anim), (std::vector<int>{0, 1, 2, 3, 4}));
    EXPECT_FALSE(anim.saved());

    makeKeyed(anim, {0, 10, 20}, false);
    // 42 over the old 21 frames doubles the key at 10 to 20. The last key is not scaled to 40 but
    // set to the new last frame, 41.
    anim.scaleTime(42);
    EXPECT_EQ(keyTimes(anim), (std::vector<int>{0, 20, 41}));
    EXPECT_EQ(anim.forwardFrames(), 42);

    // A ratio that is not exact in single precision still lands on whole frames: 14 / 20
    // scales the key at 10 to 7, not 6.
    makeKeyed(anim, {0, 10, 19}, false);
    anim.scaleTime(14);
    EXPECT_EQ(keyTimes(anim), (std::vector<int>{0, 7, 13}));

    makeKeyed(anim, {0, 10, 19}, true);  // totalFrames 40
    // For forward-and-back play the argument is the total length, so 20 leaves ten frames each way
    // and the ratio is 20 / 40: the key at 10 moves to 5.
    anim.scaleTime(20);
    EXPECT_EQ(anim.forwardFrames(), 10);
    EXPECT_EQ(anim.totalFrames(), 20);
    EXPECT_EQ(keyTimes(anim), (std::vector<int>{0, 5, 9}));
    // Three keys need a frame each in both directions, so the minimum is 2 * 3 here, against 3 for
    // the same number of keys played one way.
    EXPECT_EQ(anim.minimumLength(), 6);

    // Absurd lengths keep the keys in order and the lengths positive.
    anim.scaleTime(2147483647);
    auto times = keyTimes(anim);
    // These check relations instead of exact frames: whatever length is settled on, the keys must
    // stay strictly ascending and the last one must sit on the last frame.
    EXPECT_LT(times[0], times[1]);
    EXPECT_LT(times[1], times[2]);
    EXPECT_EQ(times[2], anim.forwardFrames() - 1);
    EXPECT_GT(anim.totalFrames(), 0);
}

// Every edit that sets the length keeps it within what a conversion to one pose per frame
// accepts, however far it is asked to go.
TEST(KeyframeAnimationTest, EditsKeepTheLengthWithinWhatConversionAccepts) {
    PoseLibrary library;
    library.addPose("A", markedPose(1.0f, 0), kAdult, false);
    struct Case {
        const char* what;
        // Each edit sets up its own animation first, so the cases do not depend on their order.
        std::function<void(KeyframeAnimation&)> edit;
        int forwardFrames;
        int totalFrames;
    };
    // A move past the limit is refused and the old length stays, while scaling and creating are
    // cut down to the longest length. Turning at frame 49999 gives 2 * 50000 = 100000 frames and
    // is accepted; at 50000 it would be 100002. A new forward-and-back run halves the cut length,
    // 99999 / 2 = 49999, and ends at 99998.
    const std::vector<Case> cases = {
        {"turning key moved to the last frame allowed",
         [](KeyframeAnimation& a) {
             makeKeyed(a, {0, 10, 19}, true);
             a.moveKeyframe(19, 49999);
         },
         50000, 100000},
        {"turning key moved one frame further",
         [](KeyframeAnimation& a) {
             makeKeyed(a, {0, 10, 19}, true);
             a.moveKeyframe(19, 50000);
         },
         20, 40},
        {"turning key moved to frame 99999",
         [](KeyframeAnimation& a) {
             makeKeyed(a, {0, 10, 19}, true);
             a.moveKeyframe(19, 99999);
         },
         20, 40},
        {"one-way run scaled past the longest",
         [](KeyframeAnimation& a) {
             makeKeyed(a, {0, 10, 19}, false);
             a.scaleTime(2000000000);
         },
         99999, 99999},
        {"forward-and-back run scaled past the longest",
         [](KeyframeAnimation& a) {
             makeKeyed(a, {0, 10, 19}, true);
             a.scaleTime(2000000000);
         },
         50000, 100000},
        {"new one-way animation past the longest",
         [&](KeyframeAnimation& a) { a.newAnimation(library, 0, 0, 2000000000); }, 99999, 99999},
        {"new forward-and-back animation past the longest",
         [&](KeyframeAnimation& a) { a.newAnimation(library, 0, -1, 2000000000); }, 49999, 99998},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        KeyframeAnimation anim;
        c.edit(anim);
        EXPECT_EQ(anim.forwardFrames(), c.forwardFrames);
        EXPECT_EQ(anim.totalFrames(), c.totalFrames);
        // Runs the real conversion, where an empty optional means success, so the limits used by
        // the edits and by the conversion cannot drift apart unnoticed.
        EXPECT_EQ(convertToPerFrame(anim), std::nullopt);
        EXPECT_LE(anim.poses().size(), kMaxConvertedFrames);
    }
}

// Passing true starts the listing over and false goes on to the next key, with -1 at the end. Key
// 0 is not listed, nor is the last key of one-way play, so two keys played one way give nothing.
TEST(KeyframeAnimationTest, NextKeyTimeListsTheMovableKeys) {
    KeyframeAnimation anim;
    makeKeyed(anim, {0, 20}, false);
    EXPECT_EQ(anim.nextKeyTime(true), -1);

    makeKeyed(anim, {0, 5, 20}, false);
    EXPECT_EQ(anim.nextKeyTime(true), 5);
    EXPECT_EQ(anim.nextKeyTime(false), -1);
    EXPECT_EQ(anim.minimumLength(), 3);

    makeKeyed(anim, {0, 5, 19}, true);
    EXPECT_EQ(anim.nextKeyTime(true), 5);
    EXPECT_EQ(anim.nextKeyTime(false), 19);
    EXPECT_EQ(anim.nextKeyTime(false), -1);
    // Starting over works after the end was reached, so the cursor is not stuck there.
    EXPECT_EQ(anim.nextKeyTime(true), 5);

    makePerFrame(anim, 10);
    EXPECT_EQ(anim.nextKeyTime(true), -1);
}

TEST(KeyframeAnimationTest, ComponentAddressesOneFloat) {
    KeyframeAnimation anim;
    makePerFrame(anim, 4);
    // Asserted first because the next line reads through the pointer.
    ASSERT_NE(anim.component(0, 0, 3), nullptr);
    EXPECT_FLOAT_EQ(*anim.component(0, 0, 3), 3.0f);
    EXPECT_EQ(anim.component(0, 0, 4), nullptr);
    EXPECT_EQ(anim.component(0, 0, -1), nullptr);
    EXPECT_EQ(anim.component(3, 29, 0), nullptr);

    makeKeyed(anim, {0, 9}, false);
    EXPECT_FLOAT_EQ(*anim.component(0, 0, 9), 0.0f);  // slot 0 outside per-frame mode
    // With no poses at all there is no slot 0 to fall back on, so the result is null.
    anim.reset(0);
    EXPECT_EQ(anim.component(0, 0, 0), nullptr);
}

TEST(KeyframeAnimationTest, NamesKeepFilePathsWhole) {
    KeyframeAnimation anim;
    makeKeyed(anim, {0, 9}, false);
    EXPECT_FALSE(anim.hasFileName());
    const std::string path = "/home/user/" + std::string(200, 'd') + "/walk.kfd";
    anim.names().addPath(path);
    EXPECT_TRUE(anim.hasFileName());
    EXPECT_EQ(anim.currentFileName(), std::string_view(path));

    // Pose and skill names keep their 126-character limit.
    anim.names().add(std::string(127, 'p'));
    // The path went into slot 3, so this name is in slot 4. At 127 characters it is one over the
    // limit, and a fixed text is stored in its place rather than a cut-off name.
    EXPECT_EQ(anim.names().entry(4), std::string_view("too long"));
    EXPECT_EQ(anim.names().name(99), "unknown");

    makePerFrame(anim, 3);
    anim.names().add("skill");
    // The mode decides as well: a per-frame animation reports no file name although a name was
    // just added.
    EXPECT_FALSE(anim.hasFileName());
}

TEST(KeyframeAnimationTest, SkillPartListsHoldAtMost99Entries) {
    KeyframeAnimation anim;
    std::vector<int> many(120);
    for (int i = 0; i < 120; ++i)
        many[static_cast<std::size_t>(i)] = i;
    // The first 99 entries, 0 to 98, are kept and the false result tells the caller that the rest
    // was dropped.
    EXPECT_FALSE(anim.setRotatedParts(many));
    EXPECT_EQ(anim.rotatedCount(), 99);
    EXPECT_EQ(anim.rotatedParts().back(), 98);
    EXPECT_TRUE(anim.setTranslatedParts(std::vector<int>{0, 1}));
    EXPECT_EQ(anim.translatedParts().size(), 2u);
    anim.reset(1);
    EXPECT_EQ(anim.rotatedCount(), 0);
}

}  // namespace
}  // namespace kinemor

namespace kinemor {
namespace {

TEST(KeyframeAnimationTest, RestoredContentPlaysOnFromTheTimeReached) {
    struct Case {
        const char* what;
        // An initializer_list does not own its numbers. They live as long as the array of cases
        // below because that array is initialised directly; in a std::vector of cases, as used
        // elsewhere here, the lists would outlive their numbers.
        std::initializer_list<int> restoredKeys;
        int nextTime;
        float nextValue;
    };
    // Time 12 is kept in both cases. In the first the next step gives 13, mixed from the keys at 0
    // and 15; in the second it lies past the last frame, 9, so the next step wraps to 0.
    const Case cases[] = {
        // The cursor stood on the fourth key pair, which the restored keys do not have.
        {"fewer keys", {0, 15, 19}, 13, 13.0f},
        {"shorter: the next tick wraps", {0, 3, 9}, 0, 0.0f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        KeyframeAnimation snapshotSource;
        makeKeyed(snapshotSource, c.restoredKeys, false);
        const AnimationContent restored = snapshotSource.content();

        KeyframeAnimation anim;
        makeKeyed(anim, {0, 2, 4, 6, 19}, false);
        Pose out;
        for (int i = 0; i < 12; ++i)
            anim.evaluate(out, nullptr, 1);
        ASSERT_EQ(anim.time(), 12);
        anim.restoreContent(restored);
        EXPECT_EQ(anim.time(), 12);
        EXPECT_EQ(keyTimes(anim), std::vector<int>(c.restoredKeys));
        // Overwrites the last result, so an evaluate that failed to write the pose would be
        // noticed.
        out.root.x = -1.0f;
        anim.evaluate(out, nullptr, 1);
        EXPECT_EQ(anim.time(), c.nextTime);
        EXPECT_FLOAT_EQ(out.root.x, c.nextValue);
    }
}

TEST(KeyframeAnimationTest, ContentSnapshotIsIndependentOfTheAnimation) {
    KeyframeAnimation anim;
    makePerFrame(anim, 4);
    anim.setSaved(false);
    anim.addRotatedPart(5);
    const AnimationContent snapshot = anim.content();
    // Reset marks the animation saved and clears the part lists, so the unsaved state and the part
    // found after restoring must come from the snapshot.
    anim.reset(1);
    anim.poses().get(0)->root.x = 42.0f;
    // The snapshot keeps its own poses, names and part lists.
    EXPECT_EQ(snapshot.poses.size(), 4);
    EXPECT_EQ(snapshot.poses.get(3)->root.x, 3.0f);
    anim.restoreContent(snapshot);
    EXPECT_EQ(anim.mode(), AnimationMode::PerFrame);
    EXPECT_EQ(anim.totalFrames(), 4);
    EXPECT_FALSE(anim.saved());
    ASSERT_EQ(anim.rotatedParts().size(), 1u);
    EXPECT_EQ(anim.rotatedParts()[0], 5);
    EXPECT_EQ(anim.poses().get(3)->root.x, 3.0f);
}

TEST(KeyframeAnimationTest, ACopyOfTheContentSharesThePosesUntilTheAnimationChangesThem) {
    // Each way of changing poses, on a copy that shares them: the copy keeps what it recorded.
    const std::vector<std::pair<const char*, std::function<void(KeyframeAnimation&)>>> changes{
        {"pose written", [](KeyframeAnimation& a) { a.poses().get(2)->root.x = 42.0f; }},
        {"component written",
         [](KeyframeAnimation& a) { *a.component(kTranslationX, 0, 2) = 42.0f; }},
        {"edit committed",
         [](KeyframeAnimation& a) {
             a.setEdit(3, turnX(30), 2, 1, 1);
             EXPECT_FALSE(a.commitEdit());
         }},
        {"reset", [](KeyframeAnimation& a) { a.reset(2); }},
        {"static pose set",
         [](KeyframeAnimation& a) {
             // Reads through the const accessor, so that setting the static pose is the change
             // that separates the two lists.
             Pose p = *std::as_const(a).poses().get(0);
             p.root.x = 42.0f;
             a.setStaticPose(&p, std::nullopt);
         }},
    };
    for (const auto& [name, change] : changes) {
        SCOPED_TRACE(name);
        KeyframeAnimation anim;
        makePerFrame(anim, 6);
        // A separate copy of the poses to compare with later, taken before the snapshot so that
        // this non-const access cannot end the sharing.
        const PoseList recorded = anim.poses();
        const AnimationContent copy = anim.content();
        // Compares addresses, not contents: equal poses in two lists would not prove that they are
        // shared.
        EXPECT_EQ(&*copy.poses, &std::as_const(anim).poses());
        change(anim);
        EXPECT_NE(&*copy.poses, &std::as_const(anim).poses());
        ASSERT_EQ(copy.poses.size(), recorded.size());
        for (int i = 0; i < recorded.size(); ++i)
            EXPECT_EQ(*copy.poses.get(i), *recorded.get(i)) << "frame " << i;
    }
}

TEST(KeyframeAnimationTest, ReadingOrCommittingAnEditThatTurnsNothingKeepsThePosesShared) {
    KeyframeAnimation anim;
    makePerFrame(anim, 6);
    const AnimationContent copy = anim.content();
    Pose shown;
    anim.evaluate(shown, nullptr, 1);
    anim.peekCurrentPose(shown);
    anim.setEdit(3, Quaternion{}, 2, 1, 1);
    // The range runs from the frame minus the first ramp to the frame plus the second: 2 - 1 and 2
    // + 1.
    EXPECT_EQ(anim.editRange(), std::make_pair(1, 3));
    EXPECT_TRUE(anim.commitEdit());
    EXPECT_EQ(&*copy.poses, &std::as_const(anim).poses());
    // A turning edit shows in the slots it reaches, without being written.
    anim.setEdit(3, turnX(30), 2, 1, 1);
    EXPECT_FALSE(anim.committedPose(2) == *copy.poses.get(2));
    // Frame 4 lies outside the range 1 to 3, so its committed pose equals the stored one.
    EXPECT_EQ(anim.committedPose(4), *copy.poses.get(4));
    EXPECT_EQ(&*copy.poses, &std::as_const(anim).poses());
}

}  // namespace
}  // namespace kinemor
