/*
 * Turns a node into a given kind by setting the kind, its parameters and its label together, since
 * low and high change meaning with the kind. Labels of actions are composed from up to two names
 * under a length limit. ChangeKind goes through the same initialisers with default parameters and
 * leaves the tree links and the id as they are.
 */
#include "sequencer/CommandNode.h"

#include <algorithm>
#include <utility>

namespace kinemor {

namespace {

constexpr std::string_view kEdit = "<Edit>";
constexpr std::string_view kNoAction = "No action";
constexpr std::string_view kMissing = " (missing)";

std::string cut(std::string_view text, std::size_t limit) {
    return std::string(text.substr(0, limit));
}

}  // namespace

void CommandNode::MakeRoot() {
    kind = CommandKind::Root;
    low = high = 0;
    label = "Root";
}

// The count is kept in high; Sequencer::Start copies it to remaining when the loop is entered.
void CommandNode::MakeLoop(int count) {
    kind = CommandKind::Loop;
    high = count;
    low = 0;
    label = "Loop *" + std::to_string(count);
}

// Bounds in the wrong order are stored as given; Sequencer::ValidateSelected swaps them before a
// run.
void CommandNode::MakeRandomLoop(int minimum, int maximum) {
    kind = CommandKind::RandomLoop;
    low = minimum;
    high = maximum;
    label = "Loop " + std::to_string(minimum) + ".." + std::to_string(maximum);
}

void CommandNode::MakeRandomSelect() {
    kind = CommandKind::RandomSelect;
    low = high = 0;
    label = "Random";
}

void CommandNode::MakeAction(int index1, std::optional<std::string_view> name1, int index2,
                             std::optional<std::string_view> name2) {
    // The names may be this node's own copies: take them before overwriting.
    std::optional<std::string> first = name1 ? std::optional<std::string>(*name1) : std::nullopt;
    std::optional<std::string> second = name2 ? std::optional<std::string>(*name2) : std::nullopt;
    kind = CommandKind::Action;
    low = index1;
    high = index2;
    actionName1 = std::move(first);
    actionName2 = std::move(second);
    animation1 = animation2 = nullptr;

    // The missing mark takes 10 of the 49 characters, so an unknown first name is cut to 39 and
    // the mark stays whole.
    std::string text;
    if (missingAction(true))
        text = cut(*actionName1, kMaxLabel - kMissing.size()) + std::string(kMissing);
    else if (low >= 0 && actionName1)
        text = cut(*actionName1, kMaxLabel);
    else if (low == -1)
        text = kEdit;
    else
        text = kNoAction;  // a blank row would look like no node at all
    // The second part needs room for ':' and at least a couple of characters.
    if ((actionName2 || high == -1) && text.size() <= kMaxLabel - 3) {
        // After a first part of 46 characters the colon is the 47th, which leaves two for the
        // second part. The resize cuts off the rest, including the second name's missing mark if
        // it does not fit.
        text += ':';
        text += actionName2 ? std::string_view(*actionName2) : kEdit;
        if (missingAction(false))
            text += kMissing;
        text.resize(std::min(text.size(), kMaxLabel));
    }
    label = std::move(text);
}

bool CommandNode::missingAction(bool first) const {
    const std::optional<std::string>& name = first ? actionName1 : actionName2;
    return (first ? low : high) == -1 && name && !name->empty();
}

void CommandNode::MakeWait() {
    kind = CommandKind::Wait;
    low = high = 0;
    label = "Wait";
}

void CommandNode::MakeUnset() {
    kind = CommandKind::Unset;
    low = high = 0;
    label = "Unset";
}

void CommandNode::ChangeKind(int newKind, bool bothTree) {
    switch (newKind) {
        case static_cast<int>(CommandKind::Loop):
            MakeLoop(5);
            break;
        case static_cast<int>(CommandKind::RandomLoop):
            MakeRandomLoop(1, 5);
            break;
        case static_cast<int>(CommandKind::RandomSelect):
            MakeRandomSelect();
            break;
        case static_cast<int>(CommandKind::Action):
            // Without bothTree the second index is -2 and the label reads "<Edit>"; with it, both
            // are -1 and the label reads "<Edit>:<Edit>".
            MakeAction(-1, std::nullopt, bothTree ? -1 : -2, std::nullopt);
            break;
        // Asking for Unset also yields a Wait, a kind ValidateSelected accepts, whereas it rejects
        // an Unset node.
        case static_cast<int>(CommandKind::Wait):
        case static_cast<int>(CommandKind::Unset):
            MakeWait();
            break;
        default:
            break;
    }
}

}  // namespace kinemor
