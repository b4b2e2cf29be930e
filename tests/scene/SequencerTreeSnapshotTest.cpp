/*
 * Checks that a snapshot of one command tree can undo edits to it without disturbing the other
 * trees or the selected one. The scene's state file serves as a text image of the whole scene, and
 * node ids are looked up separately. Each edit is made on Sim2's tree while it is selected, then
 * undone with Sim1's tree selected. The remaining tests cover a restore during a run and tree
 * numbers out of range.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "scene/Scene.h"
#include "support/SceneFixture.h"

namespace kinemor {
namespace {

using testing::ScratchFolder;

constexpr int kSim2Tree = 1;

int kindOf(CommandKind kind) {
    return static_cast<int>(kind);
}

// Keeps the ids of the nodes rather than pointers to them, so that the tests can find the nodes
// again after a restore has rebuilt the tree.
class SequencerTreeSnapshotTest : public ::testing::Test {
  protected:
    // Sim2's tree: a loop of an action and a wait, a random select of two waits, a random loop
    // of a wait. Sim1's tree gets a wait of its own so that a restore that reaches it shows.
    void SetUp() override {
        s.Select(0);
        s.ChangeKind(s.AddChild(1)->id, kindOf(CommandKind::Wait));
        s.Select(kSim2Tree);
        loop = s.AddChild(1)->id;
        s.ChangeKind(loop, kindOf(CommandKind::Loop));
        s.FindNode(loop)->MakeLoop(3);
        action = s.AddChild(loop)->id;
        s.SetAction(action, -1, std::nullopt, -2, std::nullopt);
        wait = s.AddChild(loop)->id;
        s.ChangeKind(wait, kindOf(CommandKind::Wait));
        select = s.AddChild(1)->id;
        s.ChangeKind(select, kindOf(CommandKind::RandomSelect));
        for (int i = 0; i < 2; ++i)
            s.ChangeKind(s.AddChild(select)->id, kindOf(CommandKind::Wait));
        randomLoop = s.AddChild(1)->id;
        s.ChangeKind(randomLoop, kindOf(CommandKind::RandomLoop));
        s.FindNode(randomLoop)->MakeRandomLoop(2, 5);
        s.ChangeKind(s.AddChild(randomLoop)->id, kindOf(CommandKind::Wait));
        // Leaves Sim1's tree selected, so snapshots and restores of Sim2's tree work on one that
        // is not selected.
        s.Select(0);
    }

    std::string stateFile() {
        scene.WriteStateFile(folder / "s.kms");
        return ScratchFolder::read(folder / "s.kms");
    }

    Scene scene;
    // Refers into scene, so scene has to stay declared before it: members are initialised in the
    // order of their declaration.
    Sequencer& s = scene.sequencer;
    ScratchFolder folder;
    int loop = 0;
    int action = 0;
    int wait = 0;
    int select = 0;
    int randomLoop = 0;
};

TEST_F(SequencerTreeSnapshotTest, RestoreBringsBackStructureAndIdsAfterEachEdit) {
    const std::string before = stateFile();
    const SequencerTreeSnapshot snapshot = s.treeSnapshot(kSim2Tree);
    // The root, the loop with its two children, the random select with two waits and the random
    // loop with one: 1 + 3 + 3 + 2 = 9.
    ASSERT_EQ(snapshot.nodes.size(), 9u);
    EXPECT_GT(snapshot.byteSize(), s.treeSnapshot(0).byteSize());

    struct Case {
        const char* what;
        std::function<void()> edit;
    };
    // The cases run one after another on the same scene. The ids used by the edits stay usable
    // only because every restore brings them back.
    const std::vector<Case> cases = {
        {"add a child and a sibling",
         [&] {
             s.AddChild(select);
             s.AddSibling(wait);
         }},
        {"remove a subtree", [&] { s.RemoveNode(loop); }},
        {"change a kind", [&] { s.ChangeKind(wait, kindOf(CommandKind::Loop)); }},
        {"set an action", [&] { s.SetAction(action, 3, "walk", -1, std::nullopt); }},
        {"loop values",
         [&] {
             s.FindNode(loop)->MakeLoop(7);
             s.FindNode(randomLoop)->MakeRandomLoop(1, 9);
         }},
        {"empty the tree", [&] { s.ResetTree(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        s.Select(kSim2Tree);
        c.edit();
        const int handedOut = s.nextId();
        s.Select(0);
        // Guards the case itself: an edit that changed nothing would let the comparison after the
        // restore pass without proving anything.
        ASSERT_NE(stateFile(), before);

        s.restoreTree(kSim2Tree, snapshot);
        EXPECT_EQ(s.selected(), 0);
        EXPECT_EQ(stateFile(), before);
        s.Select(kSim2Tree);
        for (const auto& node : snapshot.nodes) {
            const CommandNode* found = s.FindNode(node.id);
            ASSERT_NE(found, nullptr) << "id " << node.id;
            EXPECT_EQ(found->kind, node.kind);
        }
        EXPECT_EQ(s.current(), s.root());

        // Editing goes on, with ids past every one handed out before the restore.
        const CommandNode* added = s.AddChild(loop);
        ASSERT_NE(added, nullptr);
        EXPECT_GE(added->id, handedOut);
        // The loop holds its action, its wait and the new node. Removing that node again returns
        // the tree to the snapshot's state for the next case.
        EXPECT_EQ(s.ChildCount(*s.FindNode(loop)), 3);
        ASSERT_NE(s.RemoveNode(added->id), nullptr);
        s.Select(0);
        EXPECT_EQ(stateFile(), before);
    }
}

TEST_F(SequencerTreeSnapshotTest, RestoringTheRunningTreeHaltsItAndOtherTreesRunOn) {
    const SequencerTreeSnapshot sim1 = s.treeSnapshot(0);
    const SequencerTreeSnapshot sim2 = s.treeSnapshot(kSim2Tree);
    s.Select(0);
    ASSERT_EQ(s.Run(scene.sequencerHost()), std::nullopt);
    s.Advance(&scene.characters[0].pose, nullptr, 1);
    ASSERT_TRUE(s.running());

    s.restoreTree(kSim2Tree, sim2);
    // Only a restore of the tree that is running halts the sequence. After that halt below, the
    // restored tree can be run again from its root.
    EXPECT_TRUE(s.running());
    EXPECT_EQ(s.selected(), 0);

    s.restoreTree(0, sim1);
    EXPECT_FALSE(s.running());
    EXPECT_EQ(s.current(), s.root());
    ASSERT_EQ(s.Run(scene.sequencerHost()), std::nullopt);
    EXPECT_TRUE(s.running());
}

TEST(SequencerTreeSnapshotBoundsTest, OtherTreeNumbersChangeNothing) {
    Scene scene;
    Sequencer& s = scene.sequencer;
    // Gives the tree a second node, so that an empty snapshot wrongly restored into it would
    // change the count.
    s.AddChild(1);
    const SequencerTreeSnapshot snapshot = s.treeSnapshot(0);
    EXPECT_TRUE(s.treeSnapshot(3).nodes.empty());
    EXPECT_TRUE(s.treeSnapshot(-1).nodes.empty());
    s.restoreTree(3, SequencerTreeSnapshot{});
    s.restoreTree(-1, SequencerTreeSnapshot{});
    EXPECT_EQ(s.treeSnapshot(0).nodes.size(), snapshot.nodes.size());
}

}  // namespace
}  // namespace kinemor
