#include "ui/shell/PanelActions.h"

#include <algorithm>

#include "sequencer/CommandNode.h"

namespace kinemor {

bool PanelActions::setRotation(int rotation) {
    scene_.lights.rotation = rotation;
    return scene_.LightsCameraChanged(Scene::kLightsRotation);
}

bool PanelActions::setViewpoint(int viewpoint) {
    scene_.lights.viewpoint = viewpoint;
    return scene_.LightsCameraChanged(Scene::kLightsViewpoint);
}

bool PanelActions::selectSetting(int setting) {
    scene_.lights.selectedSetting = setting;
    return scene_.LightsCameraChanged(Scene::kLightsSelectItem);
}

bool PanelActions::setWorkingFlag(bool on) {
    scene_.lights.working.flag = on;
    return scene_.LightsCameraChanged(Scene::kLightsSliders);
}

bool PanelActions::setWorkingSlider(int k, int value) {
    auto& w = scene_.lights.working;
    switch (k) {
        case 0:
            w.direction = value;
            break;
        case 1:
            w.elevation = value;
            break;
        case 2:
            w.zoom = value;
            break;
        default:
            w.offset = value;
            break;
    }
    return scene_.LightsCameraChanged(Scene::kLightsSliders);
}

bool PanelActions::setWorkingColour(std::uint32_t colour) {
    scene_.lights.working.colour = colour;
    return scene_.LightsCameraChanged(Scene::kLightsColour);
}

void PanelActions::keepLightsCameraEdit() { scene_.LightsCameraChanged(Scene::kLightsColour); }

void PanelActions::resetViewSettings() {
    scene_.LightsCameraChanged(Scene::kLightsReset);
    // The figures' own background colours and the viewpoint list follow the defaults, or the
    // next figure switch would bring the old background back.
    const auto& background = scene_.lights.settings[kBackgroundSetting];
    for (auto& c : scene_.characters)
        c.backgroundColour = background.colour;
    const auto& camera = scene_.lights.settings[kCameraSetting];
    scene_.lights.viewpoint = 0;
    for (int v = 1; v < kViewpointCount; ++v) {
        const auto& preset = kViewpointPresets[static_cast<std::size_t>(v)];
        if (preset.direction == camera.direction && preset.elevation == camera.elevation &&
            camera.zoom == kPresetZoom && camera.offset == kPresetOffset) {
            scene_.lights.viewpoint = v;
            break;
        }
    }
}

bool PanelActions::applyCharacterChange(int code, int value, std::string_view name,
                                        bool& refill) {
    return scene_.ApplyCharacterChange(code, value, name, refill);
}

bool PanelActions::takeChangeFlag(int index) { return scene_.TakeChangeFlag(index); }

void PanelActions::setSpeed(int choice) { scene_.SetSpeed(choice); }

void PanelActions::toggleShowBlend() { scene_.showBlend = !scene_.showBlend; }

void PanelActions::toggleOldSliderOrder() {
    scene_.oldSliderOrder = !scene_.oldSliderOrder;
    scene_.ApplyCharacterChange(20);
}

void PanelActions::releaseWait() { scene_.sequencer.ReleaseWait(); }

void PanelActions::setTextureMode(int mode) { scene_.textureMode = mode; }

Message PanelActions::loadSkeletons(const std::filesystem::path& folder) {
    return scene_.LoadSkeletons(folder);
}

void PanelActions::setMessage(std::string_view text) { scene_.SetMessage(text); }

void PanelActions::selectTree(int tree) {
    scene_.sequencer.Select(tree, &scene_.sequencerHost());
}

CommandNode* PanelActions::addSibling(int id) { return scene_.sequencer.AddSibling(id); }

CommandNode* PanelActions::addChild(int id) { return scene_.sequencer.AddChild(id); }

void PanelActions::removeNode(int id) { scene_.sequencer.RemoveNode(id); }

CommandNode* PanelActions::changeKind(int id, int kind) {
    return scene_.sequencer.ChangeKind(id, kind, &scene_.sequencerHost());
}

CommandNode* PanelActions::setAction(int id, int index1, std::optional<std::string_view> name1,
                                     int index2, std::optional<std::string_view> name2) {
    return scene_.sequencer.SetAction(id, index1, name1, index2, name2,
                                      &scene_.sequencerHost());
}

void PanelActions::setLoopCount(CommandNode& node, int count) { node.MakeLoop(count); }

void PanelActions::setRandomLoop(CommandNode& node, int minimum, int maximum) {
    node.MakeRandomLoop(minimum, maximum);
}

Message PanelActions::run(CommandNode** badNode) {
    return scene_.sequencer.Run(scene_.sequencerHost(), badNode);
}

void PanelActions::halt() { scene_.sequencer.SetRunning(false); }

Message PanelActions::writeStateFile(const std::filesystem::path& path) {
    return scene_.WriteStateFile(path);
}

void PanelActions::readStateFile(const std::filesystem::path& path, Prompts& prompts) {
    scene_.ReadStateFile(path, prompts);
}

bool PanelActions::takeCatalogChanged() {
    const bool changed = scene_.animationCatalog.changed();
    scene_.animationCatalog.clearChanged();
    return changed;
}

void PanelActions::resetActionIndex(CommandNode& node, bool first) {
    (first ? node.low : node.high) = -1;
}

}  // namespace kinemor
