// The save-changes prompt before commands that replace work, and at closing.
#include <gtest/gtest.h>

#include "commands/MenuFixture.h"

namespace kinemor::testing {
namespace {

using SavePromptTest = MenuTest;

// Queues no answers to the questions, and closing must still be allowed. Sim1 has a keyframed
// animation and Sim2 a static pose, so the two figures bring different questions, with the
// other-figure notice between them.
TEST_F(SavePromptTest, ClosingAsksAboutBothFiguresThenTheLibraryInOrder) {
    newTranslation();
    animation(0).setSaved(false);
    animation(1).setSaved(false);  // Sim2's static pose changed
    scene.poseLibrary.setModified(true);
    // Drops whatever the set-up showed, so that the indexes 0 to 3 below belong to the closing
    // sequence alone.
    prompts.shown.clear();

    EXPECT_TRUE(confirmClose(scene, prompts));

    EXPECT_EQ(shownTexts(), (std::vector<std::string>{kKeyframeChanged, kOtherSimNotice,
                                                      kPoseChanged, kLibraryChanged}));
    EXPECT_EQ(prompts.shown[1].caption, "Save changes?");
    // The notice at index 1 is a plain message: it announces that the next question concerns the
    // other figure and takes no answer itself.
    EXPECT_FALSE(prompts.shown[1].question);
    EXPECT_EQ(prompts.shown[2].caption, "Pose changed");
    EXPECT_EQ(prompts.shown[3].caption, "Library changed");
    // Asking about Sim2 must not leave Sim2 as the controlled figure.
    EXPECT_EQ(scene.currentCharacter, 0);
}

// Each case answers just the first question, the one about the keyframes. A No or a finished save
// lets the sequence run to its end, while a Yes whose save dialog is cancelled stops it there and
// confirmClose returns false.
TEST_F(SavePromptTest, ClosingStopsOnlyWhenAChosenSaveDidNotHappen) {
    struct Case {
        const char* what;
        bool yes;
        bool saveChosen;  // a file is picked in the save dialog
        bool closes;
        // 4 stands for the keyframe question, the notice, the pose question and the library
        // question. 1 means the sequence ended right after the keyframe question.
        int shown;  // everything shown up to where the sequence ended
    };
    const Case cases[] = {
        {"No goes on", false, false, true, 4},
        {"Yes, then Cancel in the save dialog, keeps the window", true, false, false, 1},
        {"Yes and a saved file goes on", true, true, true, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new scene for each case, because a save in one case would change the flags and file
        // names the next one starts from.
        Scene fresh;
        ASSERT_EQ(fresh.LoadSkeletons(tree.dataFolder()), std::nullopt);
        ScriptedPrompts script;
        script.newKeyFrameAnswers.push_back(NewKeyFrameResult{30, "Default", "Default"});
        // Gives the controlled figure a keyframed animation, so that a Yes leads to a file dialog
        // and not to the pose dialog.
        execute(fresh, script, NewAnimationCommand{true});
        fresh.characters[0].animation.setSaved(false);
        fresh.characters[1].animation.setSaved(false);
        fresh.poseLibrary.setModified(true);
        script.shown.clear();
        script.yesNoAnswers = {c.yes};
        if (c.saveChosen)
            script.saveAnswers.push_back(user / "closing.kfd");

        EXPECT_EQ(confirmClose(fresh, script), c.closes);
        EXPECT_EQ(script.shown.size(), static_cast<std::size_t>(c.shown));
        EXPECT_EQ(std::filesystem::exists(user / "closing.kfd"), c.saveChosen);
        EXPECT_EQ(fresh.currentCharacter, 0);
        // The folder is shared by the cases, so a file left here would break the next existence
        // check. Removing a file that is not there is no error.
        std::filesystem::remove(user / "closing.kfd");
    }
}

TEST_F(SavePromptTest, ClosingAsksAboutChangedTreesAndLookAndWritesAStateFile) {
    constexpr const char* kStateChanged =
        "The sequences or the figures' look have changed\nSave them to a state file?";
    // TreeUndone, TreeWritten and FileRead touch the trees too, but end in a state that needs no
    // saving, so they must close without a question.
    enum class Change { None, Tree, Look, TreeUndone, TreeWritten, FileRead };
    struct Case {
        const char* what;
        Change change;
        bool yes;
        // The path in "no/such" lies in a folder the test never makes, so the write fails after a
        // file was chosen. That is a different way to stay open than Cancel.
        const char* savePath;  // in the user's folder; none: Cancel
        bool asked;
        bool closes;
    };
    const Case cases[] = {
        {"nothing changed, nothing asked", Change::None, true, nullptr, false, true},
        {"a new node, No", Change::Tree, false, nullptr, true, true},
        {"a new node, Yes and Cancel keeps the window", Change::Tree, true, nullptr, true, false},
        {"a new node, Yes and a failed write keeps it", Change::Tree, true, "no/such/s.kms", true,
         false},
        {"a new node, Yes and a written file", Change::Tree, true, "s.kms", true, true},
        {"another character type", Change::Look, false, nullptr, true, true},
        {"a node added and removed again", Change::TreeUndone, true, nullptr, false, true},
        {"a node written with Write", Change::TreeWritten, true, nullptr, false, true},
        {"a state file read", Change::FileRead, true, nullptr, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Scene fresh;
        ASSERT_EQ(fresh.LoadSkeletons(tree.dataFolder()), std::nullopt);
        ScriptedPrompts script;
        Sequencer& s = fresh.sequencer;
        switch (c.change) {
            case Change::None:
                break;
            case Change::Tree:
                s.AddChild(1);
                break;
            case Change::Look:
                fresh.chooseCharacterType(kGirl);
                break;
            case Change::TreeUndone:
                // AddChild returns the new node, whose id RemoveNode takes. The tree then equals
                // the one at the start, so what counts is the content and not the fact that it was
                // touched.
                s.RemoveNode(s.AddChild(1)->id);
                break;
            case Change::TreeWritten:
                s.AddChild(1);
                script.saveAnswers.push_back(user / "written.kms");
                execute(fresh, script, WriteStateFileCommand{});
                break;
            case Change::FileRead: {
                // A second scene writes the file, so the scene under test meets the changed tree
                // only by reading it.
                Scene other;
                other.sequencer.AddChild(1);
                ASSERT_EQ(other.WriteStateFile(user / "other.kms"), std::nullopt);
                script.openAnswers.push_back(user / "other.kms");
                execute(fresh, script, LoadStateFileCommand{});
                break;
            }
        }
        script.shown.clear();
        script.yesNoAnswers = {c.yes};
        if (c.savePath)
            script.saveAnswers.push_back(user / c.savePath);

        EXPECT_EQ(confirmClose(fresh, script), c.closes);
        // Must stop the test on a mismatch, since shown[0] is read next and would not exist in an
        // empty list.
        ASSERT_EQ(!script.shown.empty(), c.asked);
        if (!c.asked)
            continue;
        EXPECT_EQ(script.shown[0].text, kStateChanged);
        EXPECT_EQ(script.shown[0].caption, "Sequences changed");
        // Among the cases that were asked, No closes without a file, and Yes closes only after a
        // successful write, so both flags together mean that s.kms was written.
        const bool written = c.closes && c.yes;
        EXPECT_EQ(std::filesystem::exists(user / "s.kms"), written);
        // A path was chosen but no file came of it: the question is followed by one error message.
        // A cancelled dialog has no path and skips this check.
        if (c.savePath && !written) {
            ASSERT_EQ(script.shown.size(), 2u);
            EXPECT_EQ(script.shown[1].text, "Failed to write state file");
            EXPECT_EQ(script.shown[1].caption, "Write State File");
        }
        if (written) {
            // What was written is saved: closing again asks nothing.
            script.shown.clear();
            EXPECT_TRUE(confirmClose(fresh, script));
            EXPECT_TRUE(script.shown.empty());
            std::filesystem::remove(user / "s.kms");
        }
    }
}

// The notice belongs to whichever figure is not controlled. Here that is Sim1, so it comes before
// Sim1's question, and Sim2 has nothing to ask about.
TEST_F(SavePromptTest, ClosingAsksAboutSim2WhenSim2IsControlled) {
    scene.currentCharacter = 1;
    animation(0).setSaved(false);
    EXPECT_TRUE(confirmClose(scene, prompts));
    EXPECT_EQ(shownTexts(), (std::vector<std::string>{kOtherSimNotice, kPoseChanged}));
    EXPECT_EQ(scene.currentCharacter, 1);
}

TEST_F(SavePromptTest, ALibraryCommandAsksOnlyAboutTheLibrary) {
    animation(0).setSaved(false);
    scene.poseLibrary.setModified(true);
    // Makes sure the flag was really set, so that the check after the command proves the new
    // library cleared it.
    EXPECT_TRUE(scene.poseLibrary.isModified());
    run(NewPoseLibraryCommand{});
    EXPECT_EQ(shownTexts(), std::vector<std::string>{kLibraryChanged});
    EXPECT_FALSE(scene.poseLibrary.isModified());
}

// The order matters: the question and its save come before the new file is read. When the save
// fails the command ends, and the 40-frame animation stays, still marked unsaved.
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
    // The failed save must not have damaged the regular file that stood in the way of its folder.
    EXPECT_EQ(ScratchFolder::read(blocker), "x");
}

TEST_F(SavePromptTest, YesToPoseChangedStoresThePoseAndDefaultIsRefused) {
    animation(0).setSaved(false);
    // "Default" cannot be overwritten: the pose stays unsaved and the new pose is not applied.
    prompts.selectPoseAnswers.push_back(SelectPoseResult{"Default", 0, "All", 0});
    prompts.yesNoAnswers = {true};
    // The pose dialog answers are used in order: the first serves the command's own choice
    // (applyMode true), the second the store that the Yes starts (applyMode false).
    prompts.selectPoseAnswers.push_back(SelectPoseResult{"Default", 0, "", -1});
    run(SelectPoseCommand{});
    ASSERT_EQ(prompts.selectPoseRequests.size(), 2u);
    EXPECT_TRUE(prompts.selectPoseRequests[0].applyMode);
    EXPECT_FALSE(prompts.selectPoseRequests[1].applyMode);
    EXPECT_EQ(messageTexts(), std::vector<std::string>{"Cannot change default pose | Save error"});
    EXPECT_FALSE(animation(0).saved());

    // A new name is stored, the prompt lets the command go on.
    prompts.shown.clear();
    // The refused store left the pose unsaved, so the same command asks again and needs both pose
    // answers once more.
    prompts.selectPoseAnswers.push_back(SelectPoseResult{"Default", 0, "All", 0});
    prompts.yesNoAnswers = {true};
    prompts.selectPoseAnswers.push_back(SelectPoseResult{"Wave", 1, "", -1});
    run(SelectPoseCommand{});
    // The two default poses take indexes 0 and 1, so a newly stored pose is found at 2 or later.
    EXPECT_GE(scene.poseLibrary.findPose("Wave", 0), 2);
    EXPECT_TRUE(scene.poseLibrary.isModified());
    EXPECT_TRUE(prompts.messages().empty());
}

}  // namespace
}  // namespace kinemor::testing
