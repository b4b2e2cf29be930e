// What the undo history counts as a change of an animation, field by field: every field of the
// content either counts or is named as bookkeeping, and a new field cannot go unnoticed.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "commands/ScopeSnapshot.h"
#include "support/KeyframeFixture.h"

namespace kinemor::testing {
namespace {

// A field added to either struct stops these from compiling until it has a row in the tables
// below and the comparison in ScopeSnapshot.cpp takes it in (or leaves it out on purpose).
[[maybe_unused]] void namesEveryContentField(const AnimationContent& c) {
    [[maybe_unused]] const auto& [mode, totalFrames, forwardFrames, skeleton, saved, restApplied,
                                  poses, names, translatedParts, rotatedParts, editedChannels] = c;
}
[[maybe_unused]] void namesEveryPartField(const AnimationPart& p) {
    [[maybe_unused]] const auto& [content, edit, selectedJoint, sliderPositions] = p;
}

AnimationPart perFrameSkill() {
    KeyframeAnimation animation;
    fixture::makePerFrame(animation, 4);
    animation.names().add("wave");
    animation.names().addPath("/skills/wave.cfp");
    animation.addRotatedPart(5);
    animation.addTranslatedPart(0);
    AnimationPart part;
    part.content = animation.content();
    return part;
}

Quaternion turnX(float degrees) {
    const float half = degrees * 3.14159265f / 360.0f;
    return {std::cos(half), std::sin(half), 0.0f, 0.0f};
}

TEST(SnapshotEqualityTest, EveryFieldOfAnAnimationCopyCountsOrIsBookkeeping) {
    static const Skeleton otherSkeleton;
    struct Row {
        const char* field;
        std::function<void(AnimationPart&)> change;
        // The user sees another animation (a step), or only bookkeeping changed.
        bool content;
    };
    const std::vector<Row> rows{
        {"mode", [](AnimationPart& p) { p.content.mode = AnimationMode::Keyframed; }, true},
        {"totalFrames", [](AnimationPart& p) { p.content.totalFrames = 8; }, true},
        {"forwardFrames", [](AnimationPart& p) { p.content.forwardFrames = 3; }, true},
        {"skeleton", [](AnimationPart& p) { p.content.skeleton = &otherSkeleton; }, true},
        {"saved", [](AnimationPart& p) { p.content.saved = !p.content.saved; }, false},
        {"restApplied", [](AnimationPart& p) { p.content.restApplied = true; }, true},
        {"poses", [](AnimationPart& p) { p.content.poses.edit().get(2)->root.y = 7.0f; }, true},
        // File names are compared apart, by sameAnimationNames: a save is no step.
        {"names", [](AnimationPart& p) { p.content.names.add("walk"); }, false},
        {"translatedParts", [](AnimationPart& p) { p.content.translatedParts.push_back(1); }, true},
        {"rotatedParts", [](AnimationPart& p) { p.content.rotatedParts.push_back(6); }, true},
        {"editedChannels", [](AnimationPart& p) { p.content.editedChannels = 1u << 7; }, false},
        {"edit",
         [](AnimationPart& p) {
             p.edit = {3, turnX(30), 2, 1, 1};
         },
         true},
        {"edit that turns nothing",
         [](AnimationPart& p) {
             p.edit = {3, Quaternion{}, 2, 1, 1};
         },
         false},
        {"selectedJoint", [](AnimationPart& p) { p.selectedJoint = 9; }, false},
        {"sliderPositions",
         [](AnimationPart& p) {
             p.sliderPositions = {50, 70, 50};
         },
         false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.field);
        const AnimationPart before = perFrameSkill();
        AnimationPart after = before;
        row.change(after);
        EXPECT_EQ(!sameAnimationModel(before, after), row.content);
        EXPECT_EQ(!sameAnimationModel(after, before), row.content);
        ScopeSnapshot a, b;
        a.animation[0] = before;
        b.animation[0] = after;
        EXPECT_EQ(changedContent(a, b).animation[0], row.content);
    }
}

TEST(SnapshotEqualityTest, NamesCountForTheSavedFlagsOnly) {
    const AnimationPart part = perFrameSkill();
    AnimationNames renamed = part.content.names;
    EXPECT_TRUE(sameAnimationNames(part.content.names, renamed));
    renamed.addPath("/skills/walk.cfp");
    EXPECT_FALSE(sameAnimationNames(part.content.names, renamed));
}

TEST(SnapshotEqualityTest, AnEditAlreadyMadePermanentOnOneSideIsNoChange) {
    // The drag's pending edit before, the same edit committed after (the next joint choice).
    AnimationPart pending = perFrameSkill();
    pending.edit = {3, turnX(30), 2, 1, 1};
    KeyframeAnimation animation;
    animation.restoreContent(pending.content);
    animation.setEdit(3, turnX(30), 2, 1, 1);
    animation.commitEdit();
    AnimationPart committed = pending;
    committed.content = animation.content();
    committed.edit = {};
    EXPECT_TRUE(sameAnimationModel(pending, committed));
    // Two different pending edits on the same poses differ only where they reach.
    AnimationPart other = pending;
    other.edit = {3, turnX(20), 2, 1, 1};
    EXPECT_FALSE(sameAnimationModel(pending, other));
}

}  // namespace
}  // namespace kinemor::testing
