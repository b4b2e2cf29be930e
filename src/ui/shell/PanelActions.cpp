/*
 * Turns edits from the panel's pages into scene commands: a setter packs its arguments into a
 * command, run() passes it through the undo history, and the returned flag tells the page whether
 * to refresh. Edits of the working light or camera setting copy the current one, change a single
 * field and send the whole back. Loading skeletons, setting the message and taking flags go
 * straight to the scene, not through history_.
 */
#include "ui/shell/PanelActions.h"

#include "sequencer/CommandNode.h"

namespace kinemor {

CommandResult PanelActions::run(const Command& command) {
    return history_.run(scene_, prompts_, command);
}

bool PanelActions::setRotation(int rotation) {
    return run(LightsCameraCommand{LightsCode::Rotation, rotation, {}}).change.lightsCameraPage;
}

bool PanelActions::setViewpoint(int viewpoint) {
    return run(LightsCameraCommand{LightsCode::Viewpoint, viewpoint, {}}).change.lightsCameraPage;
}

bool PanelActions::selectSetting(int setting) {
    return run(LightsCameraCommand{LightsCode::SelectItem, setting, {}}).change.lightsCameraPage;
}

bool PanelActions::setWorkingFlag(bool on) {
    ViewSetting working = scene_.lights().working;
    working.flag = on;
    return run(LightsCameraCommand{LightsCode::Sliders, 0, working}).change.lightsCameraPage;
}

bool PanelActions::setWorkingSlider(int k, int value) {
    ViewSetting working = scene_.lights().working;
    // The other fields go back as they were: k = 1 with value 30 changes elevation alone. A k
    // outside 0 to 2 lands on offset.
    switch (k) {
        case 0:
            working.direction = value;
            break;
        case 1:
            working.elevation = value;
            break;
        case 2:
            working.zoom = value;
            break;
        default:
            working.offset = value;
            break;
    }
    return run(LightsCameraCommand{LightsCode::Sliders, 0, working}).change.lightsCameraPage;
}

bool PanelActions::setWorkingColour(std::uint32_t colour) {
    ViewSetting working = scene_.lights().working;
    working.colour = colour;
    return run(LightsCameraCommand{LightsCode::Colour, 0, working}).change.lightsCameraPage;
}

void PanelActions::keepLightsCameraEdit() {
    // Sends the working setting back unchanged under the code of a colour edit; the result is
    // dropped, so no page refreshes from it.
    run(LightsCameraCommand{LightsCode::Colour, 0, scene_.lights().working});
}

bool PanelActions::applyCharacterChange(int code, int value, std::string_view name, bool& refill) {
    const CommandResult r =
        run(CharacterCommand{static_cast<CharacterCode>(code), value, std::string(name)});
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

CommandNode* PanelActions::nodeOf(const CommandResult& result) {
    // An id of zero or below means there is no node to select.
    return result.selectNode > 0 ? scene_.sequencer.FindNode(result.selectNode) : nullptr;
}

void PanelActions::resetActionIndex(const CommandNode& node, bool first) {
    scene_.forgetMissingAction(node.id, first);
}

bool PanelActions::takeCatalogChanged() {
    return scene_.takeAnimationCatalogChanged();
}

}  // namespace kinemor
