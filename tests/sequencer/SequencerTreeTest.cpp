/*
 * Exercises the Sequencer's command trees from outside and checks the outcome by id, child order,
 * label and message. Nodes are addressed by an int id within the selected tree, so a test that
 * switches trees with Select has to switch back before it checks the first one again. The cases
 * cover editing, labels, random draws, validation and the rebuilding of a tree from LoadedRecords.
 * Child lists are compared as vectors of ids, which checks membership and order at once. Removed
 * nodes are reused, so a pointer kept across a removal may come to stand for a different node.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstdint>
#include <string>
#include <vector>

#include "sequencer/Sequencer.h"

namespace kinemor {
namespace {

// Ids of the children of a node, in order.
std::vector<int> childIds(Sequencer& seq, int id) {
    std::vector<int> ids;
    const CommandNode* node = seq.FindNode(id);
    // An unknown id gives an empty vector, the same as a node without children. Where the
    // difference matters, a test has to check FindNode as well.
    for (const CommandNode* c = node ? seq.firstChild(*node) : nullptr; c; c = seq.nextSibling(*c))
        ids.push_back(c->id);
    return ids;
}

TEST(SequencerTree, FreshSequencerHasThreeLoneRoots) {
    Sequencer seq;
    EXPECT_EQ(seq.selected(), 0);
    EXPECT_FALSE(seq.running());
    for (int tree = 0; tree < Sequencer::kTreeCount; ++tree) {
        // root(), current() and the editing calls all work on the selected tree, so each tree has
        // to be selected before it is looked at.
        seq.Select(tree);
        ASSERT_NE(seq.root(), nullptr);
        EXPECT_EQ(seq.root()->id, 1);
        EXPECT_EQ(seq.root()->label, "Root");
        EXPECT_EQ(seq.ChildCount(*seq.root()), 0);
        EXPECT_EQ(seq.current(), seq.root());
        // Id 2 in every tree shows that ids are counted per tree: the Root holds 1, and a child
        // added to one tree does not move the count of the next.
        EXPECT_EQ(seq.AddChild(1)->id, 2);
    }
}

TEST(SequencerTree, AddChildAndSiblingKeepOrderAndIds) {
    Sequencer seq;
    CommandNode* a = seq.AddChild(1);
    CommandNode* c = seq.AddChild(1);
    // AddSibling puts the new node directly behind the given one, while AddChild appends at the
    // end. Ids follow creation, so a=2, c=3, b=4, but the children read 2, 4, 3.
    CommandNode* b = seq.AddSibling(a->id);
    EXPECT_EQ(a->id, 2);
    EXPECT_EQ(c->id, 3);
    EXPECT_EQ(b->id, 4);
    EXPECT_EQ(childIds(seq, 1), (std::vector<int>{2, 4, 3}));
    EXPECT_EQ(seq.ChildAt(1, 1), b);
    // Positions count from 0, so with three children 2 is the last valid one and 3 is already past
    // the end.
    EXPECT_EQ(seq.ChildAt(1, 3), nullptr);
    EXPECT_EQ(seq.ChildAt(1, -1), nullptr);
    EXPECT_EQ(seq.parent(*b), seq.root());
    EXPECT_EQ(b->label, "Unset");
    EXPECT_EQ(b->kind, CommandKind::Unset);
}

TEST(SequencerTree, EditingRefusals) {
    Sequencer seq;
    // The Root can have neither a sibling nor be removed. Both refusals come back as nullptr, the
    // same answer as for an unknown id.
    EXPECT_EQ(seq.AddSibling(1), nullptr);
    EXPECT_EQ(seq.AddSibling(99), nullptr);
    EXPECT_EQ(seq.AddChild(99), nullptr);
    EXPECT_EQ(seq.RemoveNode(1), nullptr);
    EXPECT_EQ(seq.RemoveNode(99), nullptr);

    CommandNode* leaf = seq.AddChild(1);
    EXPECT_EQ(seq.AddChild(leaf->id), nullptr);  // Unset
    leaf->ChangeKind(static_cast<int>(CommandKind::Action), false);
    EXPECT_EQ(seq.AddChild(leaf->id), nullptr);
    leaf->ChangeKind(static_cast<int>(CommandKind::Wait), false);
    EXPECT_EQ(seq.AddChild(leaf->id), nullptr);
    // These three kinds take children. From the second pass on, the node already has a child when
    // its kind changes, and it must still accept another.
    for (CommandKind k : {CommandKind::Loop, CommandKind::RandomLoop, CommandKind::RandomSelect}) {
        leaf->ChangeKind(static_cast<int>(k), false);
        EXPECT_NE(seq.AddChild(leaf->id), nullptr);
    }
    // Refusals used no ids.
    EXPECT_EQ(seq.nextId(), 6);
}

TEST(SequencerTree, RemoveNodeReturnsTheNodeToSelectNext) {
    Sequencer seq;
    CommandNode* loop = seq.AddChild(1);
    loop->MakeLoop(2);
    // Ids are kept here rather than pointers, because a removed node can be handed out again and
    // its fields then describe something else.
    const int a = seq.AddChild(loop->id)->id;
    const int b = seq.AddChild(loop->id)->id;
    const int c = seq.AddChild(loop->id)->id;

    EXPECT_EQ(seq.RemoveNode(b)->id, c);  // middle: next sibling
    EXPECT_EQ(seq.RemoveNode(c)->id, a);  // last: previous sibling
    EXPECT_EQ(seq.RemoveNode(a), loop);   // only child: parent
    EXPECT_EQ(seq.ChildCount(*loop), 0);
    EXPECT_EQ(seq.FindNode(a), nullptr);
}

TEST(SequencerTree, RemovedSubtreesAreRecycled) {
    Sequencer seq;
    CommandNode* loop = seq.AddChild(1);
    loop->MakeLoop(2);
    CommandNode* inner = seq.AddChild(loop->id);
    // This child, id 4, stays in the tree throughout. It accounts for the count of 3 further down,
    // together with the two nodes added after the removal.
    seq.AddChild(1);
    // The ids have to be read before RemoveNode, since recycling gives the same node objects new
    // ids.
    const int loopId = loop->id;
    const int innerId = inner->id;
    seq.RemoveNode(loopId);
    EXPECT_EQ(seq.FindNode(loopId), nullptr);
    EXPECT_EQ(seq.FindNode(innerId), nullptr);

    // Both nodes come back from the free list, unlinked and Unset, with new ids.
    CommandNode* x = seq.AddChild(1);
    CommandNode* y = seq.AddChild(1);
    // Either order is accepted, so the test does not depend on the order in which a released
    // subtree enters the free list.
    EXPECT_TRUE((x == loop && y == inner) || (x == inner && y == loop));
    EXPECT_EQ(x->kind, CommandKind::Unset);
    EXPECT_EQ(seq.firstChild(*x), nullptr);
    EXPECT_EQ(seq.ChildCount(*seq.root()), 3);
    // Ids 2, 3 and 4 were given out before the removal, x then took 5 and y takes 6. The removed
    // ids 2 and 3 are not handed out again here.
    EXPECT_EQ(y->id, 6);
}

TEST(SequencerTree, ResetTreeTouchesOnlyTheSelectedTree) {
    Sequencer seq;
    seq.AddChild(1);
    seq.Select(1);
    seq.AddChild(1);
    seq.AddChild(1);
    seq.ResetTree();
    EXPECT_EQ(seq.ChildCount(*seq.root()), 0);
    // With only the Root left, numbering starts over at 2, although this tree had already reached
    // 3.
    EXPECT_EQ(seq.nextId(), 2);
    seq.Select(0);
    EXPECT_EQ(seq.ChildCount(*seq.root()), 1);
    // A tree number out of range leaves the selection as it was, so later calls still reach tree
    // 0.
    seq.Select(7);  // not a tree
    EXPECT_EQ(seq.selected(), 0);
}

TEST(SequencerTree, KindDefaultsAndLabels) {
    CommandNode n;
    // The meaning of low and high depends on the kind. A loop keeps its count in high with low at
    // 0, a random loop keeps its two bounds, and an action keeps one code per part, where a high
    // of -2 means there is no second part.
    struct Case {
        int kind;
        bool both;
        CommandKind expectKind;
        const char* label;
        int low, high;
    };
    const Case cases[] = {
        {1, false, CommandKind::Loop, "Loop *5", 0, 5},
        {2, false, CommandKind::RandomLoop, "Loop 1..5", 1, 5},
        {3, false, CommandKind::RandomSelect, "Random", 0, 0},
        {4, false, CommandKind::Action, "<Edit>", -1, -2},
        {4, true, CommandKind::Action, "<Edit>:<Edit>", -1, -1},
        {5, false, CommandKind::Wait, "Wait", 0, 0},
        {-1, false, CommandKind::Wait, "Wait", 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        // Starting from Unset keeps the values of one case from passing as the defaults of the
        // next.
        n.MakeUnset();
        n.ChangeKind(c.kind, c.both);
        EXPECT_EQ(n.kind, c.expectKind);
        EXPECT_EQ(n.label, c.label);
        EXPECT_EQ(n.low, c.low);
        EXPECT_EQ(n.high, c.high);
    }
    // Root and unknown values change nothing.
    n.MakeLoop(3);
    // The node still has to be the loop made just before: a refused kind must leave the count and
    // the label alone, not reset them to the defaults.
    n.ChangeKind(0, false);
    n.ChangeKind(42, false);
    EXPECT_EQ(n.label, "Loop *3");
    n.MakeRandomLoop(-2, 7);
    EXPECT_EQ(n.label, "Loop -2..7");
}

TEST(SequencerTree, ActionLabelsStayWithin49Characters) {
    const std::string n10(10, 'a'), n46(46, 'b'), n47(47, 'c'), n60(60, 'd');
    // A code of -2 stands for no action. With -1 the name decides: without one the part is still
    // to be chosen and shows <Edit>, with one it is an action the catalog lacks and gets the mark.
    struct Case {
        int low;
        std::optional<std::string> name1;
        int high;
        std::optional<std::string> name2;
        std::string label;
    };
    // The limits work out as follows. The mark " (missing)" takes 10 characters, so 39 of a long
    // name remain. A first part of 46 leaves room for the colon and two characters of the second,
    // 46+1+2=49. With 47 the second part is dropped altogether, colon included. A first part of 10
    // leaves 38 for the second, 10+1+38=49.
    const Case cases[] = {
        {3, "walk", -2, std::nullopt, "walk"},
        {3, "walk", 4, "sit", "walk:sit"},
        {-1, std::nullopt, 4, "sit", "<Edit>:sit"},
        // No action shows as such, not as a blank row.
        {-2, std::nullopt, 4, "sit", "No action:sit"},
        {-2, std::nullopt, -2, std::nullopt, "No action"},
        {3, "walk", -1, std::nullopt, "walk:<Edit>"},
        {3, std::nullopt, -2, std::nullopt, "No action"},
        // An action the catalog lacks keeps its name, marked; the mark survives a long name.
        {-1, "walk", -2, std::nullopt, "walk (missing)"},
        {-1, "walk", 4, "sit", "walk (missing):sit"},
        {3, "walk", -1, "sit", "walk:sit (missing)"},
        {-1, n60, -2, std::nullopt, n60.substr(0, 39) + " (missing)"},
        {3, n60, 4, "sit", n60.substr(0, 49)},
        {3, n47, 4, "sit", n47},
        {3, n46, 4, "sit", n46 + ":si"},
        {3, n46, -1, std::nullopt, n46 + ":<E"},
        {3, n10, 4, n60, n10 + ":" + n60.substr(0, 38)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        CommandNode n;
        n.MakeAction(c.low, c.name1, c.high, c.name2);
        EXPECT_EQ(n.label, c.label);
        EXPECT_LE(n.label.size(), CommandNode::kMaxLabel);
        EXPECT_EQ(n.low, c.low);
        EXPECT_EQ(n.high, c.high);
    }
    // Renaming with the node's own names works.
    CommandNode n;
    n.MakeAction(1, "walk", 2, "run");
    // The arguments come from the very fields this call writes. MakeAction must not overwrite one
    // name before it has used it for the other part; otherwise the swap would lose "run" or
    // "walk".
    n.MakeAction(n.high, n.actionName2, n.low, n.actionName1);
    EXPECT_EQ(n.label, "run:walk");
}

TEST(SequencerTree, RandomUpToFollowsTheGenerator) {
    Sequencer seq;
    // The generator's first outputs from state 1.
    EXPECT_EQ(seq.RandomUpTo(32767), 41);
    EXPECT_EQ(seq.RandomUpTo(32767), 18467);
    EXPECT_EQ(seq.RandomUpTo(32767), 6334);

    // Draws are masked to the smallest power of two above n, and drawn again while above n.
    SequenceRandom a, b;
    for (int i = 0; i < 50; ++i) {
        // For a bound of 5 the mask is 7, so 6 and 7 are thrown away and drawn again. Here b
        // repeats that rule by hand and must use up exactly as many draws as a, or the two would
        // drift apart in later rounds.
        const int expect = [&] {
            for (;;) {
                const int r = b.next() & 7;
                if (r <= 5)
                    return r;
            }
        }();
        EXPECT_EQ(a.RandomUpTo(5), expect);
    }

    // Bounds of zero or less, and those from 1 << 30 upwards, yield 0. The largest bound this form
    // accepts is (1 << 30) - 1, which is tried below.
    EXPECT_EQ(seq.RandomUpTo(0), 0);
    EXPECT_EQ(seq.RandomUpTo(-3), 0);
    EXPECT_EQ(seq.RandomUpTo(INT_MIN), 0);
    EXPECT_EQ(seq.RandomUpTo(1 << 30), 0);
    EXPECT_EQ(seq.RandomUpTo(INT_MAX), 0);

    std::array<int, 6> seen{};
    for (int i = 0; i < 600; ++i) {
        const int r = seq.RandomUpTo(5);
        ASSERT_GE(r, 0);
        ASSERT_LE(r, 5);
        ++seen[static_cast<std::size_t>(r)];
    }
    // With 600 draws over six values about 100 fall on each, so 50 leaves a wide margin. The
    // generator starts from a fixed state, so the counts are the same in every run.
    for (int count : seen)
        EXPECT_GT(count, 50);
    const int big = seq.RandomUpTo((1 << 30) - 1);
    EXPECT_GE(big, 0);
    EXPECT_LE(big, (1 << 30) - 1);
}

TEST(SequencerTree, WideRangesJoinSeveralDraws) {
    // Up to 0x7FFF one draw per try, as before; above, one draw alone never passes 0x7FFF.
    SequenceRandom a, b;
    for (int i = 0; i < 200; ++i)
        EXPECT_EQ(a.RandomUpTo(32767), b.next());
    // A single draw reaches at most 0x7FFF, so going beyond it proves that draws were joined. The
    // check against n / 2 also shows that the upper half of each range is reached.
    for (const int n : {65535, 100000, (1 << 30) - 1}) {
        SCOPED_TRACE(n);
        SequenceRandom random;
        int highest = 0;
        for (int i = 0; i < 200; ++i) {
            const int r = random.RandomUpTo(n);
            ASSERT_GE(r, 0);
            ASSERT_LE(r, n);
            highest = std::max(highest, r);
        }
        EXPECT_GT(highest, n / 2);
        EXPECT_GT(highest, 0x7FFF);
    }
    // Two draws make one 30-bit value, masked to the range.
    SequenceRandom wide, draws;
    const std::int64_t r = wide.RandomUpToWide(65535);
    // The two draws are taken in separate statements because their order matters: the first
    // supplies the upper 15 bits. Draws of 41 and 18467, for example, join to 1361955, and the
    // mask 0xFFFF leaves 51235. The mask equals the bound, so nothing is redrawn.
    const int first = draws.next();
    const int second = draws.next();
    EXPECT_EQ(r, ((std::int64_t{first} << 15) | second) & 0xFFFF);
    // A random loop spans up to 2^32 - 1.
    SequenceRandom loop;
    std::int64_t top = 0;
    for (int i = 0; i < 64; ++i)
        top = std::max(top, loop.RandomUpToWide(0xFFFFFFFFLL));
    // Two draws hold only 30 bits and end at 2^30 - 1. A value above INT32_MAX therefore shows
    // that the wide form takes more of them.
    EXPECT_GT(top, std::int64_t{INT32_MAX});
    EXPECT_LE(top, 0xFFFFFFFFLL);
    EXPECT_EQ(loop.RandomUpToWide(-1), 0);
}

TEST(SequencerTree, EachSequencerStartsTheSameChoices) {
    Sequencer one, two;
    // Runs are repeatable because a new Sequencer starts its generator from the same state. A seed
    // taken from the clock would break this.
    for (int i = 0; i < 20; ++i)
        EXPECT_EQ(one.RandomUpTo(9), two.RandomUpTo(9));
}

// One row of the validation table. The builder is a plain function pointer, so its lambda cannot
// capture anything and has to do all its work through the Sequencer it is given.
struct ValidationCase {
    const char* name;
    // Builds the tree and returns the id of the node expected to be reported (0: none).
    int (*build)(Sequencer&);
    Message message;
};

int addKind(Sequencer& s, int parent, CommandKind kind) {
    // The parent must be of a kind that takes children. AddChild returns nullptr otherwise, and
    // the next line would dereference it.
    CommandNode* n = s.AddChild(parent);
    n->ChangeKind(static_cast<int>(kind), false);
    return n->id;
}

const ValidationCase kValidationCases[] = {
    {"empty root", [](Sequencer&) { return 0; }, Sequencer::kNoCommands},
    {"unset", [](Sequencer& s) { return s.AddChild(1)->id; }, Sequencer::kUnsetNode},
    {"loop count 0",
     [](Sequencer& s) {
         const int l = addKind(s, 1, CommandKind::Loop);
         // The count is set to 0 on purpose, and the loop still gets a child, so that the count is
         // the only thing wrong with it.
         s.FindNode(l)->MakeLoop(0);
         addKind(s, l, CommandKind::Wait);
         return l;
     },
     Sequencer::kLoopCount},
    {"loop without children", [](Sequencer& s) { return addKind(s, 1, CommandKind::Loop); },
     Sequencer::kNeedsChildren},
    {"random loop without children",
     [](Sequencer& s) { return addKind(s, 1, CommandKind::RandomLoop); },
     Sequencer::kNeedsChildren},
    {"random select with one child",
     [](Sequencer& s) {
         const int r = addKind(s, 1, CommandKind::RandomSelect);
         addKind(s, r, CommandKind::Wait);
         return r;
     },
     Sequencer::kRandomChildren},
    {"action with a child",
     [](Sequencer& s) {
         const int l = addKind(s, 1, CommandKind::Loop);
         addKind(s, l, CommandKind::Wait);
         // The child has to be added while the node is still a loop, since AddChild refuses an
         // action. Changing the kind afterwards keeps the child, which is how this state can arise
         // at all.
         s.FindNode(l)->MakeAction(-1, std::nullopt, -2, std::nullopt);
         return l;
     },
     Sequencer::kNoChildrenAllowed},
    {"unset deep after a valid sibling",
     [](Sequencer& s) {
         addKind(s, 1, CommandKind::Wait);
         const int l = addKind(s, 1, CommandKind::Loop);
         addKind(s, l, CommandKind::Wait);
         return s.AddChild(l)->id;
     },
     Sequencer::kUnsetNode},
    {"first failure in tree order wins",
     [](Sequencer& s) {
         const int l = addKind(s, 1, CommandKind::Loop);
         // The later RandomSelect has no children and would fail too. The walk goes down into the
         // loop before it moves on to the loop's sibling, so the Unset node is met first.
         const int bad = s.AddChild(l)->id;
         addKind(s, 1, CommandKind::RandomSelect);
         return bad;
     },
     Sequencer::kUnsetNode},
    {"valid",
     [](Sequencer& s) {
         const int r = addKind(s, 1, CommandKind::RandomSelect);
         addKind(s, r, CommandKind::Wait);
         // Two children are enough for a random select. The action still has its default <Edit>
         // label, and validation lets that pass.
         addKind(s, r, CommandKind::Action);
         return 0;
     },
     std::nullopt},
};

TEST(SequencerTree, ValidationMessagesAndFailingNode) {
    for (const ValidationCase& c : kValidationCases) {
        SCOPED_TRACE(c.name);
        Sequencer seq;
        const int expectId = c.build(seq);
        CommandNode* bad = reinterpret_cast<CommandNode*>(&seq);  // must be overwritten
        EXPECT_EQ(seq.ValidateSelected(&bad), c.message);
        // An empty Root gives a message but no node to point at, so it shares the else branch with
        // the valid tree. In both, the bogus start value of bad must have been replaced by
        // nullptr.
        if (c.message && expectId != 0) {
            ASSERT_NE(bad, nullptr);
            EXPECT_EQ(bad->id, expectId);
        } else {
            EXPECT_EQ(bad, nullptr);
        }
    }
}

TEST(SequencerTree, ValidationSwapsRandomLoopBounds) {
    Sequencer seq;
    CommandNode* loop = seq.AddChild(1);
    loop->MakeRandomLoop(7, 3);
    seq.AddChild(loop->id)->MakeWait();
    // Validation is not read-only: bounds in the wrong order, 7 and 3, are swapped in the node and
    // its label is rebuilt, and the tree then counts as valid.
    EXPECT_EQ(seq.ValidateSelected(), std::nullopt);
    EXPECT_EQ(loop->low, 3);
    EXPECT_EQ(loop->high, 7);
    EXPECT_EQ(loop->label, "Loop 3..7");
}

TEST(SequencerTree, InsertLoadedRebuildsTheWrittenOrder) {
    // Root with children A, B, C; A has child A1, C has child C1. Records come as Root, C, C1,
    // B, A, A1, each pointing at a next sibling already read.
    Sequencer seq;
    // The two values go into both low/high and the index fields, so one helper serves loops and
    // actions alike.
    auto rec = [](int kind, int parent, int next, int id, int low, int high) {
        LoadedRecord r;
        r.kind = kind;
        r.parentId = parent;
        r.nextSiblingId = next;
        r.id = id;
        r.low = low;
        r.high = high;
        r.firstIndex = low;
        r.secondIndex = high;
        return r;
    };
    // The Root already exists with id 1, yet its own record, kind 0, is accepted. A record of
    // another kind with that id is refused, as a later test shows.
    EXPECT_EQ(seq.InsertLoaded(rec(0, 0, 0, 1, 0, 0), {}, {}), std::nullopt);
    EXPECT_EQ(seq.InsertLoaded(rec(1, 1, 0, 9, 4, 3), {}, {}), std::nullopt);       // C
    EXPECT_EQ(seq.InsertLoaded(rec(5, 9, 0, 10, 0, 0), {}, {}), std::nullopt);      // C1
    EXPECT_EQ(seq.InsertLoaded(rec(4, 1, 9, 5, 2, -2), "walk", {}), std::nullopt);  // B
    EXPECT_EQ(seq.InsertLoaded(rec(2, 1, 5, 3, 2, 6), {}, {}), std::nullopt);       // A
    EXPECT_EQ(seq.InsertLoaded(rec(-1, 3, 0, 4, 8, 8), {}, {}), std::nullopt);      // A1
    EXPECT_EQ(seq.InsertLoaded(rec(5, 77, 0, 12, 0, 0), {}, {}), std::nullopt);     // no parent
    EXPECT_EQ(seq.InsertLoaded(rec(99, 1, 3, 13, 0, 0), {}, {}), std::nullopt);     // unknown kind

    // Records arrive last child first, and each goes in front of the sibling it names: 9, then 5
    // before 9, 3 before 5, and 13 before 3. The record with parent 77 is skipped without an
    // error.
    EXPECT_EQ(childIds(seq, 1), (std::vector<int>{13, 3, 5, 9}));
    EXPECT_EQ(childIds(seq, 3), (std::vector<int>{4}));
    EXPECT_EQ(seq.FindNode(9)->label, "Loop *3");
    // The record carried 4 in low, but a loop uses only the count in high, so low comes out as 0.
    EXPECT_EQ(seq.FindNode(9)->low, 0);
    EXPECT_EQ(seq.FindNode(3)->label, "Loop 2..6");
    EXPECT_EQ(seq.FindNode(5)->label, "walk");
    EXPECT_EQ(seq.FindNode(4)->kind, CommandKind::Unset);
    EXPECT_EQ(seq.FindNode(4)->low, 0);
    EXPECT_EQ(seq.FindNode(13)->kind, CommandKind::Unset);
    EXPECT_EQ(seq.FindNode(12), nullptr);
    // Numbering continues behind the highest id in the tree, 13, whatever order the records came
    // in.
    EXPECT_EQ(seq.nextId(), 14);
    EXPECT_EQ(seq.AddChild(1)->id, 14);
}

TEST(SequencerTree, InsertLoadedRefusesSiblingsThatWouldMakeCycles) {
    Sequencer seq;
    LoadedRecord loop;
    loop.kind = 1;
    loop.parentId = 1;
    loop.id = 2;
    loop.high = 2;
    ASSERT_EQ(seq.InsertLoaded(loop, {}, {}), std::nullopt);

    LoadedRecord child;
    child.kind = 5;
    child.parentId = 2;
    child.id = 3;
    // A next sibling has to be a child of the same parent. Linking node 3 to its parent 2 or to
    // the Root would make a walk along the siblings climb back up and never end.
    for (int next : {2, 1}) {  // its own parent, an ancestor
        SCOPED_TRACE(next);
        child.nextSiblingId = next;
        EXPECT_EQ(seq.InsertLoaded(child, {}, {}), Sequencer::kUnexpectedData);
    }
    // A node of another parent.
    LoadedRecord other = loop;
    other.id = 4;
    other.nextSiblingId = 2;
    ASSERT_EQ(seq.InsertLoaded(other, {}, {}), std::nullopt);
    LoadedRecord grand = child;
    grand.parentId = 4;
    grand.id = 5;
    // Node 2 exists but hangs under the Root, not under node 4. Accepting the link would put it in
    // two child lists at once.
    grand.nextSiblingId = 2;
    EXPECT_EQ(seq.InsertLoaded(grand, {}, {}), Sequencer::kUnexpectedData);

    EXPECT_EQ(childIds(seq, 1), (std::vector<int>{4, 2}));
    EXPECT_EQ(seq.ChildCount(*seq.FindNode(2)), 0);
    EXPECT_EQ(seq.ChildCount(*seq.FindNode(4)), 0);
    // A sibling id absent from the tree links to none.
    child.nextSiblingId = 50;
    // The same id 3 was refused twice above and is accepted now, so a refused record leaves no
    // trace of its id.
    EXPECT_EQ(seq.InsertLoaded(child, {}, {}), std::nullopt);
    EXPECT_EQ(childIds(seq, 2), (std::vector<int>{3}));
}

TEST(SequencerTree, InsertLoadedRefusesAnIdAlreadyInTheTree) {
    Sequencer seq;
    LoadedRecord loop;
    loop.kind = 1;
    loop.parentId = 1;
    loop.id = 2;
    loop.high = 2;
    ASSERT_EQ(seq.InsertLoaded(loop, {}, {}), std::nullopt);
    LoadedRecord wait;
    wait.kind = 5;
    wait.parentId = 2;
    wait.id = 3;
    ASSERT_EQ(seq.InsertLoaded(wait, {}, {}), std::nullopt);

    for (int id : {1, 2, 3}) {  // the Root, a parent, a leaf
        SCOPED_TRACE(id);
        LoadedRecord twin = wait;
        // Placing the twin under the Root gives it a valid parent and no sibling link, so its id
        // is the only possible reason for the refusal.
        twin.parentId = 1;
        twin.id = id;
        EXPECT_EQ(seq.InsertLoaded(twin, {}, {}), Sequencer::kUnexpectedData);
    }
    // Nothing was linked and every id still finds its first node.
    EXPECT_EQ(childIds(seq, 1), (std::vector<int>{2}));
    EXPECT_EQ(childIds(seq, 2), (std::vector<int>{3}));
    EXPECT_EQ(seq.FindNode(1), seq.root());
    EXPECT_EQ(seq.FindNode(2)->kind, CommandKind::Loop);
    EXPECT_EQ(seq.FindNode(3)->kind, CommandKind::Wait);
    // Another tree has its own ids.
    seq.Select(1);
    EXPECT_EQ(seq.InsertLoaded(loop, {}, {}), std::nullopt);
}

LoadedRecord loadedRecord(int kind, int parent, int next, int id) {
    LoadedRecord r;
    r.kind = kind;
    r.parentId = parent;
    r.nextSiblingId = next;
    r.id = id;
    // A loop gets a count of 1, because validation reports a count of 0.
    r.high = kind == static_cast<int>(CommandKind::Loop) ? 1 : 0;
    return r;
}

TEST(SequencerTree, ChildrenARecordLeavesOutDropOutOfTheTreeAndItsIds) {
    constexpr int kLoop = static_cast<int>(CommandKind::Loop);
    constexpr int kWait = static_cast<int>(CommandKind::Wait);
    struct Case {
        const char* what;
        std::vector<LoadedRecord> records;
        std::vector<int> children;  // of the Root afterwards
        std::vector<int> gone;
    };
    // A new record's next sibling becomes the whole rest of the list, and children in front of it
    // are cut off. In the second case the Root's list grows to 2, 3, 4; then 5 names 4 as its
    // next, so 2 and 3 fall out, and 6 goes with its parent 3.
    const Case cases[] = {
        {"no next sibling", {loadedRecord(kWait, 1, 0, 2), loadedRecord(kWait, 1, 0, 3)}, {3}, {2}},
        {"a later sibling",
         {loadedRecord(kWait, 1, 0, 4), loadedRecord(kLoop, 1, 4, 3), loadedRecord(kWait, 3, 0, 6),
          loadedRecord(kWait, 1, 3, 2), loadedRecord(kWait, 1, 4, 5)},
         {5, 4},
         {2, 3, 6}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Sequencer seq;
        for (const LoadedRecord& r : c.records)
            ASSERT_EQ(seq.InsertLoaded(r, {}, {}), std::nullopt);
        EXPECT_EQ(childIds(seq, 1), c.children);
        for (const int id : c.gone) {
            SCOPED_TRACE(id);
            // Every operation by id refuses a node that is not in the tree.
            EXPECT_EQ(seq.FindNode(id), nullptr);
            EXPECT_EQ(seq.ChildAt(id, 0), nullptr);
            EXPECT_EQ(seq.AddChild(id), nullptr);
            EXPECT_EQ(seq.AddSibling(id), nullptr);
            EXPECT_EQ(seq.ChangeKind(id, kWait), nullptr);
            EXPECT_EQ(seq.SetAction(id, -1, std::nullopt, -2, std::nullopt), nullptr);
            EXPECT_EQ(seq.RemoveNode(id), nullptr);
        }
        EXPECT_EQ(childIds(seq, 1), c.children);
        // A cut-off id no longer stands in the way of a later record.
        ASSERT_EQ(
            seq.InsertLoaded(loadedRecord(kWait, 1, c.children.front(), c.gone.front()), {}, {}),
            std::nullopt);
        EXPECT_EQ(childIds(seq, 1).front(), c.gone.front());
        EXPECT_EQ(seq.ValidateSelected(), std::nullopt);
    }
}

TEST(SequencerTree, ARunStandingOnACutOffNodeIsHalted) {
    Sequencer seq;
    ASSERT_EQ(seq.InsertLoaded(loadedRecord(static_cast<int>(CommandKind::Wait), 1, 0, 2), {}, {}),
              std::nullopt);
    seq.SetRunning(true);
    // One step is enough to move the run from the Root onto the Wait node, which the next record
    // then cuts off.
    seq.Advance(nullptr, nullptr, 1);
    ASSERT_EQ(seq.current(), seq.FindNode(2));
    ASSERT_EQ(seq.InsertLoaded(loadedRecord(static_cast<int>(CommandKind::Wait), 1, 0, 3), {}, {}),
              std::nullopt);
    // Without the halt, current() would keep pointing at a node that is no longer in the tree, and
    // the next step would go on from there.
    EXPECT_FALSE(seq.running());
    EXPECT_EQ(seq.current(), seq.root());
}

TEST(SequencerTree, IdsFollowEveryEditOfEachTree) {
    Sequencer seq;
    // The same ids in two trees stand for different nodes.
    seq.Select(0);
    const int a0 = seq.AddChild(1)->id;
    seq.Select(1);
    const int a1 = seq.AddChild(1)->id;
    ASSERT_EQ(a0, a1);
    // The node has to become a loop before it can take the inner child. Tree 0 also has a node 2,
    // which must remain Unset.
    seq.ChangeKind(a1, static_cast<int>(CommandKind::Loop));
    const int inner = seq.AddChild(a1)->id;
    const int after = seq.AddSibling(a1)->id;
    EXPECT_EQ(childIds(seq, 1), (std::vector<int>{a1, after}));
    EXPECT_EQ(childIds(seq, a1), (std::vector<int>{inner}));
    seq.Select(0);
    EXPECT_EQ(seq.FindNode(a0)->kind, CommandKind::Unset);
    EXPECT_EQ(seq.FindNode(inner), nullptr);
    EXPECT_EQ(seq.FindNode(after), nullptr);

    // Removing in one tree leaves the other's node of the same id alone, and a recycled node
    // answers only to its new id.
    seq.Select(1);
    ASSERT_NE(seq.RemoveNode(a1), nullptr);
    EXPECT_EQ(seq.FindNode(a1), nullptr);
    // Removing a1 takes its subtree along, so the inner node's id has to be forgotten too, though
    // it was not named in the call.
    EXPECT_EQ(seq.FindNode(inner), nullptr);
    EXPECT_NE(seq.FindNode(after), nullptr);
    const CommandNode* recycled = seq.AddChild(1);
    EXPECT_EQ(seq.FindNode(recycled->id), recycled);
    EXPECT_EQ(seq.FindNode(inner), nullptr);
    seq.Select(0);
    EXPECT_EQ(seq.FindNode(a0)->kind, CommandKind::Unset);

    // Releasing children forgets their ids; loaded records may then take them again.
    seq.Select(1);
    seq.Release(seq.firstChild(*seq.root()));
    EXPECT_EQ(seq.FindNode(after), nullptr);
    EXPECT_EQ(seq.FindNode(recycled->id), nullptr);
    EXPECT_EQ(seq.FindNode(1), seq.root());
    LoadedRecord r;
    r.kind = 5;
    r.parentId = 1;
    // This reuses the id of a released node. If the id lookup still held it, the record would be
    // refused as a duplicate.
    r.id = after;
    EXPECT_EQ(seq.InsertLoaded(r, {}, {}), std::nullopt);
    EXPECT_EQ(seq.FindNode(after)->kind, CommandKind::Wait);

    // A reset tree knows only its Root; the other trees keep theirs.
    seq.ResetTree();
    EXPECT_EQ(seq.FindNode(after), nullptr);
    EXPECT_EQ(seq.FindNode(1), seq.root());
    EXPECT_EQ(seq.InsertLoaded(r, {}, {}), std::nullopt);
    seq.Select(0);
    EXPECT_NE(seq.FindNode(a0), nullptr);
}

TEST(SequencerTree, LargestIdLeavesTheLowestFreeIdsForNewNodes) {
    Sequencer seq;
    LoadedRecord r;
    r.kind = 1;
    r.parentId = 1;
    r.high = 1;
    // As a file lists them: the later child first.
    for (const int id : {3, INT_MAX}) {
        r.id = id;
        ASSERT_EQ(seq.InsertLoaded(r, {}, {}), std::nullopt);
        // Each record names the one read before it as its next sibling, so INT_MAX ends up in
        // front of 3.
        r.nextSiblingId = id;
    }
    // Ids 2, 4, 5 are free; a removed node's id is free again.
    std::vector<int> added;
    for (int i = 0; i < 3; ++i) {
        // With INT_MAX in use there is no higher id to continue with. Both ways of adding a node
        // must then search for a free one: 1 and 3 are taken, which gives 2, 4 and 5.
        CommandNode* node = i == 1 ? seq.AddSibling(INT_MAX) : seq.AddChild(1);
        ASSERT_NE(node, nullptr);
        added.push_back(node->id);
    }
    EXPECT_EQ(added, (std::vector<int>{2, 4, 5}));
    ASSERT_NE(seq.RemoveNode(4), nullptr);
    // The node INT_MAX is a loop and so accepts a child, and the child gets the lowest free id,
    // the 4 just released.
    ASSERT_NE(seq.AddChild(INT_MAX), nullptr);
    EXPECT_NE(seq.FindNode(4), nullptr);
    EXPECT_EQ(seq.FindNode(4)->kind, CommandKind::Unset);
    EXPECT_EQ(seq.nextId(), INT_MAX);
}

TEST(SequencerTree, DeepTreesAreWalkedWithoutRecursion) {
    Sequencer seq;
    LoadedRecord r;
    r.kind = 1;
    r.high = 1;
    // Builds a chain of 5000 loops, each the only child of the one before. A recursive walk would
    // need a stack frame per level.
    for (int id = 2; id < 5002; ++id) {
        r.parentId = id - 1;
        r.id = id;
        ASSERT_EQ(seq.InsertLoaded(r, {}, {}), std::nullopt);
    }
    ASSERT_NE(seq.FindNode(5001), nullptr);
    CommandNode* bad = nullptr;
    EXPECT_EQ(seq.ValidateSelected(&bad), Sequencer::kNeedsChildren);
    // Every loop above has a child, so only the last one fails, and the walk has to go through the
    // full depth to find it.
    EXPECT_EQ(bad->id, 5001);
    seq.ResetTree();
    EXPECT_EQ(seq.ChildCount(*seq.root()), 0);
}

}  // namespace
}  // namespace kinemor
