/*
 * Builds, checks and plays command trees whose nodes live in one shared pool and link to each
 * other by index. Edits and file records work on the selected tree, with an id map to find nodes
 * and a free list to recycle them. Run validates that tree, binds its animations through the
 * action cache and puts the positions on the roots. AdvanceFigures then drives Advance, which asks
 * Step what the current node wants and calls Start on a node it enters, but not on a parent it
 * returns to. A position is a bare index, so it must leave a node before that node is recycled.
 */
#include "sequencer/Sequencer.h"

#include <cstdint>
#include <vector>

namespace kinemor {

namespace {

bool isLeafKind(CommandKind kind) {
    return kind == CommandKind::Action || kind == CommandKind::Wait || kind == CommandKind::Unset;
}

// Whether CommandNode::ChangeKind does anything with this value.
bool changesKind(int kind) {
    // Relies on Loop to Wait being consecutive numbers, 1 to 5, and must agree with the cases in
    // CommandNode::ChangeKind. Root, 0, falls outside.
    return kind == static_cast<int>(CommandKind::Unset) ||
           (kind >= static_cast<int>(CommandKind::Loop) &&
            kind <= static_cast<int>(CommandKind::Wait));
}

}  // namespace

// Visits first, its descendants and also the siblings that follow first, parents before children.
// The links are read before visit runs, so visit may overwrite them, as Release does. An explicit
// stack keeps a deep tree from exhausting the call stack.
template <typename Visit>
void Sequencer::visitSubtree(NodeIndex first, Visit visit) {
    std::vector<NodeIndex> pending;
    if (first != kNoNode)
        pending.push_back(first);
    while (!pending.empty()) {
        const NodeIndex i = pending.back();
        pending.pop_back();
        const CommandNode& node = *at(i);
        if (node.nextSibling_ != kNoNode)
            pending.push_back(node.nextSibling_);
        if (node.firstChild_ != kNoNode)
            pending.push_back(node.firstChild_);
        visit(i);
    }
}

// ResetTree works on the selected tree, so each is selected in turn; counting down leaves tree 0
// selected.
Sequencer::Sequencer() {
    for (int tree = kTreeCount - 1; tree >= 0; --tree) {
        selected_ = tree;
        ResetTree();
    }
    running_ = false;
}

// The address comparison rejects a copy of a node, which carries the same self_ but lies outside
// the pool.
NodeIndex Sequencer::indexOf(const CommandNode* node) const {
    return node && at(node->self_) == node ? node->self_ : kNoNode;
}

int Sequencer::ChildCount(const CommandNode& node) const {
    int n = 0;
    for (NodeIndex c = node.firstChild_; c != kNoNode; c = at(c)->nextSibling_)
        ++n;
    return n;
}

// Free nodes are chained through nextSibling_, and self_ is set once, when a node is first
// created. A recycled node keeps its former id until the caller assigns a new one, so indexNode
// must come after that.
NodeIndex Sequencer::allocateIndex() {
    NodeIndex index = freeList_;
    if (index != kNoNode) {
        freeList_ = at(index)->nextSibling_;
    } else {
        index = static_cast<NodeIndex>(nodes_.size());
        nodes_.emplace_back().self_ = index;
    }
    CommandNode& node = *at(index);
    node.firstChild_ = node.parent_ = node.nextSibling_ = kNoNode;
    node.MakeUnset();
    return index;
}

CommandNode* Sequencer::Allocate() {
    return at(allocateIndex());
}

void Sequencer::ResetTree() {
    Release(nullptr);
    const NodeIndex r = allocateIndex();
    at(r)->MakeRoot();
    at(r)->id = 1;
    indexNode(r);
    roots_[sel()] = r;
    current_[sel()] = r;
    nextId_[sel()] = 2;
}

// Null releases the whole selected tree but not its replacement root, which ResetTree makes.
// Otherwise start must be its parent's first child: the parent's list is emptied, and start goes
// together with its following siblings and everything below them. Callers first move a position
// off these nodes.
void Sequencer::Release(CommandNode* start) {
    NodeIndex first = kNoNode;
    const bool wholeTree = !start;
    if (wholeTree) {
        first = roots_[sel()];
        roots_[sel()] = kNoNode;
        current_[sel()] = kNoNode;
        ids_[sel()].clear();
    } else {
        first = indexOf(start);
        if (CommandNode* p = at(start->parent_))
            p->firstChild_ = kNoNode;
    }
    visitSubtree(first, [&](NodeIndex i) {
        CommandNode& node = *at(i);
        if (!wholeTree)
            forgetNode(i);
        node.firstChild_ = node.parent_ = kNoNode;
        node.animation1 = node.animation2 = nullptr;
        node.nextSibling_ = freeList_;
        freeList_ = i;
    });
}

void Sequencer::forgetNode(NodeIndex i) {
    // A released node may belong to any tree; only an entry that names this very node goes.
    const std::int32_t id = at(i)->id;
    // Ids are unique only within a tree. If id 5 exists in two trees, comparing the index keeps
    // the other tree's entry.
    for (auto& ids : ids_) {
        if (const auto it = ids.find(id); it != ids.end() && it->second == i) {
            ids.erase(it);
            return;
        }
    }
}

NodeIndex Sequencer::findIndex(int id) const {
    const auto& ids = ids_[sel()];
    const auto it = ids.find(id);
    return it == ids.end() ? kNoNode : it->second;
}

CommandNode* Sequencer::FindNode(int id) {
    return at(findIndex(id));
}

const CommandNode* Sequencer::FindNode(int id) const {
    return at(findIndex(id));
}

// Counts k from 0 and gives null when the node has k children or fewer.
CommandNode* Sequencer::ChildAt(int id, int k) {
    const CommandNode* node = FindNode(id);
    if (!node || k < 0)
        return nullptr;
    NodeIndex c = node->firstChild_;
    for (; c != kNoNode && k > 0; --k)
        c = at(c)->nextSibling_;
    return at(c);
}

// Appends at the end of the child list. The new node is Unset, which ValidateSelected rejects, so
// it needs a kind before the tree can run.
CommandNode* Sequencer::AddChild(int id) {
    const NodeIndex p = findIndex(id);
    if (p == kNoNode || isLeafKind(at(p)->kind))
        return nullptr;
    const NodeIndex n = allocateIndex();
    CommandNode& node = *at(n);
    node.parent_ = p;
    node.id = takeId();
    indexNode(n);
    NodeIndex* link = &at(p)->firstChild_;
    while (*link != kNoNode)
        link = &at(*link)->nextSibling_;
    *link = n;
    return &node;
}

// Ids up to 1 are refused because the Root, with id 1, has no parent to hold a sibling.
CommandNode* Sequencer::AddSibling(int id) {
    if (id <= 1)
        return nullptr;
    const NodeIndex s = findIndex(id);
    if (s == kNoNode)
        return nullptr;
    // References are taken after the allocation, which may enlarge the pool.
    const NodeIndex n = allocateIndex();
    CommandNode& node = *at(n);
    CommandNode& before = *at(s);
    node.parent_ = before.parent_;
    node.nextSibling_ = before.nextSibling_;
    before.nextSibling_ = n;
    node.id = takeId();
    indexNode(n);
    return &node;
}

std::int32_t Sequencer::takeId() {
    std::int32_t& next = nextId_[sel()];
    if (next < INT32_MAX)
        return next++;
    // A file handed out the largest id. A tree never holds 2^31 nodes, so some id from 2 up is
    // free; the lowest one is taken.
    const auto& ids = ids_[sel()];
    // The counter stays at INT32_MAX from then on, so each call searches: with ids 1, 2, 3 and
    // 2147483647 in use, the result is 4.
    std::int32_t id = 2;
    while (ids.count(id) != 0)
        ++id;
    return id;
}

// Climbs the parent links from node; a node counts as part of its own subtree. The step limit, the
// size of the pool, ends the climb even if the links form a circle.
bool Sequencer::inSubtree(NodeIndex node, NodeIndex top) const {
    for (int steps = 0; node != kNoNode && steps <= static_cast<int>(nodes_.size()); ++steps) {
        if (node == top)
            return true;
        node = at(node)->parent_;
    }
    return false;
}

// Returns the node to stand on afterwards: the next sibling, else the previous one, else the
// parent. Positions are cleared first, because that test needs the parent links that removal
// erases.
CommandNode* Sequencer::RemoveNode(int id) {
    if (id <= 1)
        return nullptr;
    const NodeIndex n = findIndex(id);
    if (n == kNoNode || at(n)->parent_ == kNoNode)
        return nullptr;
    // No tree may stand on a node that is about to be recycled.
    clearPositionsIn(n);

    CommandNode& node = *at(n);
    if (node.firstChild_ != kNoNode)
        Release(at(node.firstChild_));
    const NodeIndex p = node.parent_;
    NodeIndex previous = kNoNode;
    NodeIndex* link = &at(p)->firstChild_;
    while (*link != n) {
        // A node its parent does not list is not in the tree.
        if (*link == kNoNode)
            return nullptr;
        previous = *link;
        link = &at(*link)->nextSibling_;
    }
    // Read now, since nextSibling_ becomes the free-list link below.
    const NodeIndex next = node.nextSibling_;
    *link = next;

    forgetNode(n);
    node.parent_ = kNoNode;
    node.animation1 = node.animation2 = nullptr;
    node.nextSibling_ = freeList_;
    freeList_ = n;

    if (next != kNoNode)
        return at(next);
    if (previous != kNoNode)
        return at(previous);
    return at(p);
}

CommandNode* Sequencer::ChangeKind(int id, int kind, SequencerHost* host) {
    const NodeIndex n = findIndex(id);
    if (n == kNoNode)
        return nullptr;
    // A run inside the node would go on under rules of the old kind (a loop's count read by a
    // random select).
    if (changesKind(kind))
        clearPositionsIn(n);
    at(n)->ChangeKind(kind, sel() == kBothTree);
    // The new Action has no animations bound yet. If clearing the positions stopped the run,
    // nothing is bound until the next Run.
    if (at(n)->kind == CommandKind::Action)
        ResolveIfRunning(host);
    return at(n);
}

CommandNode* Sequencer::SetAction(int id, int index1, std::optional<std::string_view> name1,
                                  int index2, std::optional<std::string_view> name2,
                                  SequencerHost* host) {
    CommandNode* node = FindNode(id);
    if (!node)
        return nullptr;
    // MakeAction drops both animation pointers, so a running sequence needs a host here; without
    // one they stay null until the next resolve.
    node->MakeAction(index1, name1, index2, name2);
    ResolveIfRunning(host);
    return node;
}

// Puts the record in front of its parent's children, so a child list is built from last to first:
// with child 5 present, record 4 naming 5 as next gives 4, 5. A Root record or an unknown parent
// is skipped without a message; a duplicate id, or a next sibling under another parent, is
// refused.
Message Sequencer::InsertLoaded(const LoadedRecord& record, std::optional<std::string_view> name1,
                                std::optional<std::string_view> name2) {
    if (record.kind == static_cast<int>(CommandKind::Root))
        return std::nullopt;
    const NodeIndex p = findIndex(record.parentId);
    if (p == kNoNode)
        return std::nullopt;
    if (findIndex(record.id) != kNoNode)
        return kUnexpectedData;
    // An id that is not found counts as no next sibling, just like 0.
    NodeIndex sibling = record.nextSiblingId == 0 ? kNoNode : findIndex(record.nextSiblingId);
    if (sibling != kNoNode && at(sibling)->parent_ != p)
        return kUnexpectedData;
    // The new node must directly precede its sibling, so children before that sibling are dropped.
    // Without a sibling, all existing children go.
    if (at(p)->firstChild_ != sibling && !cutChildrenBefore(p, sibling))
        return kUnexpectedData;

    const NodeIndex n = allocateIndex();
    CommandNode& node = *at(n);
    node.parent_ = p;
    node.nextSibling_ = sibling;
    at(p)->firstChild_ = n;
    node.id = record.id;
    indexNode(n);
    switch (record.kind) {
        case static_cast<int>(CommandKind::Loop):
            node.MakeLoop(record.high);
            break;
        case static_cast<int>(CommandKind::RandomLoop):
            node.MakeRandomLoop(record.low, record.high);
            break;
        case static_cast<int>(CommandKind::RandomSelect):
            node.MakeRandomSelect();
            break;
        case static_cast<int>(CommandKind::Action):
            node.MakeAction(record.firstIndex, name1, record.secondIndex, name2);
            break;
        case static_cast<int>(CommandKind::Wait):
            node.MakeWait();
            break;
        default:
            // Unset, and kinds this program does not know, stay as Allocate made them.
            break;
    }
    // Keeps ids given out later above those loaded: after record 9 the next is 10.
    if (record.id >= nextId_[sel()])
        nextId_[sel()] = record.id < INT32_MAX ? record.id + 1 : INT32_MAX;
    return std::nullopt;
}

// Frees the children in front of sibling with all below them; false when sibling is not in the
// list. With children 3, 4, 5 and sibling 5, it frees 3 and 4. The parent is left with an empty
// list and 5 hangs loose until InsertLoaded links it behind the new node.
bool Sequencer::cutChildrenBefore(NodeIndex parent, NodeIndex sibling) {
    const NodeIndex first = at(parent)->firstChild_;
    NodeIndex last = first;
    while (last != kNoNode && at(last)->nextSibling_ != sibling)
        last = at(last)->nextSibling_;
    if (last == kNoNode)
        return false;
    // The run must not stand on a node that is about to be recycled.
    for (NodeIndex c = first; running_ && c != sibling; c = at(c)->nextSibling_) {
        if (inSubtree(current_[sel()], c))
            SetRunning(false);
    }
    // Release follows sibling links, so the chain must end here or sibling would be freed as well.
    at(last)->nextSibling_ = kNoNode;
    Release(at(first));
    return true;
}

// Stops at the first fault in display order. badNode stays null when the fault lies with the node
// of id 1 or there is no root.
Message Sequencer::ValidateSelected(CommandNode** badNode) {
    if (badNode)
        *badNode = nullptr;
    if (roots_[sel()] == kNoNode)
        return kNoCommands;
    std::vector<NodeIndex> pending{roots_[sel()]};
    while (!pending.empty()) {
        const NodeIndex i = pending.back();
        pending.pop_back();
        CommandNode& node = *at(i);
        const int n = ChildCount(node);
        Message message;
        switch (node.kind) {
            case CommandKind::Root:
                if (node.id != 1)
                    message = kIllegalStructure;
                else if (n == 0)
                    message = kNoCommands;
                break;
            case CommandKind::Loop:
                if (node.high < 1)
                    message = kLoopCount;
                else if (n == 0)
                    message = kNeedsChildren;
                break;
            case CommandKind::RandomLoop:
                // Reversed bounds are repaired rather than reported: 5..1 becomes 1..5, label
                // included.
                if (node.high < node.low)
                    node.MakeRandomLoop(node.high, node.low);
                if (n == 0)
                    message = kNeedsChildren;
                break;
            case CommandKind::RandomSelect:
                if (n < 2)
                    message = kRandomChildren;
                break;
            case CommandKind::Action:
            case CommandKind::Wait:
                if (n > 0)
                    message = kNoChildrenAllowed;
                break;
            default:
                message = kUnsetNode;
                break;
        }
        if (message) {
            if (badNode && node.id != 1)
                *badNode = &node;
            return message;
        }
        // The node, then its children, then its following siblings.
        if (node.nextSibling_ != kNoNode)
            pending.push_back(node.nextSibling_);
        if (node.firstChild_ != kNoNode)
            pending.push_back(node.firstChild_);
    }
    return std::nullopt;
}

void Sequencer::ResolveActions(SequencerHost& host) {
    // Tree 1 plays its first action on figure 1; the other trees play theirs on figure 0.
    const int first = sel() == 1 ? 1 : 0;
    const Skeleton& skeletonA = host.figureSkeleton(first);
    const Skeleton& skeletonB = host.figureSkeleton(1);
    const ActionSource source{host.animationCatalog(), host.dataFolder(), host.poseLibrary()};

    visitSubtree(roots_[sel()], [&](NodeIndex i) {
        CommandNode& node = *at(i);
        if (node.kind != CommandKind::Action)
            return;

        if (node.low < -1)
            node.animation1 = nullptr;
        else if (node.low == -1)
            node.animation1 = &host.characterAnimation(first);
        else
            node.animation1 = cache_.Acquire(node.low, &skeletonA, source);

        // Only the Both tree has a second figure; elsewhere nothing would play it, and restarting
        // Sim2's own animation at each entry would disturb it.
        if (sel() != kBothTree || node.high < -1)
            node.animation2 = nullptr;
        else if (node.high == -1)
            node.animation2 = &host.characterAnimation(1);
        else
            node.animation2 = cache_.Acquire(node.high, &skeletonB, source, node.animation1);
    });
}

void Sequencer::ResolveIfRunning(SequencerHost* host) {
    if (!running_ || !host)
        return;
    // Unlike Run, this keeps the recorded failures, so an edit during a run does not read a failed
    // file again.
    cache_.BeginResolve();
    ResolveActions(*host);
    cache_.EndResolve();
}

// A tree that fails validation leaves an earlier run going as it was. The last step puts the
// positions on the roots, from where the first Advance enters the first child.
Message Sequencer::Run(SequencerHost& host, CommandNode** badNode) {
    if (Message message = ValidateSelected(badNode))
        return message;
    // Each run tries failed files again, and reports them again.
    cache_.ForgetFailures();
    cache_.BeginResolve();
    ResolveActions(host);
    cache_.EndResolve();
    SetRunning(true);
    return std::nullopt;
}

void Sequencer::Select(int tree, SequencerHost* host) {
    if (tree < 0 || tree >= kTreeCount)
        return;
    selected_ = tree;
    // A resolve binds the selected tree alone and empties what that tree does not use, so the
    // newly selected tree has to be bound again.
    ResolveIfRunning(host);
}

void Sequencer::SetRunning(bool flag) {
    // Every tree: a run may have moved through several, and a position left behind in one would
    // outlive the nodes it stands on.
    current_ = roots_;
    running_ = flag;
}

// A running sequence in the selected tree stops if it stands on top or below it; a position in
// another tree, or in a stopped one, just returns to its root.
void Sequencer::clearPositionsIn(NodeIndex top) {
    for (int tree = 0; tree < kTreeCount; ++tree) {
        if (!inSubtree(current_[tree], top))
            continue;
        if (tree == sel() && running_)
            SetRunning(false);
        else
            current_[tree] = roots_[tree];
    }
}

// Prepares a node for entry. Advance skips this when it returns to a parent, or a loop would get
// its full count back after each pass.
void Sequencer::Start(CommandNode& node) {
    node.done = false;
    if (node.kind == CommandKind::Loop) {
        node.remaining = node.high;
    } else if (node.kind == CommandKind::RandomLoop) {
        // The width is taken in 64 bits: bounds far apart would overflow in 32.
        const std::int64_t width = std::int64_t{node.high} - node.low;
        // Both bounds can occur: 2..5 has width 3, extra is 0 to 3, and 2 to 5 passes result.
        const std::int64_t extra = random_.RandomUpToWide(width);
        node.remaining = static_cast<std::int32_t>(std::int64_t{node.low} + extra);
    } else if (node.kind == CommandKind::Action) {
        // The object may be shared with other Action nodes and stand wherever they left it.
        if (node.animation1)
            node.animation1->restart();
        if (node.animation2)
            node.animation2->restart();
    }
}

// Returns whether the node stays current and, if not, which child to enter; kNoNode then means the
// node is finished.
std::pair<bool, NodeIndex> Sequencer::Step(CommandNode& node, Pose* pose1, Pose* pose2, int step) {
    NodeIndex next = kNoNode;
    switch (node.kind) {
        case CommandKind::Root:
            return {false, node.firstChild_};
        case CommandKind::Loop:
        case CommandKind::RandomLoop:
            // Counting down before the test gives exactly the count: from 2, the first two visits
            // leave 1 and 0 and enter the children, the third leaves -1 and ends the loop. The
            // guard prevents overflow at the lowest value.
            if (node.remaining > INT32_MIN)
                --node.remaining;
            if (node.remaining >= 0)
                next = node.firstChild_;
            return {false, next};
        case CommandKind::RandomSelect:
            if (!node.done) {
                // With three children k is 0 to 2, the number of sibling links to follow. On the
                // way back done is set, so no second child is chosen.
                const int k = RandomUpTo(ChildCount(node) - 1);
                next = node.firstChild_;
                for (int j = 0; j < k && next != kNoNode; ++j)
                    next = at(next)->nextSibling_;
            }
            node.done = true;
            return {false, next};
        case CommandKind::Action:
            // A catalog action without an animation is one whose file failed to load (it was
            // reported when it was bound): it is passed over rather than held forever.
            if (!node.animation1 && node.low >= 0)
                node.done = true;
            // The first animation alone decides when the Action ends; the result of the second is
            // ignored.
            if (node.animation1 && pose1)
                node.done = node.animation1->evaluate(*pose1, nullptr, step);
            if (node.animation2 && pose2)
                node.animation2->evaluate(*pose2, nullptr, step);
            return {!node.done, kNoNode};
        default:
            return {!node.done, kNoNode};
    }
}

// Moves on until a node stays busy, so an Action that ends hands the same step to its successor
// within this call. The limit matters when nothing stays busy, such as a Root whose only Action
// failed to load: the call returns and the next one continues from there.
void Sequencer::Advance(Pose* pose1, Pose* pose2, int step) {
    for (int transitions = 0; transitions < kMaxTransitionsPerAdvance; ++transitions) {
        const NodeIndex c = current_[sel()];
        if (c == kNoNode || !running_)
            return;
        CommandNode& node = *at(c);
        const auto [busy, next] = Step(node, pose1, pose2, step);
        if (busy)
            return;
        NodeIndex to = next;
        if (to == kNoNode) {
            const CommandNode* p = at(node.parent_);
            // Children of a random select are alternatives, so the chosen one's sibling is not
            // played after it.
            if (node.nextSibling_ != kNoNode && p && p->kind != CommandKind::RandomSelect) {
                to = node.nextSibling_;
            } else {
                // Back to the parent, which is not restarted: a loop goes on counting, a random
                // select finishes and the Root starts its first child again.
                current_[sel()] = node.parent_;
                continue;
            }
        }
        current_[sel()] = to;
        Start(*at(to));
    }
}

void Sequencer::AdvanceFigures(SequencerHost& host, int step) {
    if (!running_)
        return;
    if (sel() == kBothTree) {
        Advance(&host.figurePose(0), &host.figurePose(1), step);
        return;
    }
    // For the single-figure trees the tree number is also the figure number. While that figure is
    // hidden, its sequence stands still.
    if (host.figureShown(sel()))
        Advance(&host.figurePose(sel()), nullptr, step);
}

void Sequencer::ReleaseWait() {
    // The next Advance leaves the node. Start clears done on each entry, so a Wait inside a loop
    // holds again in each pass.
    if (CommandNode* c = current(); c && c->kind == CommandKind::Wait)
        c->done = true;
}

int Sequencer::Status() const {
    if (!running_)
        return 0;
    const CommandNode* c = current();
    // 0 is stopped, 1 running and 2 standing on a Wait, even one already released but not yet
    // left.
    return c && c->kind == CommandKind::Wait ? 2 : 1;
}

bool Sequencer::AwaitingStep() const {
    if (!running_)
        return false;
    const CommandNode* c = current();
    // Unlike Status, this turns false as soon as the Wait is released. Without a position it is
    // true, since Advance would do nothing.
    return !c || (c->kind == CommandKind::Wait && !c->done);
}

}  // namespace kinemor
