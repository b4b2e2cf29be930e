#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string_view>

#include "core/Message.h"
#include "scene/Scene.h"

namespace kinemor {

class Prompts;
class CommandNode;

// Every change the control panel and the main window make to the scene goes through here, so
// that the way into the model (direct calls today, one command entry point later) is decided in
// one file. The pages read the scene freely through scene().
class PanelActions {
  public:
    explicit PanelActions(Scene& scene) : scene_(scene) {}

    const Scene& scene() const { return scene_; }
    // The scene as the view and the sequencing page's catalog queries need it.
    Scene& mutableScene() { return scene_; }

    // --- lights and camera: each writes the page's value, then tells the scene; the result
    // asks for a refresh of the page.
    bool setRotation(int rotation);
    bool setViewpoint(int viewpoint);
    bool selectSetting(int setting);
    bool setWorkingFlag(bool on);
    // k: 0 direction, 1 elevation, 2 zoom, 3 offset.
    bool setWorkingSlider(int k, int value);
    bool setWorkingColour(std::uint32_t colour);
    // Keeps the page's last edit (closing the window).
    void keepLightsCameraEdit();
    void resetViewSettings();

    // --- characters: the codes of the Character page; refill asks for the part lists.
    bool applyCharacterChange(int code, int value, std::string_view name, bool& refill);
    bool applyCharacterChange(int code, int value = 0, std::string_view name = {}) {
        bool refill = false;
        return applyCharacterChange(code, value, name, refill);
    }
    bool takeChangeFlag(int index);

    // --- main window
    void setSpeed(int choice);
    void toggleShowBlend();
    void toggleOldSliderOrder();
    void releaseWait();
    void setTextureMode(int mode);
    Message loadSkeletons(const std::filesystem::path& folder);
    void setMessage(std::string_view text);

    // --- sequencing
    void selectTree(int tree);
    CommandNode* addSibling(int id);
    CommandNode* addChild(int id);
    void removeNode(int id);
    CommandNode* changeKind(int id, int kind);
    CommandNode* setAction(int id, int index1, std::optional<std::string_view> name1, int index2,
                           std::optional<std::string_view> name2);
    void setLoopCount(CommandNode& node, int count);
    void setRandomLoop(CommandNode& node, int minimum, int maximum);
    // Validates, binds and starts the selected tree; the structure error and its node.
    Message run(CommandNode** badNode);
    void halt();
    Message writeStateFile(const std::filesystem::path& path);
    void readStateFile(const std::filesystem::path& path, Prompts& prompts);
    // The catalog's "scanned again" flag, taken by the first action list.
    bool takeCatalogChanged();
    // Sets an Action node's low / high to "<Edit>" when they name no catalog entry.
    void resetActionIndex(CommandNode& node, bool first);

  private:
    Scene& scene_;
};

}  // namespace kinemor
