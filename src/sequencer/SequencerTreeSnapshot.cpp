#include "sequencer/SequencerTreeSnapshot.h"

#include <algorithm>
#include <cstddef>
#include <unordered_map>
#include <vector>

#include "sequencer/Sequencer.h"

namespace kinemor {

namespace {

// Heap memory of a text: nothing while it fits in the string itself.
std::size_t heapOf(const std::string& text) {
    return text.capacity() > std::string().capacity() ? text.capacity() + 1 : 0;
}

}  // namespace

std::size_t SequencerTreeSnapshot::byteSize() const {
    std::size_t bytes = sizeof(SequencerTreeSnapshot) + nodes.capacity() * sizeof(Node);
    for (const Node& node : nodes) {
        bytes += heapOf(node.label);
        if (node.actionName1)
            bytes += heapOf(*node.actionName1);
        if (node.actionName2)
            bytes += heapOf(*node.actionName2);
    }
    return bytes;
}

SequencerTreeSnapshot Sequencer::treeSnapshot(int tree) const {
    SequencerTreeSnapshot snapshot;
    if (tree < 0 || tree >= kTreeCount)
        return snapshot;
    const auto t = static_cast<std::size_t>(tree);
    snapshot.nextId = nextId_[t];
    snapshot.nodes.reserve(ids_[t].size());
    // Depth first, each node before its children and its children before its next siblings;
    // with an explicit stack, so a deep tree cannot exhaust the call stack.
    std::vector<NodeIndex> pending;
    if (roots_[t] != kNoNode)
        pending.push_back(roots_[t]);
    while (!pending.empty()) {
        const CommandNode& node = *at(pending.back());
        pending.pop_back();
        const CommandNode* up = at(node.parent_);
        snapshot.nodes.push_back({node.id, up ? up->id : 0, node.kind, node.label, node.low,
                                  node.high, node.actionName1, node.actionName2});
        const std::size_t mark = pending.size();
        for (NodeIndex c = node.firstChild_; c != kNoNode; c = at(c)->nextSibling_)
            pending.push_back(c);
        std::reverse(pending.begin() + static_cast<std::ptrdiff_t>(mark), pending.end());
    }
    return snapshot;
}

void Sequencer::restoreTree(int tree, const SequencerTreeSnapshot& snapshot) {
    if (tree < 0 || tree >= kTreeCount)
        return;
    const std::int32_t selected = selected_;
    selected_ = tree;
    // A run standing in this tree cannot go on in nodes that are replaced.
    if (running_ && tree == selected)
        SetRunning(false);
    const std::int32_t nextId = nextId_[sel()];
    fillTree(snapshot);
    // Ids only grow: nodes made after the snapshot keep theirs to themselves, even gone.
    nextId_[sel()] = std::max(nextId, snapshot.nextId);
    selected_ = selected;
}

void Sequencer::replaceTree(int tree, const SequencerTreeSnapshot& snapshot) {
    if (tree < 0 || tree >= kTreeCount)
        return;
    const std::int32_t selected = selected_;
    selected_ = tree;
    fillTree(snapshot);
    nextId_[sel()] = snapshot.nextId;
    selected_ = selected;
}

void Sequencer::fillTree(const SequencerTreeSnapshot& snapshot) {
    ResetTree();
    const NodeIndex root = roots_[sel()];
    // The last child linked so far under each node, so that children keep their order.
    std::unordered_map<std::int32_t, NodeIndex> lastChild;
    lastChild.reserve(snapshot.nodes.size());
    ids_[sel()].reserve(snapshot.nodes.size());
    bool rootSeen = false;
    for (const SequencerTreeSnapshot::Node& record : snapshot.nodes) {
        if (record.kind == CommandKind::Root && !rootSeen) {
            rootSeen = true;
            CommandNode& r = *at(root);
            ids_[sel()].erase(r.id);
            r.id = record.id;
            r.label = record.label;
            indexNode(root);
            continue;
        }
        const NodeIndex p = findIndex(record.parentId);
        if (p == kNoNode || findIndex(record.id) != kNoNode)
            continue;
        const NodeIndex n = allocateIndex();
        CommandNode& node = *at(n);
        node.id = record.id;
        node.kind = record.kind;
        node.label = record.label;
        node.low = record.low;
        node.high = record.high;
        node.actionName1 = record.actionName1;
        node.actionName2 = record.actionName2;
        node.parent_ = p;
        indexNode(n);
        const auto last = lastChild.find(p);
        if (last == lastChild.end())
            at(p)->firstChild_ = n;
        else
            at(last->second)->nextSibling_ = n;
        lastChild[p] = n;
    }
    current_[sel()] = root;
}

}  // namespace kinemor
