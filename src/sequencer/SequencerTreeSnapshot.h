#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "sequencer/CommandNode.h"

namespace kinemor {

// The content of one sequencer tree, kept to be put back later: every node with its id, its
// parent's id, its kind, label, parameters and action names, and the next id the tree hands
// out. Nodes are named by id, never by their place in the sequencer's node pool, which is
// recycled. What a run leaves on the nodes (passes left, bound animations) is not kept.
struct SequencerTreeSnapshot {
    struct Node {
        std::int32_t id = 0;
        // 0 for the Root.
        std::int32_t parentId = 0;
        CommandKind kind = CommandKind::Unset;
        std::string label;
        std::int32_t low = 0;
        std::int32_t high = 0;
        std::optional<std::string> actionName1;
        std::optional<std::string> actionName2;

        friend bool operator==(const Node&, const Node&) = default;
    };

    // The Root first; every node after its parent and after its earlier siblings.
    std::vector<Node> nodes;
    std::int32_t nextId = 2;

    // The memory the snapshot holds: its nodes and their texts.
    std::size_t byteSize() const;
};

}  // namespace kinemor
