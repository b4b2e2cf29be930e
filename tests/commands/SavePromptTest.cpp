// The save-changes prompt before commands that replace work, and at closing.
#include <gtest/gtest.h>

#include "commands/MenuFixture.h"

namespace kinemor::testing {
namespace {

using SavePromptTest = MenuTest;

// Figure 0 is keyframed and figure 1 has a static pose, so the first text is kKeyframeChanged and
// the third kPoseChanged. This test scripts no yes/no answer, and closing still goes through.
TEST_F(SavePromptTest, ClosingAsksAboutBothFiguresThenTheLibraryInOrder) {
    newTranslation();
    animation(0).setSaved(false);
    animation(1).setSaved(false);  // Sim2's static pose changed
    scene.poseLibrary.setModified(true);
    prompts.shown.clear();

    EXPECT_TRUE(confirmClose(scene, prompts));

    EXPECT_EQ(shownTexts(), (std::vector<std::string>{kKeyframeChanged, kOtherSimNotice,
                                                      kPoseChanged, kLibraryChanged}));
    EXPECT_EQ(prompts.shown[1].caption, "Save changes?");
    // The notice is a message, not a question, yet it counts as one of the four texts shown.
    EXPECT_FALSE(prompts.shown[1].question);
    EXPECT_EQ(prompts.shown[2].caption, "Pose changed");
    EXPECT_EQ(prompts.shown[3].caption, "Library changed");
    // Asking about figure 1 must not leave it as the controlled figure.
    EXPECT_EQ(scene.currentCharacter, 0);
}

// Each case has its own scene and prompts, so no saved flag or unused answer reaches the next. A
// count of 4 means the sequence ran to its end, as in the test above; 1 means it stopped right
// after the first question.
TEST_F(SavePromptTest, ClosingStopsOnlyWhenAChosenSaveDidNotHappen) {
    struct Case {
        const char* what;
        bool yes;
        bool saveChosen;  // a file is picked in the save dialog
        bool closes;
        int shown;  // everything shown up to where the sequence ended
    };
    const Case cases[] = {
        {"No goes on", false, false, true, 4},
        {"Yes, then Cancel in the save dialog, keeps the window", true, false, false, 1},
        {"Yes and a saved file goes on", true, true, true, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Scene fresh;
        ASSERT_EQ(fresh.LoadSkeletons(tree.dataFolder()), std::nullopt);
        ScriptedPrompts script;
        script.newKeyFrameAnswers.push_back(NewKeyFrameResult{30, "Default", "Default"});
        execute(fresh, script, NewAnimationCommand{true});
        fresh.characters[0].animation.setSaved(false);
        fresh.characters[1].animation.setSaved(false);
        fresh.poseLibrary.setModified(true);
        script.shown.clear();
        // A single answer is scripted, so it goes to the first question, the one about figure 0's
        // keyframes.
        script.yesNoAnswers = {c.yes};
        if (c.saveChosen)
            script.saveAnswers.push_back(user / "closing.kfd");

        EXPECT_EQ(confirmClose(fresh, script), c.closes);
        EXPECT_EQ(script.shown.size(), static_cast<std::size_t>(c.shown));
        EXPECT_EQ(std::filesystem::exists(user / "closing.kfd"), c.saveChosen);
        EXPECT_EQ(fresh.currentCharacter, 0);
        // The cases share this folder, so a file left behind would upset the exists check of a
        // later case.
        std::filesystem::remove(user / "closing.kfd");
    }
}

// With figure 1 controlled, figure 0 is the other one: its question follows the notice, and figure
// 1 adds none of its own.
TEST_F(SavePromptTest, ClosingAsksAboutSim2WhenSim2IsControlled) {
    scene.currentCharacter = 1;
    animation(0).setSaved(false);
    EXPECT_TRUE(confirmClose(scene, prompts));
    EXPECT_EQ(shownTexts(), (std::vector<std::string>{kOtherSimNotice, kPoseChanged}));
    EXPECT_EQ(scene.currentCharacter, 1);
}

// The animation is unsaved too, but a new library does not replace it, so no question about it may
// appear.
TEST_F(SavePromptTest, ALibraryCommandAsksOnlyAboutTheLibrary) {
    animation(0).setSaved(false);
    scene.poseLibrary.setModified(true);
    EXPECT_TRUE(scene.poseLibrary.isModified());
    run(NewPoseLibraryCommand{});
    EXPECT_EQ(shownTexts(), std::vector<std::string>{kLibraryChanged});
    EXPECT_FALSE(scene.poseLibrary.isModified());
}

// The failed save has to end the command before the open dialog's answer is used. Loading would
// replace the 40 keyframed frames checked at the end.
TEST_F(SavePromptTest, ReplacingTheAnimationAsksFirstAndKeepsItWhenTheSaveFails) {
    newTranslation(40);
    animation(0).setSaved(false);
    const auto kfd = user.write("other.kfd", "");  // the file to load: never reached
    prompts.openAnswers.push_back(kfd);
    prompts.yesNoAnswers = {true};
    // The save goes into a "folder" that is a regular file.
    const auto blocker = user.write("blocker", "x");
    prompts.saveAnswers.push_back(blocker / "anim.kfd");

    run(LoadKeyframesCommand{});

    EXPECT_EQ(messageTexts(), std::vector<std::string>{"Save failed | Save KeyFrame Data"});
    EXPECT_EQ(animation(0).mode(), AnimationMode::Keyframed);
    EXPECT_EQ(animation(0).totalFrames(), 40);
    EXPECT_FALSE(animation(0).saved());
    EXPECT_EQ(ScratchFolder::read(blocker), "x");
}

// One command opens the pose dialog twice: first to choose the pose to apply, then, after Yes, to
// name the pose being stored. The answers are queued in that order.
TEST_F(SavePromptTest, YesToPoseChangedStoresThePoseAndDefaultIsRefused) {
    animation(0).setSaved(false);
    // "Default" cannot be overwritten: the pose stays unsaved and the new pose is not applied.
    prompts.selectPoseAnswers.push_back(SelectPoseResult{"Default", 0, "All", 0});
    prompts.yesNoAnswers = {true};
    prompts.selectPoseAnswers.push_back(SelectPoseResult{"Default", 0, "", -1});
    run(SelectPoseCommand{});
    ASSERT_EQ(prompts.selectPoseRequests.size(), 2u);
    EXPECT_TRUE(prompts.selectPoseRequests[0].applyMode);
    EXPECT_FALSE(prompts.selectPoseRequests[1].applyMode);
    EXPECT_EQ(messageTexts(), std::vector<std::string>{"Cannot change default pose | Save error"});
    EXPECT_FALSE(animation(0).saved());

    // A new name is stored, the prompt lets the command go on.
    prompts.shown.clear();
    // The refusal left the animation unsaved, so the same question comes up again and needs its
    // own Yes.
    prompts.selectPoseAnswers.push_back(SelectPoseResult{"Default", 0, "All", 0});
    prompts.yesNoAnswers = {true};
    prompts.selectPoseAnswers.push_back(SelectPoseResult{"Wave", 1, "", -1});
    run(SelectPoseCommand{});
    // An index of 2 or more rules out both a failed search, which gives a negative number, and the
    // first two entries.
    EXPECT_GE(scene.poseLibrary.findPose("Wave", 0), 2);
    EXPECT_TRUE(scene.poseLibrary.isModified());
    EXPECT_TRUE(prompts.messages().empty());
}

}  // namespace
}  // namespace kinemor::testing
