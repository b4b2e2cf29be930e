/*
 * Checks how a Scene is saved to a line-based text file and read back. Many tests write hand-made
 * text to a scratch folder, let ReadStateFile load it into a fresh Scene, then look at the
 * sequencer trees, the two figures and the prompts raised; others write a scene out and compare
 * the text or a second scene. The text has a fixed order: header, three trees between |Start and
 * |End, the Selected line, then an f block for each figure. FindNode answers for the selected
 * tree, so the right tree must be selected before an id is looked up.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "scene/Scene.h"
#include "support/RecordingDevice.h"
#include "support/SceneFixture.h"
#include "support/ScriptedPrompts.h"

namespace kinemor {
namespace {

using testing::ScratchFolder;
using testing::ScriptedPrompts;

// A written state file with its CR LF line ends made LF; every line must end with CR LF.
std::string readAll(const std::filesystem::path& p) {
    const std::string bytes = ScratchFolder::read(p);
    std::string text;
    // The index moves one extra step over a CR LF pair, so the pair adds a single LF. The bound
    // check keeps a CR in the last byte from reading past the end.
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        if (bytes[i] == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n') {
            text += '\n';
            ++i;
            continue;
        }
        // A lone CR or LF fails the test here but is still copied, so the caller's own comparisons
        // also run and show the rest of the text.
        EXPECT_FALSE(bytes[i] == '\n' || bytes[i] == '\r') << "bare line end at byte " << i;
        text += bytes[i];
    }
    return text;
}

// Pins the order of the records: a later sibling comes before an earlier one, and each node is
// followed directly by its own children. Children a, b and c of the root therefore come out as c,
// c1, b, a, a1 after the root's id 1.
TEST(SceneStateFileTest, TreesAreWrittenInRecordOrder) {
    Scene scene;
    auto& s = scene.sequencer;
    s.Select(0);
    const int a = s.AddChild(1)->id;
    const int b = s.AddChild(1)->id;
    const int c = s.AddChild(1)->id;
    // Nodes a and c become loops before they are given children; b stays childless, to show that a
    // leaf between two parents keeps its place.
    s.ChangeKind(a, static_cast<int>(CommandKind::Loop));
    s.ChangeKind(c, static_cast<int>(CommandKind::Loop));
    const int a1 = s.AddChild(a)->id;
    const int c1 = s.AddChild(c)->id;
    ScratchFolder folder;
    scene.WriteStateFile(folder / "s.kms");
    const std::string text = readAll(folder / "s.kms");
    std::vector<int> ids;
    std::size_t pos = text.find("|Start\n");
    // Only the first tree is of interest, so the search is bounded by the first |End after its
    // |Start. Root records of the later trees would otherwise add more ids.
    const std::size_t end = text.find("|End\n", pos);
    while ((pos = text.find("\nN ", pos)) != std::string::npos && pos < end) {
        // The six numbers of an N record are kind, parent id, sibling id, own id, low and high.
        // The own id is the fourth, hence v[3] below.
        int v[6];
        // The match begins at the line end before the record, so one is added to start parsing at
        // the N.
        std::sscanf(text.c_str() + pos + 1, "N %d %d %d %d %d %d", &v[0], &v[1], &v[2], &v[3],
                    &v[4], &v[5]);
        ids.push_back(v[3]);
        // Steps past the line end just matched; without this the next search would find the same
        // record for ever.
        ++pos;
    }
    EXPECT_EQ(ids, (std::vector<int>{1, c, c1, b, a, a1}));
    // rfind with start position 0 can match only at the very beginning, so this is a test for the
    // prefix.
    EXPECT_EQ(text.rfind("KinemorKMS 1\n", 0), 0u);
    // An f line holds figure, type, hidden, placement step plus one, and skeleton index. Here 0 1
    // 0 1 -1 is the shown first figure with step 0, and the index is -1 because no skeletons were
    // loaded.
    EXPECT_NE(text.find("Selected 0\nf 0 1 0 1 -1\nf - end\nf 1 0 1 1 -1\nf - end\n"),
              std::string::npos);
}

TEST(SceneStateFileTest, RoundTripRestoresTreesAndFigures) {
    testing::GameDataTree tree;
    testing::addSceneGameData(tree);
    Scene scene;
    ASSERT_EQ(scene.LoadSkeletons(tree.dataFolder()), std::nullopt);
    auto& s = scene.sequencer;
    // The second tree is used rather than the default one, so the check on selected() after the
    // read can tell a restored selection from an initial one.
    s.Select(1);
    const int loop = s.AddChild(1)->id;
    s.ChangeKind(loop, static_cast<int>(CommandKind::RandomLoop));
    s.FindNode(loop)->low = 2;
    s.FindNode(loop)->high = 5;
    const int action = s.AddChild(loop)->id;
    s.ChangeKind(action, static_cast<int>(CommandKind::Action));
    // In an action -1 stands for "<Edit>", the figure's own animation, and -2 for no action.
    // Neither is a catalog index, so no names are passed.
    s.SetAction(action, -1, std::nullopt, -2, std::nullopt);
    scene.setArrangement(kTwoFacing);
    // The slot is marked as loaded by hand, without a mesh file, so that the writer has names to
    // put out. Both names contain a space, which shows that a name runs to the end of its line.
    scene.characters[0].parts[4].edit().loaded = true;
    scene.characters[0].parts[4].edit().meshNameByType[0] = "my hat";
    scene.characters[0].parts[4].edit().textureNameByType[0] = "hat skin";
    ScratchFolder folder;
    scene.WriteStateFile(folder / "s.kms");
    EXPECT_NE(readAll(folder / "s.kms").find("m 4 my hat\nt 4 hat skin\n"), std::string::npos);

    Scene back;
    ASSERT_EQ(back.LoadSkeletons(tree.dataFolder()), std::nullopt);
    testing::RecordingSlotLoader loader(back);
    ScriptedPrompts prompts;
    back.ReadStateFile(folder / "s.kms", prompts);
    EXPECT_TRUE(prompts.shown.empty());
    EXPECT_EQ(back.sequencer.selected(), 1);
    const CommandNode* l = back.sequencer.FindNode(loop);
    ASSERT_NE(l, nullptr);
    EXPECT_EQ(l->kind, CommandKind::RandomLoop);
    EXPECT_EQ(l->low, 2);
    EXPECT_EQ(l->high, 5);
    const CommandNode* act = back.sequencer.FindNode(action);
    ASSERT_NE(act, nullptr);
    EXPECT_EQ(act->low, -1);  // "<Edit>" stays "<Edit>"
    // The id counter must end up beyond the ids that were read, or the next new node would share
    // an id with a loaded one.
    EXPECT_GT(back.sequencer.nextId(), action);
    // "Two - facing" reads back as "Two - offset" with the facing steps.
    EXPECT_EQ(back.arrangement, kTwoOffset);
    // Steps 2 and -2 are stored as 3 and -1. The file has no line for the arrangement, so the read
    // derives it from which figures are hidden and from their steps.
    EXPECT_EQ(back.characters[0].placementStep, 2);
    EXPECT_EQ(back.characters[1].placementStep, -2);
}

TEST(SceneStateFileTest, KeywordsAreReadInAnyCase) {
    ScratchFolder folder;
    // Each keyword appears in a case other than the writer's somewhere in this text, including the
    // header and the lines that open and close trees and figure blocks.
    folder.write("s.kms",
                 "kinemorKMS 1\n|START\nn 0 0 0 1 0 0\nn 5 1 0 2 0 0\n|end\n|Start\n|End\n"
                 "|start\n|END\nSELECTED 0\nF 0 3 0 1 1\nF - END\nf 1 0 1 1 0\nf - end\n");
    Scene scene;
    ScriptedPrompts prompts;
    scene.ReadStateFile(folder / "s.kms", prompts);
    EXPECT_TRUE(prompts.shown.empty());
    EXPECT_EQ(scene.sequencer.selected(), 0);
    const CommandNode* wait = scene.sequencer.FindNode(2);
    // Node 2 is the record "n 5 1 0 2 0 0": kind 5 is Wait, its parent is the root with id 1, and
    // it names no sibling.
    ASSERT_NE(wait, nullptr);
    EXPECT_EQ(wait->kind, CommandKind::Wait);
    EXPECT_EQ(scene.characters[0].characterType, kGirl);
    EXPECT_EQ(scene.characters[0].skeletonIndex, 1);
    EXPECT_TRUE(scene.characters[1].hidden);
    // No line states the arrangement; it follows from the second figure's hidden field being 1
    // while the first figure's is 0.
    EXPECT_EQ(scene.arrangement, kSim1Only);
}

// The message depends on how far the read got: a wrong header gives "Not a state file", trouble in
// the trees or where an f line is due gives "Unexpected data in file", and trouble within a
// figure's block gives "Data error".
TEST(SceneStateFileTest, DamagedFilesAreReportedOnce) {
    struct Case {
        const char* name;
        std::string text;
        const char* message;
    };
    // Three empty trees, the shortest text that gets a read past the tree section, so the cases
    // built on it fail only at the lines that follow.
    const std::string trees = "KinemorKMS 1\n|Start\n|End\n|Start\n|End\n|Start\n|End\n";
    // The two sibling cases give a record whose third number is not an earlier child of the same
    // parent. In the first, id 3 names 2 as both parent and sibling; in the second, id 2 names
    // itself.
    const Case cases[] = {
        {"empty", "", "Not a state file"},
        {"not a state file", "hello\nworld\n", "Not a state file"},
        {"ends before Selected", "KinemorKMS 1\n|Start\n", "Unexpected data in file"},
        {"stray line", trees + "junk\nSelected 0\n", "Unexpected data in file"},
        {"sibling is the parent",
         "KinemorKMS 1\n|Start\nN 0 0 0 1 0 0\nN 1 1 0 2 0 2\nN 5 2 2 3 0 0\n|End\n|Start\n|End\n"
         "|Start\n|End\nSelected 0\nf 0 1 0 1 0\nf - end\nf 1 0 1 1 0\nf - end\n",
         "Unexpected data in file"},
        {"self sibling",
         "KinemorKMS 1\n|Start\nN 0 0 0 1 0 0\nN 5 1 2 2 0 0\n|End\n|Start\n|End\n"
         "|Start\n|End\nSelected 0\n",
         "Unexpected data in file"},
        {"no f line", trees + "Selected 0\nm 0 x\n", "Unexpected data in file"},
        {"figure out of range", trees + "Selected 0\nf 7 1 0 1 0\nf - end\n",
         "Unexpected data in file"},
        {"type out of range", trees + "Selected 0\nf 0 9 0 1 0\nf - end\n",
         "Unexpected data in file"},
        {"slot out of range", trees + "Selected 0\nf 0 1 0 1 0\nm 8 head\nf - end\n", "Data error"},
        {"short part line", trees + "Selected 0\nf 0 1 0 1 0\nm 1\nf - end\n", "Data error"},
        {"ends inside a block", trees + "Selected 0\nf 0 1 0 1 0\n", "Data error"},
    };
    for (const auto& c : cases) {
        ScratchFolder folder;
        folder.write("s.kms", c.text);
        Scene scene;
        ScriptedPrompts prompts;
        scene.ReadStateFile(folder / "s.kms", prompts);
        // This has to be an ASSERT, since the checks below index shown[0], which does not exist
        // when nothing was reported. The size of exactly 1 also rules out a second message for the
        // same damage.
        ASSERT_EQ(prompts.shown.size(), 1u) << c.name;
        EXPECT_EQ(prompts.shown[0].text, c.message) << c.name;
        EXPECT_EQ(prompts.shown[0].caption, "Read State File") << c.name;
    }
    // A missing file: nothing happens.
    Scene scene;
    ScriptedPrompts prompts;
    // A path that cannot be opened is told apart from an empty file: the empty file above is
    // reported, this one raises no prompt.
    scene.ReadStateFile("/nonexistent/x.kms", prompts);
    EXPECT_TRUE(prompts.shown.empty());
}

TEST(SceneStateFileTest, HostileRecordsNeitherLoopNorCrash) {
    // There is no expectation on the prompts here. The test is that both the read and the write
    // come to an end, whatever the reader decides about the odd records.
    std::string text = "KinemorKMS 1\n|Start\nN 0 0 0 1 0 0\n";
    // Self parent, later parent, extreme ids, then a long chain of siblings.
    text += "N 5 4 0 4 0 0\nN 5 9 0 8 0 0\nN 5 1 0 -1 0 0\nN 5 1 0 2147483647 0 0\n";
    // Builds 99,991 siblings under the root, ids 100000 down to 10, each naming the one before it
    // as its sibling. The first names 0, which means none.
    for (int i = 100000; i >= 10; --i)
        text +=
            "N 5 1 " + std::to_string(i == 100000 ? 0 : i + 1) + " " + std::to_string(i) + " 0 0\n";
    text +=
        "|End\n|Start\n|End\n|Start\n|End\nSelected 0\nf 0 1 0 1 0\nf - end\n"
        "f 1 0 1 1 0\nf - end\n";
    ScratchFolder folder;
    folder.write("s.kms", text);
    Scene scene;
    ScriptedPrompts prompts;
    scene.ReadStateFile(folder / "s.kms", prompts);
    // The trees that read stay, and writing them back ends.
    scene.WriteStateFile(folder / "back.kms");
    EXPECT_FALSE(readAll(folder / "back.kms").empty());
}

// The file stores a figure's placement step plus one; a number clamped to the lowest int must not
// overflow when the one is taken off again.
TEST(SceneStateFileTest, PlacementStepsAtTheIntLimitsRead) {
    // Both numbers lie far outside 32 bits, so they are first clamped to the lowest and the
    // highest int, and one is taken off afterwards.
    const std::string text =
        "KinemorKMS 1\n|Start\n|End\n|Start\n|End\n|Start\n|End\nSelected 0\n"
        "f 0 1 0 -99999999999 0\nf - end\nf 1 0 0 99999999999 0\nf - end\n";
    ScratchFolder folder;
    folder.write("s.kms", text);
    Scene scene;
    ScriptedPrompts prompts;
    scene.ReadStateFile(folder / "s.kms", prompts);
    EXPECT_TRUE(prompts.shown.empty());
    // The lowest int stays as it is, because taking one off would overflow. The highest loses its
    // one as usual, which gives INT32_MAX - 1.
    EXPECT_EQ(scene.characters[0].placementStep, INT32_MIN);
    EXPECT_EQ(scene.characters[1].placementStep, INT32_MAX - 1);
    // Writing adds the one back: INT32_MAX - 1 becomes INT32_MAX, which still fits, so values from
    // either limit can be saved again.
    EXPECT_EQ(scene.WriteStateFile(folder / "back.kms"), std::nullopt);
}

// The text first makes id 2 a loop with child 3, then uses id 2 again for a Wait under the root.
// The last record, id 4, names parent 2, which by then could mean either node.
TEST(SceneStateFileTest, DuplicateIdIsRefused) {
    // The second record with id 2 would leave two nodes answering to one id.
    const std::string text =
        "KinemorKMS 1\n|Start\nN 0 0 0 1 0 0\nN 1 1 0 2 0 3\nN 5 2 0 3 0 0\nN 5 1 0 2 0 0\n"
        "N 5 2 3 4 0 0\n|End\n|Start\n|End\n|Start\n|End\nSelected 0\n"
        "f 0 1 0 1 0\nf - end\nf 1 0 1 1 0\nf - end\n";
    ScratchFolder folder;
    folder.write("s.kms", text);
    Scene scene;
    ScriptedPrompts prompts;
    scene.ReadStateFile(folder / "s.kms", prompts);
    ASSERT_EQ(prompts.shown.size(), 1u);
    EXPECT_EQ(prompts.shown[0].text, "Unexpected data in file");
    EXPECT_EQ(prompts.shown[0].caption, "Read State File");
    // The read failed as a whole: none of its records is in the tree.
    const Sequencer& s = scene.sequencer;
    EXPECT_EQ(s.FindNode(2), nullptr);
    // Even the records before the duplicate, which were fine by themselves, are gone; the tree has
    // its root and nothing else.
    EXPECT_EQ(s.ChildCount(*s.root()), 0);
}

// Three empty trees and the selection, ready for the character blocks.
const std::string kEmptyTrees =
    "KinemorKMS 1\n|Start\n|End\n|Start\n|End\n|Start\n|End\nSelected 0\n";

TEST(SceneStateFileTest, EveryEndOfAReadRefreshesForTheControlledFigure) {
    // Sim1's block hides Sim1, so Sim2 becomes the controlled figure; then Sim2's block ends in
    // one of several ways. A failed read leaves the figures as they were (Sim1 controlled); the
    // refresh always follows.
    struct Case {
        // Label for SCOPED_TRACE, so a failure inside the loop names the case it belongs to.
        const char* what;
        std::string sim2Block;
        const char* message;  // none for a clean read
    };
    const Case cases[] = {
        {"clean", "f 1 0 0 1 0\nf - end\n", nullptr},
        {"short part line", "f 1 0 0 1 0\nm 1\nf - end\n", "Data error"},
        {"slot out of range", "f 1 0 0 1 0\nm 9 head\nf - end\n", "Data error"},
        {"cut off", "f 1 0 0 1 0\n", "Data error"},
        {"wrong f line", "f 7 0 0 1 0\nf - end\n", "Unexpected data in file"},
    };
    // Colours hold red in the lowest byte and blue in the third, so the first figure is red and
    // the second blue. Two distinct colours make it visible whose background is in the view
    // settings.
    constexpr std::uint32_t kSim1Colour = 0x000000FF;
    constexpr std::uint32_t kSim2Colour = 0x00FF0000;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ScratchFolder folder;
        folder.write("s.kms", kEmptyTrees + "f 0 1 1 1 0\nf - end\n" + c.sim2Block);
        Scene scene;
        // Both figures are shown and the first is controlled at the start, so hiding it in the
        // file forces a switch of control.
        scene.setArrangement(kTwoOffset);
        scene.showViewSetting(kBackgroundSetting);
        // View settings are edited on a copy of the working values, which is then handed back;
        // recolourViewSetting stores it as the shown setting's colour.
        ViewSetting working = scene.lights().working;
        working.colour = kSim1Colour;
        scene.recolourViewSetting(working);
        scene.characters[0].backgroundColour = kSim1Colour;
        scene.characters[1].backgroundColour = kSim2Colour;
        // Taking a flag also lowers it. This drops whatever the setup raised, so a flag seen after
        // the read must come from the read.
        scene.TakeChangeFlag(SceneChange::KeyTimesChanged);
        ScriptedPrompts prompts;

        // The return value says that the file was opened, not that its content was good: it is
        // true for the damaged cases as well.
        EXPECT_TRUE(scene.ReadStateFile(folder / "s.kms", prompts));
        if (c.message) {
            ASSERT_EQ(prompts.shown.size(), 1u);
            EXPECT_EQ(prompts.shown[0].text, c.message);
        } else {
            EXPECT_TRUE(prompts.shown.empty());
        }
        // In the failing cases the first figure's block had been read without trouble, yet its
        // hidden field does not reach the scene. Both blocks take effect together or not at all.
        EXPECT_EQ(scene.currentCharacter, c.message ? 0 : 1);
        EXPECT_EQ(scene.arrangement, c.message ? kTwoOffset : kSim2Only);
        EXPECT_EQ(scene.characters[0].hidden, !c.message);
        EXPECT_TRUE(scene.TakeChangeFlag(SceneChange::KeyTimesChanged));
        // The refresh loads the background colour of whichever figure is controlled now: blue
        // after the clean read, still red after a failed one.
        EXPECT_EQ(scene.lights().settings[kBackgroundSetting].colour,
                  c.message ? kSim1Colour : kSim2Colour);
    }

    // A file that is no state file changes no figure, but the read still ends with the refresh;
    // a file that cannot be opened asks for nothing.
    ScratchFolder folder;
    folder.write("s.kms", "hello\n");
    Scene scene;
    scene.TakeChangeFlag(SceneChange::KeyTimesChanged);
    ScriptedPrompts prompts;
    EXPECT_TRUE(scene.ReadStateFile(folder / "s.kms", prompts));
    EXPECT_TRUE(scene.TakeChangeFlag(SceneChange::KeyTimesChanged));
    // The flag was lowered by the check just above, so finding it lowered after this call shows
    // that the failed opening raised nothing.
    EXPECT_FALSE(scene.ReadStateFile(folder / "missing.kms", prompts));
    EXPECT_FALSE(scene.TakeChangeFlag(SceneChange::KeyTimesChanged));
}

TEST(SceneStateFileTest, BothFiguresHiddenGiveSim1AndTheSim1Arrangement) {
    ScratchFolder folder;
    folder.write("s.kms", kEmptyTrees + "f 0 1 1 1 0\nf - end\nf 1 0 1 1 0\nf - end\n");
    Scene scene;
    // Starting with the second figure controlled makes the result mean something; from a new
    // scene, figure 0 and kSim1Only would already hold before the read.
    scene.setArrangement(kSim2Only);
    ASSERT_EQ(scene.currentCharacter, 1);
    ScriptedPrompts prompts;
    scene.ReadStateFile(folder / "s.kms", prompts);
    EXPECT_TRUE(prompts.shown.empty());
    EXPECT_EQ(scene.currentCharacter, 0);
    EXPECT_EQ(scene.arrangement, kSim1Only);
}

// A catalog index counts only together with the name on its A line. Without one, -1 survives and
// any other number becomes -2, so {12, -2} reads as {-2, -2} and {-1, 7} as {-1, -2}.
TEST(SceneStateFileTest, AnActionWithoutItsNameLineKeepsOnlyEdit) {
    // Records of the Both tree as a hand edit may leave them: catalog indexes without "A" lines.
    struct Case {
        int low, high;
        int first, second;  // read back
    };
    const Case cases[] = {
        {12, -2, -2, -2}, {-1, 7, -1, -2}, {3, -1, -2, -1}, {-1, -1, -1, -1}, {-5, 0, -2, -2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.low << " " << c.high);
        ScratchFolder folder;
        // The record sits in the third tree and the Selected line says 2, so that FindNode below
        // searches that tree.
        folder.write("s.kms",
                     "KinemorKMS 1\n|Start\n|End\n|Start\n|End\n|Start\n"
                     "N 0 0 0 1 0 0\nN 4 1 0 2 " +
                         std::to_string(c.low) + " " + std::to_string(c.high) +
                         "\n|End\nSelected 2\nf 0 1 0 1 0\nf - end\nf 1 0 1 1 0\nf - end\n");
        Scene scene;
        ScriptedPrompts prompts;
        scene.ReadStateFile(folder / "s.kms", prompts);
        const CommandNode* action = scene.sequencer.FindNode(2);
        ASSERT_NE(action, nullptr);
        EXPECT_EQ(action->low, c.first);
        // The label is matched by its beginning only. It follows the first action, so {3, -1} must
        // start with "No action" although its second action is "<Edit>".
        EXPECT_EQ(action->high, c.second);
        // The row shows what the node does, never a blank.
        EXPECT_EQ(action->label.rfind(c.first == -1 ? "<Edit>" : "No action", 0), 0u)
            << action->label;
    }
}

TEST(SceneStateFileTest, ActionsTheCatalogLacksKeepTheirNamesAndAreReportedOnce) {
    testing::GameDataTree tree;
    testing::addSceneGameData(tree);
    // Only this skill gets a file; "gone" and "away" appear in the state file alone.
    tree.addKeyframeFile("bow.kfd", "KeyFrame 2 10 10");
    ScratchFolder folder;
    // Two actions of a skill the folder lacks in the Sim1 tree; in the Both tree one the folder
    // has beside one it lacks.
    folder.write("s.kms",
                 "KinemorKMS 1\n|Start\nN 0 0 0 1 0 0\nN 4 1 0 3 0 -2\nA gone\n"
                 "N 4 1 3 2 0 -2\nA gone\n|End\n|Start\nN 0 0 0 1 0 0\n|End\n|Start\n"
                 "N 0 0 0 1 0 0\nN 4 1 0 2 0 0\nA bow\nA away\n|End\nSelected 0\n"
                 "f 0 1 0 1 0\nf - end\nf 1 0 1 1 0\nf - end\n");
    // The catalog is not scanned before the read: the read looks names up all the same.
    Scene scene;
    ASSERT_EQ(scene.LoadSkeletons(tree.dataFolder()), std::nullopt);
    ScriptedPrompts prompts;
    scene.ReadStateFile(folder / "s.kms", prompts);
    ASSERT_EQ(prompts.shown.size(), 1u);
    // Two nodes name "gone", yet it is listed once; the names come in the order in which the trees
    // mention them.
    EXPECT_EQ(prompts.shown[0].text,
              "Actions not in the animation folder (kept as missing):\ngone\naway");
    EXPECT_EQ(prompts.shown[0].caption, "Read State File");

    // Shared by the first read and the reread, so both must give the same nodes. An ASSERT in here
    // leaves only the lambda, not the test.
    auto expectNodes = [](Scene& s, int bow) {
        Sequencer& seq = s.sequencer;
        seq.Select(0);
        for (const int id : {2, 3}) {
            const CommandNode* n = seq.FindNode(id);
            ASSERT_NE(n, nullptr);
            EXPECT_EQ(n->low, -1);  // plays the figure's own animation
            EXPECT_EQ(n->actionName1, "gone");
            EXPECT_EQ(n->label, "gone (missing)");
        }
        // Ids are counted separately in each tree, so id 2 is a different node once the third tree
        // is selected.
        seq.Select(2);
        const CommandNode* both = seq.FindNode(2);
        ASSERT_NE(both, nullptr);
        EXPECT_EQ(both->low, bow);
        EXPECT_EQ(both->high, -1);
        EXPECT_EQ(both->actionName2, "away");
        EXPECT_EQ(both->label, "bow:away (missing)");
        seq.Select(0);
    };
    // The shared game data may put other skills into the catalog, so the index of bow is looked up
    // by name rather than assumed.
    int bow = -1;
    for (int i = 0; i < scene.animationCatalog.count(); ++i)
        if (scene.animationCatalog.nameOf(i) == "bow")
            bow = i;
    ASSERT_GE(bow, 0);
    expectNodes(scene, bow);

    // Written back with their names, and read again the same.
    ASSERT_EQ(scene.WriteStateFile(folder / "back.kms"), std::nullopt);
    const std::string back = readAll(folder / "back.kms");
    // In memory a missing action is -1, the same as "<Edit>". The kept name makes the difference
    // on writing: the record gets 0 and an A line, so the name is not lost.
    EXPECT_NE(back.find("N 4 1 3 2 0 -2\nA gone\n"), std::string::npos) << back;
    EXPECT_NE(back.find("N 4 1 0 2 " + std::to_string(bow) + " 0\nA bow\nA away\n"),
              std::string::npos)
        << back;
    Scene again;
    ASSERT_EQ(again.LoadSkeletons(tree.dataFolder()), std::nullopt);
    ScriptedPrompts quiet;
    again.ReadStateFile(folder / "back.kms", quiet);
    // The names are still absent from the folder, so reading the written file raises the one
    // notice again.
    EXPECT_EQ(quiet.shown.size(), 1u);
    expectNodes(again, bow);
}

TEST(SceneStateFileTest, LinesEndWithCrLfAndFilesWithEitherLineEndRead) {
    // The records are laid out just as the writer orders them, with a root in every tree, because
    // the output is compared with this text byte for byte.
    const std::string lf =
        "KinemorKMS 1\n|Start\nN 0 0 0 1 0 0\nN 1 1 0 2 0 3\nN 5 2 0 3 0 0\n|End\n|Start\n"
        "N 0 0 0 1 0 0\n|End\n|Start\nN 0 0 0 1 0 0\n|End\nSelected 0\nf 0 1 0 1 0\n"
        "f - end\nf 1 0 1 1 0\nf - end\n";
    std::string crlf;
    for (const char c : lf)
        crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);
    // The list needs one element type, and &lf is already a pointer to const, so &crlf is cast to
    // match it.
    for (const std::string* text : {&lf, static_cast<const std::string*>(&crlf)}) {
        SCOPED_TRACE(text == &lf ? "LF" : "CR LF");
        ScratchFolder folder;
        folder.write("in.kms", *text);
        Scene scene;
        ScriptedPrompts prompts;
        scene.ReadStateFile(folder / "in.kms", prompts);
        EXPECT_TRUE(prompts.shown.empty());
        ASSERT_NE(scene.sequencer.FindNode(3), nullptr);
        EXPECT_EQ(scene.sequencer.FindNode(3)->kind, CommandKind::Wait);
        ASSERT_EQ(scene.WriteStateFile(folder / "out.kms"), std::nullopt);
        // Reads the raw bytes instead of using readAll, which would fold the line ends that are
        // being checked.
        EXPECT_EQ(ScratchFolder::read(folder / "out.kms"), crlf);
    }
}

// Counting on from 2147483647 would overflow, so new nodes take free ids instead. With 1 used by
// the root, the child gets 2 and the sibling 3.
TEST(SceneStateFileTest, TheLargestIdLeavesRoomForNewNodes) {
    ScratchFolder folder;
    folder.write("s.kms",
                 "KinemorKMS 1\n|Start\nN 0 0 0 1 0 0\nN 1 1 0 2147483647 0 2\n|End\n|Start\n"
                 "|End\n|Start\n|End\nSelected 0\nf 0 1 0 1 0\nf - end\nf 1 0 1 1 0\nf - end\n");
    Scene scene;
    ScriptedPrompts prompts;
    scene.ReadStateFile(folder / "s.kms", prompts);
    EXPECT_TRUE(prompts.shown.empty());
    Sequencer& s = scene.sequencer;
    ASSERT_NE(s.FindNode(2147483647), nullptr);
    const CommandNode* child = s.AddChild(2147483647);
    ASSERT_NE(child, nullptr);
    EXPECT_EQ(child->id, 2);
    const CommandNode* sibling = s.AddSibling(2147483647);
    ASSERT_NE(sibling, nullptr);
    EXPECT_EQ(sibling->id, 3);
}

TEST(SceneStateFileTest, NamesKeepTheirLeadingSpacesAndTheirLength) {
    testing::GameDataTree tree;
    testing::addSceneGameData(tree);
    // A skill whose name begins with a space, beside one without it.
    tree.addKeyframeFile(" lead.kfd", "KeyFrame 2 10 10");
    // The twin without the space is what gives the test its teeth: if the read trimmed the name,
    // it would find this skill without complaint and return the wrong index.
    tree.addKeyframeFile("lead.kfd", "KeyFrame 2 10 10");
    const std::string hat = " lead hat";
    const std::string hatSkin = "  lead hat skin";
    // Seventy characters, to show that a long name comes back whole rather than cut to a fixed
    // size.
    const std::string longProp(70, 'p');
    tree.addFile("Props/" + hat + ".skn");
    tree.addFile("Props/" + hatSkin + ".bmp");
    tree.addFile("Props/" + longProp + ".skn");
    tree.addFile("Props/" + longProp + ".bmp");

    Scene scene;
    ASSERT_EQ(scene.LoadSkeletons(tree.dataFolder()), std::nullopt);
    scene.meshCatalog.scan();
    // Preconditions: the catalog has to know these names before the read can be expected to
    // resolve them.
    ASSERT_TRUE(scene.meshCatalog.pathOf(hat, 4, true, 0));
    ASSERT_TRUE(scene.meshCatalog.pathOf(longProp, 4, false, 0));
    int lead = -1;
    for (int i = 0; i < scene.animationCatalog.count(); ++i)
        if (scene.animationCatalog.nameOf(i) == " lead")
            lead = i;
    ASSERT_GE(lead, 0);
    auto& s = scene.sequencer;
    const int action = s.AddChild(1)->id;
    s.ChangeKind(action, static_cast<int>(CommandKind::Action));
    s.SetAction(action, lead, " lead", -2, std::nullopt);
    auto& parts = scene.characters[0].parts;
    parts[4].edit().loaded = true;
    parts[4].edit().meshNameByType[0] = hat;
    parts[4].edit().textureNameByType[0] = hatSkin;
    parts[5].edit().loaded = true;
    parts[5].edit().meshNameByType[0] = longProp;
    parts[5].edit().textureNameByType[0] = longProp;
    ScratchFolder folder;
    ASSERT_EQ(scene.WriteStateFile(folder / "s.kms"), std::nullopt);

    Scene back;
    ASSERT_EQ(back.LoadSkeletons(tree.dataFolder()), std::nullopt);
    back.meshCatalog.scan();
    test::RecordingDevice device;
    back.setDevice(&device);
    testing::RecordingSlotLoader loader(back);
    ScriptedPrompts prompts;
    back.ReadStateFile(folder / "s.kms", prompts);
    EXPECT_TRUE(prompts.shown.empty());
    const CommandNode* act = back.sequencer.FindNode(action);
    ASSERT_NE(act, nullptr);
    EXPECT_EQ(act->low, lead);
    EXPECT_EQ(act->actionName1, " lead");
    const auto& backParts = back.characters[0].parts;
    EXPECT_EQ(backParts[4]->meshNameByType[0], hat);
    EXPECT_EQ(backParts[4]->textureNameByType[0], hatSkin);
    EXPECT_EQ(backParts[5]->meshNameByType[0], longProp);
    EXPECT_EQ(backParts[5]->textureNameByType[0], longProp);
    // For each slot the mesh is asked for before its texture, and slot 4 before slot 5. The file
    // names must carry the leading spaces and the full length too.
    const std::vector<testing::SlotLoad> loads = {{0, hat + ".skn", 4, true, false},
                                                  {0, hatSkin + ".bmp", 4, false, false},
                                                  {0, longProp + ".skn", 5, true, false},
                                                  {0, longProp + ".bmp", 5, false, false}};
    EXPECT_EQ(loader.loads, loads);
}

// A state file with a long chain of siblings in the first tree and a deep chain of loops in the
// second, records in the order the writer puts them.
std::string longStateFile(int siblings, int depth) {
    // In the first tree the ids run from siblings + 1 down to 2. The first record names sibling 0,
    // each later one the id above its own.
    std::string text = "KinemorKMS 1\n|Start\nN 0 0 0 1 0 0\n";
    const int last = siblings + 1;
    for (int id = last; id >= 2; --id)
        text += "N 5 1 " + std::to_string(id == last ? 0 : id + 1) + " " + std::to_string(id) +
                " 0 0\n";
    text += "|End\n|Start\nN 0 0 0 1 0 0\n";
    // Each loop's parent is the id just below its own, so ids 2 to depth nest one inside the
    // other; a single Wait with id depth + 1 closes the chain at the bottom.
    for (int id = 2; id <= depth; ++id)
        text += "N 1 " + std::to_string(id - 1) + " 0 " + std::to_string(id) + " 0 1\n";
    text += "N 5 " + std::to_string(depth) + " 0 " + std::to_string(depth + 1) + " 0 0\n";
    text += "|End\n|Start\nN 0 0 0 1 0 0\n|End\nSelected 0\n";
    return text;
}

TEST(SceneStateFileTest, HundredThousandRecordsReadAndWriteBack) {
    // Large in both directions: a walk that recursed once per sibling or once per level would need
    // tens of thousands of stack frames.
    const std::string trees = longStateFile(50'000, 50'000);
    ScratchFolder folder;
    folder.write("s.kms", trees + "f 0 1 0 1 0\nf - end\nf 1 0 1 1 0\nf - end\n");
    Scene scene;
    ScriptedPrompts prompts;
    scene.ReadStateFile(folder / "s.kms", prompts);
    EXPECT_TRUE(prompts.shown.empty());

    Sequencer& s = scene.sequencer;
    s.Select(0);
    EXPECT_EQ(s.ChildCount(*s.root()), 50'000);
    // The first tree holds the root and ids 2 to 50,001, so the next free id is 50,002.
    EXPECT_EQ(s.nextId(), 50'002);
    s.Select(1);
    ASSERT_NE(s.FindNode(50'001), nullptr);
    EXPECT_EQ(s.FindNode(50'001)->kind, CommandKind::Wait);
    EXPECT_EQ(s.parent(*s.FindNode(50'001))->id, 50'000);
    EXPECT_EQ(s.ValidateSelected(), std::nullopt);
    s.Select(0);

    scene.WriteStateFile(folder / "back.kms");
    const std::string back = readAll(folder / "back.kms");
    EXPECT_EQ(back.rfind("KinemorKMS 1\n", 0), 0u);
    // Compared inside EXPECT_TRUE because EXPECT_EQ would print both texts, each over a megabyte
    // long, on a mismatch. Only the tree part is compared; the figure blocks after it are cut off.
    EXPECT_TRUE(back.substr(0, trees.size()) == trees);
}

}  // namespace
}  // namespace kinemor
