/*
 * Turns keyed animations into one stored pose per shown frame through convertToPerFrame, and
 * checks how skillDuration maps a frame count to a duration. The conversion works in place: each
 * test builds an animation, converts it and reads the same object back. Success is an empty
 * optional; a refusal returns a message, and the animation must keep its mode and number of poses.
 */
#include "animation/SkillConversion.h"

#include <gtest/gtest.h>

#include <vector>

#include "support/KeyframeFixture.h"

namespace kinemor {
namespace {

using fixture::makeKeyed;
using fixture::makePerFrame;
using fixture::markedPose;

TEST(SkillConversionTest, OneWayAnimationBecomesOnePosePerFrame) {
    KeyframeAnimation anim;
    makeKeyed(anim, {0, 10, 20}, false);
    // A joint turning between keys shows the slerp, not just the linear translation.
    anim.poses().get(1)->joints[2] = {0.0f, 1.0f, 0.0f, 0.0f};
    // The keys are copied by value because the conversion rewrites the pose list that these
    // pointers lead into.
    const Pose key0 = *anim.poses().get(0);
    const Pose key1 = *anim.poses().get(1);
    anim.setEdit(3, {0.9f, 0.1f, 0.0f, 0.0f}, 10, 0, 0);

    ASSERT_EQ(convertToPerFrame(anim), std::nullopt);
    EXPECT_EQ(anim.mode(), AnimationMode::PerFrame);
    // Both end keys count as frames, so keys from 0 to 20 give 21 poses.
    ASSERT_EQ(anim.poses().size(), 21);
    EXPECT_EQ(anim.forwardFrames(), 21);
    EXPECT_EQ(anim.totalFrames(), 21);
    EXPECT_EQ(anim.editChannel(), kNoChannel);
    EXPECT_EQ(anim.names().count(), 0);
    for (int i = 0; i < 21; ++i) {
        EXPECT_EQ(anim.poses().get(i)->time, i);
        EXPECT_FLOAT_EQ(anim.poses().get(i)->root.x, static_cast<float>(i)) << i;
    }
    EXPECT_EQ(*anim.poses().get(10), key1);
    Pose expected;
    // Frame 5 lies halfway between the keys at 0 and 10.
    expected.interpolate(key0, key1, 5);
    EXPECT_EQ(*anim.poses().get(5), expected);
}

TEST(SkillConversionTest, ForwardAndBackIsWrittenOutAsOneWay) {
    KeyframeAnimation anim;
    makeKeyed(anim, {0, 3, 9}, true);
    ASSERT_EQ(convertToPerFrame(anim), std::nullopt);
    // Frames 0 to 9 go forward and 8 to 0 come back. The turning frame appears once, so the length
    // is 10 + 9 = 19.
    ASSERT_EQ(anim.poses().size(), 19);
    EXPECT_EQ(anim.forwardFrames(), 19);
    EXPECT_EQ(anim.totalFrames(), 19);
    const std::vector<float> shown = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 8, 7, 6, 5, 4, 3, 2, 1, 0};
    for (int i = 0; i < 19; ++i) {
        EXPECT_EQ(anim.poses().get(i)->time, i);
        EXPECT_FLOAT_EQ(anim.poses().get(i)->root.x, shown[static_cast<std::size_t>(i)]) << i;
    }
}

TEST(SkillConversionTest, EveryFrameAKey) {
    KeyframeAnimation anim;
    makeKeyed(anim, {0, 1, 2, 3}, false);
    ASSERT_EQ(convertToPerFrame(anim), std::nullopt);
    EXPECT_EQ(anim.poses().size(), 4);
    EXPECT_FLOAT_EQ(anim.poses().get(2)->root.x, 2.0f);
}

TEST(SkillConversionTest, RefusalsLeaveTheAnimationAsItWas) {
    KeyframeAnimation still;
    EXPECT_EQ(convertToPerFrame(still), kNothingToDo);
    KeyframeAnimation frames;
    makePerFrame(frames, 10);
    EXPECT_EQ(convertToPerFrame(frames), kNothingToDo);

    struct Case {
        const char* what;
        std::vector<int> times;
        int forwardFrames;
        std::string_view message;
    };
    // With 10 forward frames the keys must rise from 0 to exactly 9. The last case has
    // well-ordered keys that end on the final frame, so only its length can refuse it.
    const std::vector<Case> cases = {
        {"more keys than frames", {0, 1, 2, 3}, 3, kNothingToDo},
        {"last key short of the end", {0, 5, 8}, 10, kUnexpectedLength},
        {"keys out of order", {0, 7, 5, 9}, 10, kUnexpectedLength},
        {"first key late", {2, 5, 9}, 10, kUnexpectedLength},
        {"too long", {0, 5, 199999}, 200000, kUnexpectedLength},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        KeyframeAnimation anim;
        anim.reset(0);
        anim.setMode(AnimationMode::Keyframed);
        for (int t : c.times)
            anim.poses().append() = markedPose(static_cast<float>(t), t);
        anim.setForwardFrames(c.forwardFrames);
        anim.setTotalFrames(c.forwardFrames);
        EXPECT_EQ(convertToPerFrame(anim), c.message);
        EXPECT_EQ(anim.mode(), AnimationMode::Keyframed);
        EXPECT_EQ(anim.poses().size(), static_cast<int>(c.times.size()));
    }
}

TEST(SkillConversionTest, SkillDuration) {
    struct Case {
        int frames;
        int duration;
    };
    // Results move in steps of ten frames: 31 gives the same 999 as 30, and 45, midway between 40
    // and 50, takes the lower step, 1333.
    const std::vector<Case> cases = {
        {0, -1},   {30, 999}, {100, 3333}, {5, -1},  // 166 ms: a tie goes to the earlier
        {10, 333}, {20, 666}, {31, 999},   {45, 1333}, {1, -1}, {1000, 33333},
    };
    for (const Case& c : cases)
        EXPECT_EQ(skillDuration(c.frames), c.duration) << c.frames;
    // The largest int must not overflow into a negative duration.
    EXPECT_GT(skillDuration(2147483647), 0);
}

}  // namespace
}  // namespace kinemor
