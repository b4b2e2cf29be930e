// "&Animation": game skills from containers and text descriptions.
#include <gtest/gtest.h>

#include <algorithm>

#include "commands/MenuFixture.h"
#include "support/KeyframeFixture.h"
#include "support/SkillFixture.h"

namespace kinemor::testing {
namespace {

// Adds skill files to the game data tree of MenuTest, so that the load and save commands work on
// real containers and CFP files.
class SkillMenuTest : public MenuTest {
  protected:
    // A container of skills whose single motion (pelvis, translated and rotated) has all its
    // values zero, with the CFP file of each skill beside it.
    std::filesystem::path container(const std::string& file,
                                    const std::vector<ContainerSkill>& skills) {
        for (const ContainerSkill& skill : skills) {
            // The container counts frames doubled: 10 stands for 5 frames. Each frame takes 7
            // floats, three for the translation and four for the rotation, so "walk" with 10 gets
            // 35 values.
            const std::size_t frames = static_cast<std::size_t>(skill.doubleFrames / 2);
            const std::string bytes =
                skillfixture::cfpBytes(std::vector<float>(7 * frames, 0.0f), frames);
            tree.addBytes("Animation/" + skill.name + "-anim.cfp",
                          std::vector<unsigned char>(bytes.begin(), bytes.end()));
        }
        return tree.addContainer(file, skills);
    }
};

// With one skill there is nothing to choose, so the command must not open the list. The doubled
// count of 10 gives 5 poses.
TEST_F(SkillMenuTest, AOneSkillContainerLoadsWithoutTheSkillList) {
    prompts.openAnswers.push_back(container("one.cmx.bcf", {{"walk", 10}}));
    const CommandResult r = run(LoadSkillCommand{});
    EXPECT_TRUE(prompts.selectSkillRequests.empty());
    // The streamed text is evaluated only when the check fails, so front() is not called on an
    // empty list in a passing run.
    EXPECT_TRUE(prompts.messages().empty()) << messageTexts().front();
    EXPECT_EQ(animation().mode(), AnimationMode::PerFrame);
    EXPECT_EQ(animation().poses().size(), 5);
    EXPECT_TRUE(r.change.raised.contains(SceneChange::KeyTimesChanged));
    EXPECT_TRUE(r.rebuildPanel);
}

TEST_F(SkillMenuTest, SeveralSkillsAreListedAndCancelReadsNothing) {
    const auto file = container("two.cmx.bcf", {{"walk", 10}, {"run", 8}});
    prompts.openAnswers = {file, file};
    // The first load is cancelled in the list, the second takes index 1, "run". Its doubled count
    // of 8 gives the 4 poses expected at the end, where "walk" would give 5.
    prompts.selectSkillAnswers = {std::nullopt, 1};

    run(LoadSkillCommand{});
    ASSERT_EQ(prompts.selectSkillRequests.size(), 1u);
    EXPECT_EQ(prompts.selectSkillRequests[0].skillNames, (std::vector<std::string>{"walk", "run"}));
    // The mode is still Static, which shows that the cancelled load did not touch the animation.
    EXPECT_EQ(animation().mode(), AnimationMode::Static);
    EXPECT_TRUE(prompts.messages().empty());

    run(LoadSkillCommand{});
    EXPECT_EQ(animation().mode(), AnimationMode::PerFrame);
    EXPECT_EQ(animation().poses().size(), 4);
}

TEST_F(SkillMenuTest, SaveRightAfterALoadRewritesOnlyTheCfpFile) {
    const auto file = container("one.cmx.bcf", {{"walk", 10}});
    const std::string containerBefore = ScratchFolder::read(file);
    prompts.openAnswers.push_back(file);
    run(LoadSkillCommand{});
    const auto cfp = tree.gameData() / "Animation" / "walk-anim.cfp";
    // With the CFP file deleted, its presence after the save can only come from the save itself.
    ASSERT_TRUE(std::filesystem::remove(cfp));

    run(SaveSkillCommand{false});

    // The load accounts for the one file request, so the save went back to the known files without
    // a dialog.
    EXPECT_TRUE(prompts.fileRequests.size() == 1u);  // only the open dialog
    EXPECT_TRUE(std::filesystem::exists(cfp));
    EXPECT_EQ(ScratchFolder::read(file), containerBefore);
    EXPECT_TRUE(prompts.messages().empty());
    EXPECT_TRUE(animation().saved());
}

TEST_F(SkillMenuTest, SaveOfASkillWithABoneTheFigureLacksAsksForANewFile) {
    // The container's one motion moves a bone the figure does not have.
    std::vector<unsigned char> bytes = containerBytes({{"wag", 10}});
    const std::string pelvis = "pelvis";
    const auto at = std::search(bytes.begin(), bytes.end(), pelvis.begin(), pelvis.end());
    ASSERT_NE(at, bytes.end());
    // The new name has the same six letters in length as "pelvis", so the bytes after it keep
    // their places and the container still reads.
    std::copy_n(std::string("tailxx").begin(), 6, at);
    const auto file = tree.addBytes("Animation/wag.cmx.bcf", bytes);
    // 35 floats are 7 values for each of 5 frames, matching the doubled count of 10 in the
    // container.
    const std::string cfp = skillfixture::cfpBytes(std::vector<float>(35, 0.0f), 5);
    tree.addBytes("Animation/wag-anim.cfp", std::vector<unsigned char>(cfp.begin(), cfp.end()));
    prompts.openAnswers.push_back(file);
    run(LoadSkillCommand{});
    // Loading accepts the unknown bone; the difference shows up when saving.
    ASSERT_TRUE(prompts.messages().empty()) << messageTexts().front();
    ASSERT_EQ(animation().mode(), AnimationMode::PerFrame);

    // No save answer is scripted, so the dialog is asked for but yields no file, and the game's
    // CFP file must keep its bytes.
    run(SaveSkillCommand{false});
    // The game's data for the missing bone would be overwritten with zeros: a new file is asked.
    ASSERT_EQ(prompts.fileRequests.size(), 2u);
    EXPECT_EQ(ScratchFolder::read(tree.gameData() / "Animation" / "wag-anim.cfp"), cfp);
}

TEST_F(SkillMenuTest, SaveOfANeverSavedSkillAsksForAName) {
    fixture::makePerFrame(animation(), 6);
    animation().setSaved(false);
    prompts.saveAnswers.push_back(user / "my walk.cmx");
    run(SaveSkillCommand{false});
    ASSERT_EQ(prompts.fileRequests.size(), 1u);
    EXPECT_EQ(prompts.fileRequests[0].filters, "Animations (*.cmx)");
    EXPECT_TRUE(std::filesystem::exists(user / "my walk.cmx"));
    // The CFP file's name is derived from the chosen one: the prefix "xskill-" is added and the
    // blank in "my walk" becomes an underscore.
    EXPECT_TRUE(std::filesystem::exists(user / "xskill-my_walk.cfp"));
    EXPECT_TRUE(animation().saved());

    // Saved back through the menu it reads again with its frames.
    prompts.openAnswers.push_back(user / "my walk.cmx");
    // Clearing the animation first makes sure that the six frames counted below come from the
    // file.
    animation().reset(1);
    run(LoadSkillCommand{});
    EXPECT_TRUE(prompts.messages().empty()) << messageTexts().front();
    EXPECT_EQ(animation().poses().size(), 6);
}

TEST_F(SkillMenuTest, SaveAfterAnEditOutsideTheSkillsPartsAsksForANewFile) {
    const auto file = container("one.cmx.bcf", {{"walk", 10}});
    const auto cfp = tree.gameData() / "Animation" / "walk-anim.cfp";
    // The squares add up to 0.04 + 0.9604 = 1.0004, so this is a unit rotation to within rounding.
    const Quaternion turn{0.2f, 0.0f, 0.0f, 0.98f};
    struct Case {
        const char* what;
        bool insideParts;
    };
    for (const Case c : {Case{"the pelvis translation the skill records", true},
                         Case{"a joint the skill does not record", false}}) {
        SCOPED_TRACE(c.what);
        // Fresh prompts restart the request counts for each case, so 1 means the open dialog and 2
        // means a save dialog as well.
        prompts = ScriptedPrompts{};
        prompts.openAnswers.push_back(file);
        run(LoadSkillCommand{});
        ASSERT_TRUE(prompts.messages().empty()) << messageTexts().front();
        ASSERT_EQ(animation().rotatedParts().size(), 1u);
        const int recorded = animation().rotatedParts()[0];
        // The next joint, wrapping round at the end, is a valid index and differs from the one
        // part the skill rotates.
        const int joint = (recorded + 1) % kJointCount;
        animation().setEdit(c.insideParts ? kPelvisChannel : joint, turn, 2, 0, 0);
        // Read after loading, because the first case rewrites this file and the second one starts
        // from the result.
        const std::string cfpBefore = ScratchFolder::read(cfp);

        // Cancelling the new file's dialog leaves the game's data and the unsaved edit alone.
        run(SaveSkillCommand{false});
        if (c.insideParts) {
            EXPECT_EQ(prompts.fileRequests.size(), 1u);  // only the open dialog
            EXPECT_NE(ScratchFolder::read(cfp), cfpBefore);
            EXPECT_TRUE(animation().saved());
            continue;
        }
        ASSERT_EQ(prompts.fileRequests.size(), 2u);
        EXPECT_EQ(prompts.fileRequests[1].filters, "Animations (*.cmx)");
        EXPECT_EQ(ScratchFolder::read(cfp), cfpBefore);
        EXPECT_FALSE(animation().saved());

        // Given a file, the skill is written with every channel, the edit included.
        prompts.saveAnswers.push_back(user / "edited.cmx");
        run(SaveSkillCommand{false});
        EXPECT_TRUE(prompts.messages().empty()) << messageTexts().front();
        EXPECT_TRUE(animation().saved());
        // The edit was made at frame 2. After the save it is found in the poses themselves, and
        // this value, not the original turn, is what the reloaded file is compared with.
        const float edited = animation().poses().get(2)->joints[static_cast<std::size_t>(joint)].x;
        EXPECT_NEAR(edited, turn.x, 0.05f);
        prompts.openAnswers.push_back(user / "edited.cmx");
        // Without the reset, the old frames in memory could pass for the reloaded ones.
        animation().reset(1);
        run(LoadSkillCommand{});
        ASSERT_EQ(animation().poses().size(), 5);
        EXPECT_NEAR(animation().poses().get(2)->joints[static_cast<std::size_t>(joint)].x, edited,
                    0.01f);
        // Saved again straight away, it goes to its own files without a dialog.
        const std::size_t requests = prompts.fileRequests.size();
        // No further save answer is scripted; an unchanged request count shows that the reloaded
        // skill kept its own file names.
        run(SaveSkillCommand{false});
        EXPECT_EQ(prompts.fileRequests.size(), requests);
    }
}

}  // namespace
}  // namespace kinemor::testing
