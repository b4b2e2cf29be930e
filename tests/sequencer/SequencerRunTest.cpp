#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <climits>
#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "sequencer/Sequencer.h"
#include "support/SequencerHostFixture.h"

namespace kinemor {
namespace {

using testing::FakeSequencerHost;

// A host whose animation folder holds keyframe skills a, b, c, d of 2 frames and "long" of 5.
class SequencerRun : public ::testing::Test {
  protected:
    void SetUp() override {
        for (const char* name : {"a", "b", "c", "d"})
            host.addKeyframeSkill(name, 2);
        host.addKeyframeSkill("long", 5);
        // The catalog is filled by the scan, so skills have to be added before it; indexOf() gives
        // usable indices only afterwards.
        host.scan();
        ASSERT_EQ(host.catalog.count(), 5);
    }

    // An Action of the first figure playing catalog skill `name`.
    int action(int parent, const std::string& name) {
        CommandNode* n = seq.AddChild(parent);
        // Index -2 leaves the second figure without an animation, and the label becomes just the
        // skill's name, which is what play() reports.
        n->MakeAction(host.indexOf(name), name, -2, std::nullopt);
        return n->id;
    }
    // Also used for Wait, which takes no children. The node is changed directly, without the
    // sequencer's halting or binding, so this is for building a tree before run(). A Loop starts
    // with a count of 5 until MakeLoop sets another.
    int container(int parent, CommandKind kind) {
        CommandNode* n = seq.AddChild(parent);
        n->ChangeKind(static_cast<int>(kind), false);
        return n->id;
    }
    void run() {
        CommandNode* bad = nullptr;
        // On failure the label of the node that Run reported is printed. ASSERT leaves only run(),
        // not the test that called it.
        ASSERT_EQ(seq.Run(host, &bad), std::nullopt) << (bad ? bad->label : "");
        ASSERT_TRUE(seq.running());
    }
    // The label of the current node after each of `frames` frame updates.
    std::vector<std::string> play(int frames, int step = 1) {
        std::vector<std::string> seen;
        for (int i = 0; i < frames; ++i) {
            // The label is read after the update, so a node that was entered and left within one
            // update is not seen.
            seq.AdvanceFigures(host, step);
            seen.push_back(seq.current() ? seq.current()->label : "(none)");
        }
        return seen;
    }

    FakeSequencerHost host;
    Sequencer seq;
};

using Labels = std::vector<std::string>;

// Each skill of 2 frames fills one label: update 1 steps "a" to frame 1, update 2 finishes it and
// steps "b" to frame 1. Three passes give six labels, then "c", and then the Root begins again
// with a fresh loop count.
TEST_F(SequencerRun, LoopCountRepeatsItsChildrenThenMovesOn) {
    const int loop = container(1, CommandKind::Loop);
    seq.FindNode(loop)->MakeLoop(3);
    action(loop, "a");
    action(loop, "b");
    action(1, "c");
    run();
    EXPECT_EQ(play(9), (Labels{"a", "b", "a", "b", "a", "b", "c", "a", "b"}));
}

TEST_F(SequencerRun, RootStartsOverInTheSameFrame) {
    action(1, "a");
    action(1, "long");
    run();
    // "long" ends at its fifth frame, and "a" is entered and stepped in that same update.
    EXPECT_EQ(play(8), (Labels{"a", "long", "long", "long", "long", "a", "long", "long"}));
    EXPECT_EQ(seq.current()->animation1->time(), 2);
}

// The time goes 2, 4, 6, and the third update passes the 5 frames, so the Wait is already current
// after it.
TEST_F(SequencerRun, StepCountsFramesPerUpdate) {
    action(1, "long");
    container(1, CommandKind::Wait);
    run();
    // 5 frames at 2 per update: the long action needs three updates.
    EXPECT_EQ(play(3, 2), (Labels{"long", "long", "Wait"}));
}

TEST_F(SequencerRun, RandomLoopRunsItsChildrenLowToHighTimes) {
    const int loop = container(1, CommandKind::RandomLoop);
    seq.FindNode(loop)->MakeRandomLoop(0, 2);
    action(loop, "a");
    action(1, "c");
    run();
    // A round is on average one pass of "a" and one "c", so 400 updates hold about 200 rounds,
    // some 67 for each count. The limit of 10 below is far from that, and the generator's fixed
    // start makes the run repeatable.
    const Labels seen = play(400);
    std::array<int, 3> passes{};
    int count = 0;
    for (const std::string& label : seen) {
        if (label == "a") {
            ++count;
        } else {
            // A "c" closes a round, and count is the number of passes before it. Two "c" in a row
            // are a round with zero passes, where the loop was skipped altogether.
            ASSERT_LE(count, 2);
            ++passes[static_cast<std::size_t>(count)];
            count = 0;
        }
    }
    for (int n : passes)
        EXPECT_GT(n, 10);
}

TEST_F(SequencerRun, RandomSelectPlaysExactlyOneChildPerEntry) {
    const int pick = container(1, CommandKind::RandomSelect);
    action(pick, "a");
    action(pick, "b");
    action(pick, "c");
    action(1, "d");
    run();
    const Labels seen = play(300);
    std::map<std::string, int> chosen;
    for (std::size_t i = 0; i < seen.size(); ++i) {
        // A picked child and "d" take one update each, so even positions hold the pick and odd
        // ones "d". Playing two children in one entry would break this rhythm. Of 300 updates 150
        // are picks, about 50 for each child.
        if (i % 2 == 1) {
            ASSERT_EQ(seen[i], "d") << i;
        } else {
            ASSERT_NE(seen[i], "d") << i;
            ++chosen[seen[i]];
        }
    }
    EXPECT_EQ(chosen.size(), 3u);
    for (const auto& [label, n] : chosen)
        EXPECT_GT(n, 20) << label;
}

TEST_F(SequencerRun, WaitHoldsUntilReleased) {
    action(1, "a");
    const int wait = container(1, CommandKind::Wait);
    action(1, "b");
    // Status is 0 when halted, 1 while an action plays and 2 when standing on a Wait. It stays 2
    // after the release, as the sequencer leaves the node only at the next update; AwaitingStep
    // tells the two apart.
    EXPECT_EQ(seq.Status(), 0);
    EXPECT_FALSE(seq.AwaitingStep());
    run();
    EXPECT_EQ(play(1), (Labels{"a"}));
    EXPECT_EQ(seq.Status(), 1);
    EXPECT_FALSE(seq.AwaitingStep());
    EXPECT_EQ(play(3), (Labels{"Wait", "Wait", "Wait"}));
    EXPECT_EQ(seq.Status(), 2);
    EXPECT_TRUE(seq.AwaitingStep());
    seq.ReleaseWait();
    EXPECT_TRUE(seq.FindNode(wait)->done);
    EXPECT_EQ(seq.Status(), 2);
    EXPECT_FALSE(seq.AwaitingStep());
    EXPECT_EQ(play(2), (Labels{"b", "a"}));
    // Entering the Wait again clears its release.
    EXPECT_EQ(play(1), (Labels{"Wait"}));
    EXPECT_TRUE(seq.AwaitingStep());

    seq.Halt();
    EXPECT_EQ(seq.Status(), 0);
    EXPECT_EQ(seq.current(), seq.root());
}

TEST_F(SequencerRun, ReleaseWaitElsewhereDoesNothing) {
    action(1, "long");
    container(1, CommandKind::Wait);
    run();
    play(1);
    // The current node is "long", so the release must not be remembered for the Wait that comes
    // later.
    seq.ReleaseWait();
    EXPECT_EQ(play(4), (Labels{"long", "long", "long", "Wait"}));
    EXPECT_TRUE(seq.AwaitingStep());
}

TEST_F(SequencerRun, ActionsThatFinishAtOnceEndTheFrameAfterTheBound) {
    // Static animations finish on every step: without a bound this loop never returns.
    const int loop = container(1, CommandKind::Loop);
    seq.FindNode(loop)->MakeLoop(1000000);
    seq.AddChild(loop)->MakeAction(-1, std::nullopt, -2, std::nullopt);
    seq.AddChild(loop)->MakeAction(-1, std::nullopt, -2, std::nullopt);
    run();
    seq.AdvanceFigures(host, 1);
    EXPECT_TRUE(seq.running());
    // Three transitions per pass: into each action, then back to the loop.
    const int afterOne = seq.FindNode(loop)->remaining;
    // With three transitions per pass, one update gets through about a third of the bound in
    // passes. The one pass of slack on either side covers where in a pass the bound falls.
    EXPECT_LE(afterOne, 1000000 - Sequencer::kMaxTransitionsPerAdvance / 3 + 1);
    EXPECT_GE(afterOne, 1000000 - Sequencer::kMaxTransitionsPerAdvance / 3 - 1);
    // The run goes on at the next frame.
    seq.AdvanceFigures(host, 1);
    const int afterTwo = seq.FindNode(loop)->remaining;
    EXPECT_LE(afterTwo, afterOne - Sequencer::kMaxTransitionsPerAdvance / 3 + 1);
    EXPECT_GE(afterTwo, afterOne - Sequencer::kMaxTransitionsPerAdvance / 3 - 1);
}

TEST_F(SequencerRun, ALoneStaticActionUnderTheRootDoesNotHang) {
    seq.AddChild(1)->MakeAction(-1, std::nullopt, -2, std::nullopt);
    run();
    for (int i = 0; i < 3; ++i)
        seq.AdvanceFigures(host, 1);
    EXPECT_TRUE(seq.running());
    EXPECT_NE(seq.current(), nullptr);
}

TEST_F(SequencerRun, EditActionPlaysTheFiguresOwnAnimation) {
    // Keys at 0 and 3 make 4 frames, hence three "<Edit>" labels before "a".
    fixture::makeKeyed(host.own[0], {0, 3}, false);
    CommandNode* a = seq.AddChild(1);
    a->ChangeKind(static_cast<int>(CommandKind::Action), false);
    action(1, "a");
    run();
    EXPECT_EQ(a->animation1, &host.own[0]);
    EXPECT_EQ(a->animation2, nullptr);
    EXPECT_EQ(play(5), (Labels{"<Edit>", "<Edit>", "<Edit>", "a", "<Edit>"}));
    // The pose of frame 1 of the own animation, written into Sim1's pose.
    EXPECT_FLOAT_EQ(host.poses[0].root.x, 1.0f);
}

TEST_F(SequencerRun, UnboundActionStaysUntilHalt) {
    seq.AddChild(1)->MakeAction(-2, std::nullopt, -2, std::nullopt);
    action(1, "a");
    run();
    EXPECT_EQ(play(3), (Labels{"No action", "No action", "No action"}));
}

TEST_F(SequencerRun, SingleFigureTreesMoveOnlyWhileTheirFigureIsShown) {
    seq.Select(1);
    action(1, "a");
    action(1, "b");
    run();
    // While its figure is hidden the tree isn't stepped at all and remains on the Root. Hiding the
    // other figure, further down, has no effect on it.
    host.shown[1] = false;
    EXPECT_EQ(play(3), (Labels{"Root", "Root", "Root"}));
    host.shown[1] = true;
    host.shown[0] = false;
    EXPECT_EQ(play(2), (Labels{"a", "b"}));
    // Sim2's tree writes Sim2's pose.
    EXPECT_FLOAT_EQ(host.poses[0].root.x, 0.0f);
}

TEST_F(SequencerRun, BothTreeActionLastsAsLongAsTheFirstFigure) {
    seq.Select(Sequencer::kBothTree);
    CommandNode* n = seq.AddChild(1);
    n->MakeAction(host.indexOf("a"), "a", host.indexOf("long"), "long");
    action(1, "c");
    CommandNode* m = seq.AddChild(1);
    m->MakeAction(host.indexOf("long"), "long", host.indexOf("a"), "a");
    run();
    ASSERT_NE(n->animation2, nullptr);
    // The first figure's "a" ends in the second update, and that takes the node's "long" along at
    // frame 2.
    EXPECT_EQ(play(2), (Labels{"a:long", "c"}));
    EXPECT_EQ(n->animation2->time(), 2);  // cut short with the first figure
    // Four updates of the first figure's "long", though the second figure's "a" was through after
    // two, and then the Root starts over with the first action.
    EXPECT_EQ(play(5), (Labels{"long:a", "long:a", "long:a", "long:a", "a:long"}));
    EXPECT_FLOAT_EQ(host.poses[1].root.x, 1.0f);
}

TEST_F(SequencerRun, OneActionNeverSharesAnAnimationBetweenItsFigures) {
    seq.Select(Sequencer::kBothTree);
    CommandNode* n = seq.AddChild(1);
    n->MakeAction(host.indexOf("long"), "long", host.indexOf("long"), "long");
    CommandNode* m = seq.AddChild(1);
    m->MakeAction(host.indexOf("long"), "long", -1, std::nullopt);
    run();
    ASSERT_NE(n->animation1, nullptr);
    ASSERT_NE(n->animation2, nullptr);
    // A shared object would be stepped twice per update, once for each figure, and the action
    // would be over in about half its time.
    EXPECT_NE(n->animation1, n->animation2);
    EXPECT_EQ(m->animation2, &host.own[1]);
    // Another Action may reuse the cached copy.
    EXPECT_EQ(m->animation1, n->animation1);
    // Each figure's animation advances once per frame: the action takes its full 5 frames.
    EXPECT_EQ(play(5), (Labels{"long:long", "long:long", "long:long", "long:long", "long:<Edit>"}));
}

TEST_F(SequencerRun, OutsideTheBothTreeNoSecondAnimationIsBound) {
    CommandNode* n = seq.AddChild(1);
    // Index -1 asks for the second figure's own animation, which only the Both tree honours.
    n->MakeAction(host.indexOf("a"), "a", -1, std::nullopt);
    run();
    EXPECT_NE(n->animation1, nullptr);
    EXPECT_EQ(n->animation2, nullptr);
}

TEST_F(SequencerRun, RemovingTheRunningNodeHaltsFirst) {
    const int loop = container(1, CommandKind::Loop);
    const int inner = action(loop, "long");
    const int other = action(1, "a");
    run();
    play(1);
    ASSERT_EQ(seq.current()->id, inner);

    // Removing a node elsewhere leaves the run alone.
    seq.RemoveNode(other);
    EXPECT_TRUE(seq.running());
    // Removing an ancestor of the running node halts.
    seq.RemoveNode(loop);
    EXPECT_FALSE(seq.running());
    EXPECT_EQ(seq.current(), seq.root());
    EXPECT_EQ(seq.Status(), 0);
    // After the halt an update must leave the Root current.
    seq.AdvanceFigures(host, 1);
    EXPECT_EQ(seq.current(), seq.root());
}

TEST_F(SequencerRun, RetypingTheRunningNodeHaltsFirst) {
    const int first = action(1, "long");
    const int second = action(1, "a");
    run();
    play(1);
    // The second node is not the current one, so the run goes on. Changing the first, on which the
    // run stands, ends it.
    seq.ChangeKind(second, static_cast<int>(CommandKind::Wait), &host);
    EXPECT_TRUE(seq.running());
    seq.ChangeKind(first, static_cast<int>(CommandKind::Wait), &host);
    EXPECT_FALSE(seq.running());
    EXPECT_EQ(seq.FindNode(first)->label, "Wait");
}

TEST_F(SequencerRun, ChangingAnActionWhileRunningBindsItAgain) {
    action(1, "long");
    const int second = action(1, "a");
    const int third = container(1, CommandKind::Wait);
    run();
    play(1);
    // The host is passed along so that the node can be bound at once; the run is already past the
    // binding that Run does.
    seq.SetAction(second, host.indexOf("b"), "b", -2, std::nullopt, &host);
    EXPECT_EQ(seq.actionCache().indexOf(seq.FindNode(second)->animation1), host.indexOf("b"));
    // A node retyped into an Action is bound too.
    seq.ChangeKind(third, static_cast<int>(CommandKind::Action), &host);
    EXPECT_EQ(seq.FindNode(third)->animation1, &host.own[0]);
    EXPECT_TRUE(seq.running());
    EXPECT_EQ(play(4), (Labels{"long", "long", "long", "b"}));
}

TEST_F(SequencerRun, ASecondRunReloadsNothing) {
    action(1, "a");
    const int b = action(1, "b");
    run();
    EXPECT_EQ(seq.actionCache().loadCount(), 2);
    KeyframeAnimation* bAnimation = seq.FindNode(b)->animation1;
    seq.Halt();
    run();
    // The count of loads is unchanged because the cache finds both skills still held, and the node
    // gets the same object as before.
    EXPECT_EQ(seq.actionCache().loadCount(), 2);
    EXPECT_EQ(seq.FindNode(b)->animation1, bAnimation);

    // An animation no longer used is emptied and kept for reuse.
    seq.RemoveNode(b);
    // Run binds the whole tree anew and gives back what no node asked for. The pointer stays good
    // to look at because the cache keeps the emptied object.
    run();
    EXPECT_EQ(seq.actionCache().inUseCount(), 1);
    EXPECT_EQ(seq.actionCache().poolCount(), 1);
    EXPECT_EQ(bAnimation->poses().size(), 0);
    EXPECT_EQ(seq.actionCache().indexOf(bAnimation), -1);
    // The next new skill takes that object.
    action(1, "c");
    run();
    EXPECT_EQ(seq.actionCache().loadCount(), 3);
    EXPECT_EQ(seq.actionCache().poolCount(), 0);
    EXPECT_EQ(seq.actionCache().indexOf(bAnimation), host.indexOf("c"));
}

TEST_F(SequencerRun, AFailedLoadLeavesNothingBehind) {
    host.addBrokenSkill("broken");
    host.scan();
    ASSERT_GE(host.indexOf("broken"), 0);
    const int broken = action(1, "broken");
    action(1, "a");
    for (int attempt = 0; attempt < 2; ++attempt) {
        SCOPED_TRACE(attempt);
        run();
        // Not a leftover static pose.
        EXPECT_EQ(seq.FindNode(broken)->animation1, nullptr);
        EXPECT_EQ(seq.actionCache().inUseCount(), 1);
        // The broken action is passed over.
        EXPECT_EQ(play(2), (Labels{"a", "a"}));
        seq.Halt();
    }
    // Every run tried the file again.
    EXPECT_EQ(seq.actionCache().loadCount(), 3);
}

TEST_F(SequencerRun, AnActionWhoseFileFailsIsReportedOncePerRunAndPassedOver) {
    host.addBrokenSkill("broken");
    host.scan();
    const int broken = host.indexOf("broken");
    ASSERT_GE(broken, 0);
    // Two nodes of Sim1's tree and one of the Both tree play the same file.
    const int loop = container(1, CommandKind::Loop);
    seq.FindNode(loop)->MakeLoop(2);
    action(loop, "broken");
    action(loop, "a");
    action(1, "broken");
    action(1, "long");
    seq.Select(Sequencer::kBothTree);
    seq.AddChild(1)->MakeAction(host.indexOf("a"), "a", broken, "broken");
    seq.Select(0);

    run();
    const std::vector<ActionLoadFailure> failures = seq.TakeLoadFailures();
    ASSERT_EQ(failures.size(), 1u);
    EXPECT_EQ(failures[0].index, broken);
    EXPECT_EQ(std::filesystem::path(failures[0].file), *host.catalog.pathOf(host.folder, broken));
    EXPECT_FALSE(failures[0].message.empty());
    EXPECT_EQ(seq.actionCache().loadCount(), 3);
    // The run goes through every pass of the loop and on past the broken nodes.
    EXPECT_EQ(play(10),
              (Labels{"a", "a", "long", "long", "long", "long", "a", "a", "long", "long"}));
    // Switching trees binds again but neither reads nor reports the file a second time.
    seq.Select(Sequencer::kBothTree, &host);
    EXPECT_EQ(seq.actionCache().loadCount(), 3);
    seq.Select(0, &host);
    EXPECT_TRUE(seq.TakeLoadFailures().empty());

    // The next Run tries the file again and says so again.
    seq.Halt();
    run();
    EXPECT_EQ(seq.TakeLoadFailures().size(), 1u);
    EXPECT_TRUE(seq.TakeLoadFailures().empty());
    // In the Both tree the first figure's action goes on while the second's file fails.
    seq.Select(Sequencer::kBothTree, &host);
    EXPECT_TRUE(seq.TakeLoadFailures().empty());
    EXPECT_EQ(play(3), (Labels{"a:broken", "a:broken", "a:broken"}));
}

TEST_F(SequencerRun, HaltPutsEveryTreeBackToItsRoot) {
    action(1, "a");
    action(1, "b");
    // Sim2's tree stands inside its loop when the run moves on to Sim1's tree and is halted.
    seq.Select(1);
    const int loop = container(1, CommandKind::Loop);
    const int inner = action(loop, "long");
    action(1, "d");
    run();
    play(1);
    ASSERT_EQ(seq.current()->id, inner);
    seq.Select(0, &host);
    play(1);
    seq.Halt();
    for (int tree = 0; tree < Sequencer::kTreeCount; ++tree) {
        seq.Select(tree);
        EXPECT_EQ(seq.current(), seq.root()) << tree;
    }

    // Sim2's loop goes, and Sim1's tree takes the freed nodes.
    seq.Select(1);
    seq.RemoveNode(loop);
    seq.Select(0);
    action(1, "c");
    action(1, "c");
    run();
    // Sim2's tree plays its own nodes from its Root.
    seq.Select(1, &host);
    EXPECT_EQ(play(3), (Labels{"d", "d", "d"}));
}

TEST_F(SequencerRun, RetypingANodeAboveTheRunHaltsFirst) {
    const int loop = container(1, CommandKind::Loop);
    const int inner = action(loop, "long");
    action(1, "a");
    run();
    play(1);
    ASSERT_EQ(seq.current()->id, inner);
    // A value that retypes nothing leaves the run alone.
    seq.ChangeKind(inner, static_cast<int>(CommandKind::Root), &host);
    EXPECT_TRUE(seq.running());
    // A loop turned into a random select under a playing child would choose again when the
    // child ends.
    seq.ChangeKind(loop, static_cast<int>(CommandKind::RandomSelect), &host);
    EXPECT_FALSE(seq.running());
    EXPECT_EQ(seq.current(), seq.root());
}

TEST_F(SequencerRun, RandomLoopsDrawAcrossTheirWholeRange) {
    struct Case {
        int low, high;
    };
    // Past 0x7FFF one draw of the generator cannot reach; the widest spans all 32 bits.
    for (const Case c : {Case{0, 99999}, Case{-5, 40000}, Case{INT32_MIN, INT32_MAX}}) {
        SCOPED_TRACE(std::to_string(c.low) + ".." + std::to_string(c.high));
        Sequencer fresh;
        CommandNode* loop = fresh.AddChild(1);
        loop->MakeRandomLoop(c.low, c.high);
        fresh.AddChild(loop->id)->MakeAction(host.indexOf("long"), "long", -2, std::nullopt);
        const std::int64_t width = std::int64_t{c.high} - c.low;
        std::int64_t highest = INT64_MIN;
        for (int i = 0; i < 40; ++i) {
            ASSERT_EQ(fresh.Run(host), std::nullopt);
            fresh.AdvanceFigures(host, 1);
            // Entering the loop drew its passes (and its first pass may have started).
            const std::int64_t drawn = std::int64_t{loop->remaining} - c.low;
            ASSERT_GE(drawn, -1);
            ASSERT_LE(drawn, width);
            highest = std::max(highest, drawn);
        }
        EXPECT_GT(highest, width / 2);
        EXPECT_GT(highest, 0x7FFF);
    }
}

TEST_F(SequencerRun, SwitchingTreesWhileRunningBindsTheNewTree) {
    // The Both tree was run with "b" ...
    seq.Select(Sequencer::kBothTree);
    CommandNode* both = seq.AddChild(1);
    both->MakeAction(host.indexOf("b"), "b", -2, std::nullopt);
    run();
    seq.Halt();
    KeyframeAnimation* stale = both->animation1;
    ASSERT_NE(stale, nullptr);
    // ... then Sim1's tree ran without it, which emptied b's cached copy.
    seq.Select(0);
    action(1, "a");
    run();
    EXPECT_EQ(stale->poses().size(), 0);

    // The selection happens during a run, so it must bind the chosen tree with the given host.
    // Otherwise the node would go on with its emptied animation.
    seq.Select(Sequencer::kBothTree, &host);
    ASSERT_NE(both->animation1, nullptr);
    EXPECT_GT(both->animation1->poses().size(), 0);
    EXPECT_EQ(play(2), (Labels{"b", "b"}));
}

}  // namespace
}  // namespace kinemor
