// "&KeyFrame" and "&Static" commands on the controlled figure.
#include <gtest/gtest.h>

#include "animation/KeyframeFile.h"
#include "commands/MenuFixture.h"
#include "core/Quaternion.h"
#include "support/KeyframeFixture.h"

namespace kinemor::testing {
namespace {

using KeyframeMenuTest = MenuTest;

// The dialog is cancelled, then answered, then skipped: each run depends on the name the one
// before it left.
TEST_F(KeyframeMenuTest, SaveOnANewAnimationAsksForAFileThenSavesInPlace) {
    newTranslation();
    // No save answer is scripted, which counts as Cancel: the request is recorded, but no file
    // appears and the animation still has no name.
    run(SaveKeyframesCommand{false});
    ASSERT_EQ(prompts.fileRequests.size(), 1u);  // no name yet: asked
    EXPECT_EQ(prompts.fileRequests[0].filters, "KeyFrame Data (*.kfd)");
    EXPECT_EQ(prompts.fileRequests[0].defaultExtension, "kfd");
    EXPECT_FALSE(std::filesystem::exists(user / "a.kfd"));

    prompts.saveAnswers.push_back(user / "a.kfd");
    run(SaveKeyframesCommand{false});
    ASSERT_TRUE(std::filesystem::exists(user / "a.kfd"));
    EXPECT_TRUE(animation().saved());

    // If the file stayed, its presence below would only prove the second run's write.
    std::filesystem::remove(user / "a.kfd");
    run(SaveKeyframesCommand{false});  // now it has a name: no dialog
    EXPECT_EQ(prompts.fileRequests.size(), 2u);
    EXPECT_TRUE(std::filesystem::exists(user / "a.kfd"));
}

// The frame count offered runs from 1 to the 12 stored poses, not to the 24 frames of playback.
// The file gets one key more than the answer: 4 samples plus the last frame make the 5 in its
// header.
TEST_F(KeyframeMenuTest, SaveAsOfAPerFrameAnimationAsksHowManyFramesFirst) {
    fixture::makePerFrame(animation(), 12);
    animation().setTotalFrames(24);  // forward and back: each frame plays twice
    animation().setSaved(false);
    prompts.inputValueAnswers.push_back(4);
    prompts.saveAnswers.push_back(user / "sampled.kfd");

    run(SaveKeyframesCommand{true});

    ASSERT_EQ(prompts.inputValueRequests.size(), 1u);
    EXPECT_EQ(prompts.inputValueRequests[0].title, "How many frames?");
    EXPECT_EQ(prompts.inputValueRequests[0].minimum, 1);
    EXPECT_EQ(prompts.inputValueRequests[0].maximum, 12);
    const std::string text = ScratchFolder::read(user / "sampled.kfd");
    // Four samples and the last frame.
    EXPECT_EQ(text.substr(0, text.find('\n')), "KeyFrame 5 12 12");
    // The keys lose frames: the per-frame edits are still unsaved.
    EXPECT_FALSE(animation().saved());
    EXPECT_EQ(animation().mode(), AnimationMode::PerFrame);
}

// Each command must write a pending edit into its key as well as do its own work. The edit is on
// key 0, which none of the answers displaces: adding at 10, moving 10 to 5 and scaling to 60 all
// leave it at index 0, so one check serves the three cases.
TEST_F(KeyframeMenuTest, KeyCommandsCommitThePendingEditFirst) {
    struct Case {
        const char* what;
        Command command;
        std::function<void(ScriptedPrompts&)> script;
    };
    const Case cases[] = {
        {"add", AddKeyframeCommand{},
         [](ScriptedPrompts& p) {
             p.addKeyFrameAnswers.push_back(AddKeyFrameResult{10, false, "", ""});
         }},
        {"move", MoveKeyframeCommand{},
         [](ScriptedPrompts& p) { p.inputValueAnswers.push_back(5); }},
        {"scale", ScaleAnimationCommand{},
         [](ScriptedPrompts& p) { p.inputValueAnswers.push_back(60); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fixture::makeKeyed(animation(), {0, 10, 29}, false);
        // Move acts on the key at the shown time, so the time must be on a key, here one other
        // than the edited key.
        scene.animationTime = 10;
        // A pending edit of key 0's root translation.
        Quaternion delta;
        delta.x = 3.0f;
        animation().setEdit(kRootChannel, delta, 0, 0, 0);
        // Read after setEdit and before the command, so the difference found below comes from the
        // command committing the edit.
        const float before = animation().poses().get(0)->root.x;
        c.script(prompts);
        run(c.command);
        EXPECT_EQ(animation().editChannel(), kNoChannel);
        EXPECT_NE(animation().poses().get(0)->root.x, before);
    }
}

// Adding at a time that already has a key must not make a second one: at 29 the count stays 3,
// while at 20, where there is no key, it becomes 4. Time 0 is not offered, so the first key cannot
// be chosen here.
TEST_F(KeyframeMenuTest, AddWithoutAPoseAtTheLastKeyKeepsTheFinishPose) {
    fixture::makeKeyed(animation(), {0, 10, 29}, false);
    const Pose finish = *animation().poses().get(2);
    prompts.addKeyFrameAnswers.push_back(AddKeyFrameResult{29, false, "", ""});
    run(AddKeyframeCommand{});
    ASSERT_EQ(prompts.addKeyFrameRequests.size(), 1u);
    EXPECT_EQ(prompts.addKeyFrameRequests[0].minimum, 1);
    EXPECT_EQ(prompts.addKeyFrameRequests[0].maximum, 29);
    EXPECT_EQ(animation().poses().size(), 3);
    EXPECT_EQ(animation().poses().get(2)->root.x, finish.root.x);

    prompts.addKeyFrameAnswers.push_back(AddKeyFrameResult{20, false, "", ""});
    run(AddKeyframeCommand{});
    EXPECT_EQ(animation().poses().size(), 4);
}

// The range stays strictly between the neighbouring keys, so the key order cannot change: the key
// at 20 sits between 10 and 29, which gives 11 to 28. After the move to 25 it is still index 2.
TEST_F(KeyframeMenuTest, MoveUsesTheKeyAtTheShownTimeAndItsNeighbours) {
    fixture::makeKeyed(animation(), {0, 10, 20, 29}, false);
    scene.animationTime = 20;
    prompts.inputValueAnswers.push_back(25);
    run(MoveKeyframeCommand{});
    ASSERT_EQ(prompts.inputValueRequests.size(), 1u);
    EXPECT_EQ(prompts.inputValueRequests[0].title, "Move key frame to...");
    EXPECT_EQ(prompts.inputValueRequests[0].minimum, 11);
    EXPECT_EQ(prompts.inputValueRequests[0].maximum, 28);
    EXPECT_EQ(animation().poses().get(2)->time, 25);

    // No key at the shown time: nothing is asked.
    scene.animationTime = 7;
    run(MoveKeyframeCommand{});
    EXPECT_EQ(prompts.inputValueRequests.size(), 1u);
}

// A valid two-key file is written and then stretched by editing its text, so that its length is
// what the loader has to object to.
TEST_F(KeyframeMenuTest, LoadRefusesAFileLongerThanConvertAccepts) {
    KeyframeAnimation keys;
    fixture::makeKeyed(keys, {0, 9}, false);
    ASSERT_EQ(KeyframeFile::save(keys, user / "long.kfd", 0), std::nullopt);
    std::string text = ScratchFolder::read(user / "long.kfd");
    ASSERT_EQ(text.substr(0, text.find('\n')), "KeyFrame 2 10 10");
    // Header and last key are changed together so that they still agree: 10 frames ended at key 9,
    // and 2000000000 frames end at key 1999999999. Both values still fit a signed 32-bit integer.
    text.replace(0, text.find('\n'), "KeyFrame 2 2000000000 2000000000");
    text.replace(text.rfind("Time 9"), 6, "Time 1999999999");
    user.write("long.kfd", text);
    fixture::makeKeyed(animation(), {0, 5, 29}, false);

    prompts.openAnswers.push_back(user / "long.kfd");
    run(LoadKeyframesCommand{});
    EXPECT_EQ(messageTexts(), (std::vector<std::string>{"Load failed | Load KeyFrame Data"}));
    // The figure keeps what it had, and the key list offers its own keys.
    EXPECT_EQ(animation().forwardFrames(), 30);
    EXPECT_EQ(animation().nextKeyTime(true), 5);
    EXPECT_EQ(animation().nextKeyTime(false), -1);
}

// The last key of a forward-and-back animation sets its length. It has no later neighbour to stop
// it, so the range ends at a fixed limit instead. Key 49999 gives 50000 forward frames and 100000
// in total.
TEST_F(KeyframeMenuTest, MovingTheTurningKeyStaysWithinWhatConvertAccepts) {
    fixture::makeKeyed(animation(), {0, 10, 19}, true);
    scene.animationTime = 19;
    prompts.inputValueAnswers.push_back(99999);  // beyond the range offered: nothing moves
    run(MoveKeyframeCommand{});
    ASSERT_EQ(prompts.inputValueRequests.size(), 1u);
    EXPECT_EQ(prompts.inputValueRequests[0].minimum, 11);
    EXPECT_EQ(prompts.inputValueRequests[0].maximum, 49999);
    EXPECT_EQ(animation().forwardFrames(), 20);

    prompts.inputValueAnswers.push_back(49999);
    run(MoveKeyframeCommand{});
    EXPECT_EQ(animation().forwardFrames(), 50000);
    EXPECT_EQ(animation().totalFrames(), 100000);
    run(ConvertToCfpCommand{});
    EXPECT_TRUE(prompts.messages().empty());
    EXPECT_EQ(animation().mode(), AnimationMode::PerFrame);
    // One pose fewer than the total frames: 2 x 50000 - 1 = 99999.
    EXPECT_EQ(animation().poses().size(), 99999);
}

// A pose name the library does not have leaves the figure static. With a single pose the animation
// runs forward and back, and the 30 asked for is its total, both directions included.
TEST_F(KeyframeMenuTest, NewAnimationsNeedTheirPosesInTheLibrary) {
    prompts.newKeyFrameAnswers.push_back(NewKeyFrameResult{30, "Default", "Missing"});
    run(NewAnimationCommand{false});
    EXPECT_EQ(animation().mode(), AnimationMode::Static);

    prompts.newKeyFrameAnswers.push_back(NewKeyFrameResult{30, "Default", ""});
    const CommandResult r = run(NewAnimationCommand{true});
    EXPECT_EQ(animation().mode(), AnimationMode::Keyframed);
    EXPECT_EQ(animation().totalFrames(), 30);
    EXPECT_FALSE(animation().isOneWay());
    EXPECT_TRUE(r.change.raised.contains(SceneChange::KeyTimesChanged));
    ASSERT_EQ(prompts.newKeyFrameRequests.size(), 2u);
    EXPECT_TRUE(prompts.newKeyFrameRequests[1].singlePose);
}

// Answering Yes and then cancelling the save dialog stops the conversion, so the figure stays
// keyframed. Answering No converts anyway, giving one pose for each of the 40 frames.
TEST_F(KeyframeMenuTest, ConvertToCfpAsksAboutUnsavedKeysFirst) {
    newTranslation(40);
    animation().setSaved(false);
    prompts.yesNoAnswers = {true};  // then Cancel in the save dialog
    run(ConvertToCfpCommand{});
    EXPECT_EQ(animation().mode(), AnimationMode::Keyframed);

    prompts.yesNoAnswers = {false};
    run(ConvertToCfpCommand{});
    EXPECT_EQ(animation().mode(), AnimationMode::PerFrame);
    EXPECT_EQ(animation().poses().size(), 40);
}

// Saving the keys does not cover the per-frame poses made from them, so conversion clears the
// saved flag and writing a skill sets it again.
TEST_F(KeyframeMenuTest, AConvertedAnimationIsUnsavedUntilASkillIsWritten) {
    for (const bool oneWay : {true, false}) {
        SCOPED_TRACE(oneWay ? "one way" : "forward and back");
        fixture::makeKeyed(animation(), {0, 10, 29}, !oneWay);
        prompts.saveAnswers.push_back(user / "walk.kfd");
        run(SaveKeyframesCommand{true});
        ASSERT_TRUE(animation().saved());

        run(ConvertToCfpCommand{});
        ASSERT_EQ(animation().mode(), AnimationMode::PerFrame);
        EXPECT_FALSE(animation().saved());
        prompts.shown.clear();
        EXPECT_TRUE(confirmClose(scene, prompts));
        EXPECT_EQ(shownTexts(), std::vector<std::string>{kAnimationChanged});

        prompts.saveAnswers.push_back(user / "walk.cmx");
        run(SaveSkillCommand{true});
        EXPECT_TRUE(animation().saved());
    }
}

// The limit lies between 126 and 127 characters. A refused name must leave the library's count
// unchanged and must not turn up as "too long" either, where a negative index means not found.
TEST_F(KeyframeMenuTest, SavePoseRefusesNamesTheLibraryWouldStoreAsTooLong) {
    const int poses = scene.poseLibrary.poseCount();
    for (const char letter : {'a', 'b'}) {
        prompts.selectPoseAnswers.push_back(SelectPoseResult{std::string(127, letter), -1, "", -1});
        run(SavePoseToLibraryCommand{});
    }
    EXPECT_EQ(messageTexts(), (std::vector<std::string>{"Name too long | Add Pose to Library",
                                                        "Name too long | Add Pose to Library"}));
    EXPECT_EQ(scene.poseLibrary.poseCount(), poses);
    EXPECT_LT(scene.poseLibrary.findPose("too long", 0), 0);

    prompts.shown.clear();
    const std::string longest(126, 'c');
    prompts.selectPoseAnswers.push_back(SelectPoseResult{longest, -1, "", -1});
    run(SavePoseToLibraryCommand{});
    EXPECT_TRUE(prompts.messages().empty());
    EXPECT_GE(scene.poseLibrary.findPose(longest, 0), 2);
}

// One figure is put through static, keyed and per-frame mode for each item. The reset comes first
// because the previous item left the figure per-frame.
TEST_F(KeyframeMenuTest, MenuItemsFollowTheAnimationMode) {
    struct Case {
        int id;
        bool staticOn, keyedOn, perFrameOn;
    };
    const Case cases[] = {
        {menu_id::kSaveKeyframes, false, true, false},
        {menu_id::kSaveAsKeyframes, true, true, true},
        {menu_id::kConvertToCfp, false, true, false},
        {menu_id::kAddKeyframe, false, true, false},
        {menu_id::kSaveSkill, false, false, true},
        {menu_id::kSaveAsSkill, false, false, true},
        {menu_id::kLoadSkill, true, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        animation().reset(1);
        EXPECT_EQ(menuEnabled(scene, c.id), c.staticOn);
        fixture::makeKeyed(animation(), {0, 9}, false);
        EXPECT_EQ(menuEnabled(scene, c.id), c.keyedOn);
        fixture::makePerFrame(animation(), 5);
        EXPECT_EQ(menuEnabled(scene, c.id), c.perFrameOn);
        EXPECT_TRUE(menuCommand(c.id).has_value());
    }
    EXPECT_FALSE(menuCommand(12345).has_value());
}

}  // namespace
}  // namespace kinemor::testing
