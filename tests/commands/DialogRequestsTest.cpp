/*
 * Checks the functions that fill dialog requests from a pose library or mesh catalog and hand back
 * the user's answer. ScriptedPrompts plays the user: a test queues answers, makes the call, then
 * reads the recorded request, and a std::nullopt answer or an empty queue acts as Cancel.
 * RememberedSelections carries list rows from one call to the next, so the order of calls decides
 * where a later dialog opens. Adult and child poses keep separate rows, while the prop dialog
 * shares the adult ones.
 */
#include "commands/DialogRequests.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/Pose.h"
#include "scene/Character.h"
#include "support/GameDataTreeFixture.h"
#include "support/ScratchFolder.h"
#include "support/ScriptedPrompts.h"
#include "support/SkeletonFixture.h"

namespace kinemor {
namespace {

using dialog::RememberedSelections;
using testing::ScriptedPrompts;
using Names = std::vector<std::string>;

// A pose library with the two defaults, three more adult poses, one child pose and an adult
// subset, over the humanoid skeletons.
class PoseDialogs : public ::testing::Test {
  protected:
    void SetUp() override {
        for (int bodyType : {kAdult, kChild}) {
            fixture::writeHumanoidSkeleton(folder_.path() / "GameData", bodyType);
            ASSERT_FALSE(skeletons_[bodyType].load(bodyType, folder_.path()));
        }
        // Both skeletons must be loaded by now, because the library's default poses are made from
        // them.
        library_.resetToDefaults(skeletons_[0], skeletons_[1]);
        Pose pose;
        for (const char* name : {"wave", "Bow", "sit"})
            library_.addPose(name, pose, kAdult, false);
        library_.addPose("jump", pose, kChild, false);
        // A mask has 32 characters: the first gives the body type (0 adult, 1 child) and the other
        // 31 match the 31 joint names a dialog lists.
        library_.addSubset("Arms", "0" + std::string(31, '1'));
    }

    testing::ScratchFolder folder_{"dialogs"};
    Skeleton skeletons_[2];
    PoseLibrary library_;
    ScriptedPrompts prompts_;
    RememberedSelections remembered_;
};

TEST_F(PoseDialogs, SelectPoseListsSortedNamesAndRemembersPerBodyType) {
    // One answer for each askSelectPose call below, in order: accept, cancel, accept, cancel,
    // cancel. The indexes fit the sorted lists: "sit" is 2 among Bow, Default, sit, wave, and
    // "jump" is 1 among Default, jump.
    prompts_.selectPoseAnswers = {SelectPoseResult{"sit", 2, "Arms", 1}, std::nullopt,
                                  SelectPoseResult{"jump", 1, "All", 0}, std::nullopt,
                                  std::nullopt};
    auto chosen = askSelectPose(prompts_, library_, skeletons_[0], true, kAdult, remembered_);
    EXPECT_EQ(chosen, (SelectPoseResult{"sit", 2, "Arms", 1}));
    ASSERT_EQ(prompts_.selectPoseRequests.size(), 1u);
    const auto& first = prompts_.selectPoseRequests[0];
    EXPECT_TRUE(first.applyMode);
    EXPECT_EQ(first.poseNames, (Names{"Bow", "Default", "sit", "wave"}));
    EXPECT_EQ(first.subsetNames, (Names{"All", "Arms"}));
    EXPECT_EQ(first.poseIndex, 0);
    EXPECT_EQ(first.subsetIndex, 0);
    ASSERT_EQ(first.jointNames.size(), 31u);
    // Two translate rows come before the bones, so bone 0 sits at row 2.
    EXPECT_EQ(first.jointNames[0], "root   - translate");
    EXPECT_EQ(first.jointNames[1], "pelvis - translate");
    EXPECT_EQ(first.jointNames[2], skeletons_[0].boneName(0));

    // Reopened (and cancelled) at the adult choices.
    askSelectPose(prompts_, library_, skeletons_[0], true, kAdult, remembered_);
    EXPECT_EQ(prompts_.selectPoseRequests[1].poseIndex, 2);
    EXPECT_EQ(prompts_.selectPoseRequests[1].subsetIndex, 1);

    // Children have their own entries.
    askSelectPose(prompts_, library_, skeletons_[1], true, kChild, remembered_);
    const auto& child = prompts_.selectPoseRequests[2];
    EXPECT_EQ(child.poseNames, (Names{"Default", "jump"}));
    EXPECT_EQ(child.subsetNames, (Names{"All"}));
    EXPECT_EQ(child.poseIndex, 0);
    askSelectPose(prompts_, library_, skeletons_[1], true, kChild, remembered_);
    EXPECT_EQ(prompts_.selectPoseRequests[3].poseIndex, 1);
    askSelectPose(prompts_, library_, skeletons_[0], true, kAdult, remembered_);
    // The child choice of row 1 in between has not overwritten the adult row 2.
    EXPECT_EQ(prompts_.selectPoseRequests[4].poseIndex, 2);
}

TEST_F(PoseDialogs, StoringModeRemembersOnlyThePose) {
    // open() picks the group of entries and store(entry, value) fills one of them. Entry 1 holds
    // the pose row and entry 2 the subset row, which is set to 1 in advance.
    remembered_.open(RememberedSelections::kAdultPoseBase);
    remembered_.store(2, 1);
    prompts_.selectPoseAnswers = {SelectPoseResult{"wave", 3, "", -1}};
    askSelectPose(prompts_, library_, skeletons_[0], false, kAdult, remembered_);
    EXPECT_FALSE(prompts_.selectPoseRequests[0].applyMode);
    // The answer's pose row 3 is stored, but its subset index of -1 is dropped, so entry 2 keeps
    // the earlier 1.
    EXPECT_EQ(remembered_.entry(1), 3);
    EXPECT_EQ(remembered_.entry(2), 1);
}

TEST_F(PoseDialogs, SubsetsAcceptedInADialogJoinTheLibraryAtOnce) {
    const std::string mask = "1" + std::string(10, '1') + std::string(21, '0');
    askSelectPose(prompts_, library_, skeletons_[1], true, kChild, remembered_);
    askAddKeyFrame(prompts_, library_, skeletons_[1], kChild, 40);
    // Cleared after both dialogs have been asked, so the modified flag seen below can only come
    // from addSubset.
    library_.setModified(false);
    // The request carries a callback into the library, which takes effect even though the dialog
    // itself was cancelled.
    prompts_.selectPoseRequests[0].addSubset("Top", mask);
    EXPECT_GE(library_.findSubset("Top", kChild), 0);
    EXPECT_TRUE(library_.isModified());
    prompts_.addKeyFrameRequests[0].addSubset("Low", mask);
    EXPECT_GE(library_.findSubset("Low", kChild), 0);
}

TEST_F(PoseDialogs, KeyFrameDialogsListTheBodyTypesPoses) {
    askAddKeyFrame(prompts_, library_, skeletons_[0], kAdult, 29);
    ASSERT_EQ(prompts_.addKeyFrameRequests.size(), 1u);
    const auto& add = prompts_.addKeyFrameRequests[0];
    EXPECT_EQ(add.minimum, 1);
    EXPECT_EQ(add.maximum, 29);
    EXPECT_EQ(add.poseNames, (Names{"Bow", "Default", "sit", "wave"}));
    EXPECT_EQ(add.subsetNames, (Names{"All", "Arms"}));
    EXPECT_EQ(add.jointNames.size(), 31u);

    prompts_.newKeyFrameAnswers = {NewKeyFrameResult{40, "jump", ""}};
    EXPECT_EQ(askNewKeyFrame(prompts_, library_, kChild, true),
              (NewKeyFrameResult{40, "jump", ""}));
    EXPECT_TRUE(prompts_.newKeyFrameRequests[0].singlePose);
    EXPECT_EQ(prompts_.newKeyFrameRequests[0].poseNames, (Names{"Default", "jump"}));
}

TEST(ChangePropDialog, ListsFollowModeAndShareTheAdultPoseEntries) {
    testing::GameDataTree tree;
    for (const char* file :
         {"Hands/xskin-hmlhand-hand01.skn", "Hands/xskin-hmrhand-hand01.skn",
          "Hands/xskin-hmlhand-hand02.skn", "Hands/xskin-hflhand-hand01.skn", "Props/lamp.skn",
          "Props/Hat.skn", "Props/apple.skn", "Props/lamp.bmp", "Props/Cloth.bmp"}) {
        tree.addFile(file);
    }
    MeshCatalog catalog;
    catalog.setDataFolder(tree.dataFolder());
    catalog.filter().filterOn = false;

    const auto left = changePropLists(catalog, kAdultMale, 0);
    // Mode 0 takes the hml names. The hfl file does not belong to kAdultMale, and the hmr one
    // appears under mode 1.
    EXPECT_EQ(left.meshNames, (Names{"xskin-hmlhand-hand01", "xskin-hmlhand-hand02"}));
    const auto right = changePropLists(catalog, kAdultMale, 1);
    EXPECT_EQ(right.meshNames, (Names{"xskin-hmrhand-hand01"}));
    const auto props = changePropLists(catalog, kAdultMale, 3);
    // Sorting ignores case: a plain character sort would put Hat before apple.
    EXPECT_EQ(props.meshNames, (Names{"apple", "Hat", "lamp"}));
    EXPECT_EQ(props.textureNames, (Names{"Cloth", "lamp"}));

    // An adult pose library choice opens "Add Mesh" at the same indexes, limited to its lists.
    RememberedSelections remembered;
    remembered.open(RememberedSelections::kAdultPoseBase);
    remembered.store(1, 1);
    // 5 is past the end of a two-texture list, so the dialog must open at the last row, 1,
    // instead.
    remembered.store(2, 5);
    ScriptedPrompts prompts;
    prompts.changePropAnswers = {ChangePropResult{"lamp", 2, "Cloth", 0}, std::nullopt};
    EXPECT_EQ(askChangeProp(prompts, catalog, kAdultMale, 3, remembered),
              (ChangePropResult{"lamp", 2, "Cloth", 0}));
    EXPECT_EQ(prompts.changePropRequests[0].meshIndex, 1);
    EXPECT_EQ(prompts.changePropRequests[0].textureIndex, 1);
    askChangeProp(prompts, catalog, kAdultMale, 3, remembered);
    // The accepted rows 2 and 0 have replaced the stored 1 and 5.
    EXPECT_EQ(prompts.changePropRequests[1].meshIndex, 2);
    EXPECT_EQ(prompts.changePropRequests[1].textureIndex, 0);
}

}  // namespace
}  // namespace kinemor
