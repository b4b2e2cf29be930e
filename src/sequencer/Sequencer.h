#pragma once

#include <array>
#include <cstdint>
#include <deque>
#include <optional>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "core/Message.h"
#include "core/Pose.h"
#include "sequencer/ActionAnimationCache.h"
#include "sequencer/CommandNode.h"
#include "sequencer/SequenceRandom.h"
#include "sequencer/SequencerHost.h"
#include "sequencer/SequencerTreeSnapshot.h"

namespace kinemor {

// One node as a state file records it.
struct LoadedRecord {
    std::int32_t kind = 0;
    std::int32_t parentId = 0;
    std::int32_t nextSiblingId = 0;
    std::int32_t id = 0;
    std::int32_t low = 0;
    std::int32_t high = 0;
    std::int32_t firstIndex = -2;
    std::int32_t secondIndex = -2;
};

// Three command trees ("Sim1", "Sim2", "Both") of actions, waits, loops and random choices, and
// their execution frame by frame. One tree is selected at a time; editing, validation and
// execution act on it. A run never ends by itself: after the Root's last child the first child
// starts again, until Halt.
//
// Nodes are owned here, in a pool that only grows; nodes taken out of a tree are recycled through
// a free list, so a CommandNode pointer stays valid for the sequencer's lifetime (but may come
// to stand for another node after it was removed).
class Sequencer {
  public:
    static constexpr int kTreeCount = 3;
    static constexpr int kBothTree = 2;
    // A frame ends after this many node transitions; the run goes on at the next frame. Without
    // a bound, a loop whose actions all finish at once would never hand the frame back.
    static constexpr int kMaxTransitionsPerAdvance = 1000;

    // Structure errors, exactly as shown to the user.
    static constexpr std::string_view kUnsetNode = "Unset node\n\nChange to command";
    static constexpr std::string_view kIllegalStructure = "Illegal stucture";
    static constexpr std::string_view kNoCommands = "No commands defined";
    static constexpr std::string_view kLoopCount = "Loop count must be greater than 0";
    static constexpr std::string_view kNeedsChildren = "Node needs children defining";
    static constexpr std::string_view kRandomChildren =
        "Random nodes should have at least 2 children";
    static constexpr std::string_view kNoChildrenAllowed = "Node should not have children";
    // A loaded record that would break the tree.
    static constexpr std::string_view kUnexpectedData = "Unexpected data in file";

    Sequencer();
    Sequencer(const Sequencer&) = delete;
    Sequencer& operator=(const Sequencer&) = delete;

    // --- trees ---------------------------------------------------------------------------
    int selected() const { return selected_; }
    // Selects a tree (0 Sim1, 1 Sim2, 2 Both; other values are ignored). While running, the run
    // goes on in that tree from its own position, with its actions bound afresh through host.
    void Select(int tree, SequencerHost* host = nullptr);
    CommandNode* root() { return at(roots_[sel()]); }
    const CommandNode* root() const { return at(roots_[sel()]); }
    CommandNode* current() { return at(current_[sel()]); }
    const CommandNode* current() const { return at(current_[sel()]); }
    int nextId() const { return nextId_[sel()]; }

    // Links of a node; none at the ends.
    CommandNode* firstChild(const CommandNode& node) { return at(node.firstChild_); }
    CommandNode* parent(const CommandNode& node) { return at(node.parent_); }
    CommandNode* nextSibling(const CommandNode& node) { return at(node.nextSibling_); }
    const CommandNode* firstChild(const CommandNode& node) const { return at(node.firstChild_); }
    const CommandNode* parent(const CommandNode& node) const { return at(node.parent_); }
    const CommandNode* nextSibling(const CommandNode& node) const { return at(node.nextSibling_); }
    int ChildCount(const CommandNode& node) const;

    // --- editing (selected tree) ---------------------------------------------------------
    // Empties the tree down to a lone Root with id 1, which becomes its position.
    void ResetTree();
    // A recycled or new node, unlinked and Unset.
    CommandNode* Allocate();
    // Moves start, its following siblings and all their descendants to the free list; start's
    // parent loses its children. With none, the whole selected tree goes.
    void Release(CommandNode* start);
    CommandNode* FindNode(int id);
    const CommandNode* FindNode(int id) const;
    CommandNode* ChildAt(int id, int k);
    // The new last child of a Root, loop or random select; none for other nodes.
    CommandNode* AddChild(int id);
    // A new node right after the given one; none for the Root.
    CommandNode* AddSibling(int id);
    // Removes a node with its subtree and returns the node to select next (next sibling, else
    // previous sibling, else parent); none when refused. A run whose position lies in the
    // removed subtree is halted first; any other tree position there goes back to its Root.
    CommandNode* RemoveNode(int id);
    // Retypes a node (CommandNode::ChangeKind). A run whose position lies in the node or below
    // it is halted first (any other tree position there goes back to its Root); a new Action in
    // a running tree is bound through host.
    CommandNode* ChangeKind(int id, int kind, SequencerHost* host = nullptr);
    // Sets a node's actions (CommandNode::MakeAction); while running the tree is bound again
    // through host, so the node never plays a stale animation.
    CommandNode* SetAction(int id, int index1, std::optional<std::string_view> name1, int index2,
                           std::optional<std::string_view> name2, SequencerHost* host = nullptr);
    // Links one node read from a state file as its parent's first child. Records of kind Root and
    // records whose parent is not in the tree are ignored. A next sibling that is not already a
    // child of the same parent would make a cycle, and an id already in the tree would make
    // lookups ambiguous: such a record is refused with kUnexpectedData. Children the record's
    // next sibling leaves out (all of them when it names none) drop out of the tree and are
    // freed with their subtrees and ids.
    Message InsertLoaded(const LoadedRecord& record, std::optional<std::string_view> name1,
                         std::optional<std::string_view> name2);

    // --- snapshots -----------------------------------------------------------------------
    // The content of a tree (0 Sim1, 1 Sim2, 2 Both), by node id; an empty snapshot for
    // another value.
    SequencerTreeSnapshot treeSnapshot(int tree) const;
    // Puts a tree's content back: its nodes with the ids, kinds, parameters and actions they
    // had, its position at the Root. The next id stays past every id the tree handed out since,
    // so a node made later never takes the id of one that existed. A run in that tree is halted
    // first; a run in another tree goes on. The actions are bound again at the next Run (or
    // ResolveIfRunning). Another tree value changes nothing.
    void restoreTree(int tree, const SequencerTreeSnapshot& snapshot);
    // Puts a tree read from a state file in place of a tree: its nodes as the snapshot holds
    // them, its position at the Root, and the snapshot's next id as it is (a file that handed out
    // the largest id leaves the lowest free ids to new nodes). A run goes on; the actions are
    // bound again by ResolveIfRunning. Another tree value changes nothing.
    void replaceTree(int tree, const SequencerTreeSnapshot& snapshot);

    // --- running -------------------------------------------------------------------------
    // A structure error of the selected tree, or none. badNode (when given) receives the failing
    // node, none when the Root itself failed. Random loops with swapped bounds are put right.
    Message ValidateSelected(CommandNode** badNode = nullptr);
    // Binds every Action node of the selected tree to the animations it plays.
    void ResolveActions(SequencerHost& host);
    // While running, binds the selected tree again (the cache emptying what it no longer
    // uses). Called after anything that may leave a node with a stale animation: a tree switch,
    // a state file read, an action change.
    void ResolveIfRunning(SequencerHost* host);
    // Validates, binds and starts the selected tree; on a structure error nothing starts. The
    // action files that failed to load are kept for TakeLoadFailures; an Action whose first
    // file failed is passed over when the run reaches it.
    Message Run(SequencerHost& host, CommandNode** badNode = nullptr);
    void Halt() { SetRunning(false); }
    // Every tree's position goes back to its Root.
    void SetRunning(bool flag);
    // The action files that failed to load since the last Run and were not taken yet: each
    // file once per Run, however many nodes or tree switches bind it.
    std::vector<ActionLoadFailure> TakeLoadFailures() { return cache_.TakeNewFailures(); }
    bool running() const { return running_; }
    // Moves the selected tree on by one frame update: pose1 is the first figure's pose, pose2
    // the second figure's (Both tree only), step the frames per update.
    void Advance(Pose* pose1, Pose* pose2, int step);
    // The scene's frame update while running: the figures the selected tree controls, and only
    // while they are shown (a single-figure tree), are moved on.
    void AdvanceFigures(SequencerHost& host, int step);
    // The Step command: releases the Wait the selected tree stands on.
    void ReleaseWait();
    // 0 idle, 1 running, 2 running and standing on a Wait.
    int Status() const;
    // Running and either fallen off the Root or held by an unreleased Wait.
    bool AwaitingStep() const;

    // Integer uniformly in 0..n (0 for n < 0 and for n >= 2^30); SequenceRandom::RandomUpTo.
    int RandomUpTo(int n) { return random_.RandomUpTo(n); }
    SequenceRandom& random() { return random_; }
    ActionAnimationCache& actionCache() { return cache_; }

  private:
    int sel() const { return selected_; }
    CommandNode* at(NodeIndex i) {
        return i >= 0 && i < static_cast<NodeIndex>(nodes_.size())
                   ? &nodes_[static_cast<std::size_t>(i)]
                   : nullptr;
    }
    const CommandNode* at(NodeIndex i) const {
        return i >= 0 && i < static_cast<NodeIndex>(nodes_.size())
                   ? &nodes_[static_cast<std::size_t>(i)]
                   : nullptr;
    }
    NodeIndex indexOf(const CommandNode* node) const;
    NodeIndex findIndex(int id) const;
    NodeIndex allocateIndex();
    // The id index follows every node linked into or taken out of a tree.
    void indexNode(NodeIndex i) { ids_[sel()][at(i)->id] = i; }
    void forgetNode(NodeIndex i);
    bool inSubtree(NodeIndex node, NodeIndex top) const;
    // Every tree position inside top's subtree goes back to its Root, halting a run that stands
    // there.
    void clearPositionsIn(NodeIndex top);
    // Frees the children of parent that come before sibling (all of them for none), with their
    // subtrees and ids, so that only nodes reachable from the Root keep an id. False, changing
    // nothing, when sibling is not among the children.
    bool cutChildrenBefore(NodeIndex parent, NodeIndex sibling);
    // Calls visit(index) for first, its following siblings and all their descendants, each
    // node before its children and its children before its next siblings. A node's links are
    // read before it is visited, so visit may relink or recycle it. Without recursion, so that
    // a deep tree read from a file cannot exhaust the stack.
    template <typename Visit>
    void visitSubtree(NodeIndex first, Visit visit);
    // The id of a new node of the selected tree: the next id, or once a file has handed out the
    // largest one, the lowest id the tree does not use.
    std::int32_t takeId();
    // Empties the selected tree and links the snapshot's nodes into it; the next id is then 2.
    void fillTree(const SequencerTreeSnapshot& snapshot);
    void Start(CommandNode& node);
    std::pair<bool, NodeIndex> Step(CommandNode& node, Pose* pose1, Pose* pose2, int step);

    // std::deque keeps the address of every node while the pool grows.
    std::deque<CommandNode> nodes_;
    std::int32_t selected_ = 0;
    std::array<NodeIndex, kTreeCount> roots_{kNoNode, kNoNode, kNoNode};
    std::array<NodeIndex, kTreeCount> current_{kNoNode, kNoNode, kNoNode};
    NodeIndex freeList_ = kNoNode;
    std::array<std::int32_t, kTreeCount> nextId_{2, 2, 2};
    // Id -> node of each tree's linked nodes, so that a lookup never walks the tree: a state
    // file links its records by id, one lookup or more per record.
    std::array<std::unordered_map<std::int32_t, NodeIndex>, kTreeCount> ids_;
    bool running_ = false;
    SequenceRandom random_;
    ActionAnimationCache cache_;
};

}  // namespace kinemor
