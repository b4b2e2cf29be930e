/*
 * Passes the panel's requests on to the scene: commands go through run(), where the undo history
 * executes them against the scene and prompts, while flags, start-up and messages reach the scene
 * directly.
 */
#include "ui/shell/PanelActions.h"

#include "sequencer/CommandNode.h"

namespace kinemor {

CommandResult PanelActions::run(const Command& command) {
    return history_.run(scene_, prompts_, command);
}

bool PanelActions::changeLightsCamera(const Command& command) {
    return run(command).change.lightsCameraPage;
}

// refill is overwritten by each call, so a caller running several commands must combine the values
// itself.
bool PanelActions::changeCharacter(const Command& command, bool& refill) {
    const CommandResult r = run(command);
    refill = r.change.refillLists;
    return r.change.characterPage;
}

bool PanelActions::takeChangeFlag(SceneChange change) {
    return scene_.TakeChangeFlag(change);
}

Message PanelActions::loadSkeletons(const std::filesystem::path& folder) {
    return scene_.LoadSkeletons(folder);
}

void PanelActions::setMessage(std::string_view text) {
    scene_.SetMessage(text);
}

// A selectNode of zero or less asks for no selection, so callers must expect null.
CommandNode* PanelActions::nodeOf(const CommandResult& result) {
    return result.selectNode > 0 ? scene_.sequencer.FindNode(result.selectNode) : nullptr;
}

void PanelActions::resetActionIndex(const CommandNode& node, bool first) {
    scene_.forgetMissingAction(node.id, first);
}

bool PanelActions::takeCatalogChanged() {
    return scene_.takeAnimationCatalogChanged();
}

}  // namespace kinemor
