#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace kinemor {

class KeyframeAnimation;

// The numbers are stored in state files.
enum class CommandKind : std::int32_t {
    Unset = -1,
    Root = 0,
    Loop = 1,  // Loop*n
    RandomLoop = 2,
    RandomSelect = 3,
    Action = 4,
    Wait = 5,
};

// Nodes live in the sequencer's node pool and link to each other by their index in it.
using NodeIndex = std::int32_t;
inline constexpr NodeIndex kNoNode = -1;

// One command of a sequencer tree. The tree links are kept by the Sequencer, which owns every
// node; the initialisers below set the kind, its parameters and the label and leave every other
// field alone.
class CommandNode {
  public:
    // Labels hold at most this many characters.
    static constexpr std::size_t kMaxLabel = 49;

    void MakeRoot();
    void MakeLoop(int count);
    void MakeRandomLoop(int minimum, int maximum);
    void MakeRandomSelect();
    // index -1 is the character's own animation ("<Edit>"), -2 or less no action at all. Index
    // -1 with a name is an action the catalog does not have (a state file from another data
    // folder): it plays like "<Edit>", but the name is kept, shown as missing and written back.
    void MakeAction(int index1, std::optional<std::string_view> name1, int index2,
                    std::optional<std::string_view> name2);
    void MakeWait();
    // The first (or second) action is named but not in the catalog.
    bool missingAction(bool first) const;
    // Turns the node into the default node of another kind; Root or unknown values change
    // nothing. Editors should go through Sequencer::ChangeKind, which keeps a running sequence
    // safe.
    void ChangeKind(int kind, bool bothTree);
    // The state of a node that has just been taken from the pool.
    void MakeUnset();

    NodeIndex firstChild() const { return firstChild_; }
    NodeIndex parent() const { return parent_; }
    NodeIndex nextSibling() const { return nextSibling_; }

    CommandKind kind = CommandKind::Unset;
    std::string label = "Unset";
    // Unique within its tree; the Root is 1.
    std::int32_t id = 0;
    // An Action's first animation has finished, a Random select has chosen, a Wait was released.
    bool done = false;
    // Loop passes still to start.
    std::int32_t remaining = 0;
    // Random loop: minimum passes. Action: catalog index of the first figure's action.
    std::int32_t low = 0;
    // Loop*n: count. Random loop: maximum passes. Action: catalog index of the second figure's.
    std::int32_t high = 0;
    // Bound by ResolveActions; owned by the action cache or by a character, never by the node.
    KeyframeAnimation* animation1 = nullptr;
    KeyframeAnimation* animation2 = nullptr;
    // Catalog names of the two actions (copies, so that the node never points into a catalog).
    std::optional<std::string> actionName1;
    std::optional<std::string> actionName2;

  private:
    friend class Sequencer;
    NodeIndex firstChild_ = kNoNode;
    NodeIndex parent_ = kNoNode;
    NodeIndex nextSibling_ = kNoNode;
    // The node's own place in the pool.
    NodeIndex self_ = kNoNode;
};

}  // namespace kinemor
