#pragma once

#include <filesystem>
#include <string_view>

#include "commands/Command.h"
#include "commands/UndoHistory.h"
#include "core/Message.h"
#include "scene/Scene.h"

namespace kinemor {

class Prompts;
class CommandNode;

// Every change the control panel and the main window make to the scene goes through here, as a
// command of the one entry point (commands/Execute.h) recorded by the undo history; the pages
// read the scene freely through scene(). Messages of a command are shown through the prompts by
// the command itself.
class PanelActions {
  public:
    PanelActions(Scene& scene, Prompts& prompts) : scene_(scene), prompts_(prompts) {}

    const Scene& scene() const { return scene_; }
    Scene& mutableScene() { return scene_; }
    Prompts& prompts() { return prompts_; }
    UndoHistory& history() { return history_; }

    CommandResult run(const Command& command);

    // One user action (a slider drag, a list choice and the refills it brings, a menu command)
    // is one undo step: the commands run while one of these lives join it.
    class Gesture {
      public:
        explicit Gesture(PanelActions& actions) : history_(actions.history_) {
            history_.beginGesture();
        }
        ~Gesture() { history_.endGesture(); }
        Gesture(const Gesture&) = delete;
        Gesture& operator=(const Gesture&) = delete;

      private:
        UndoHistory& history_;
    };

    // --- lights and camera: runs a command of the page; true when the page is to be redrawn.
    bool changeLightsCamera(const Command& command);
    // Keeps the page's last edit (closing the window).
    void keepLightsCameraEdit() { run(KeepViewEdit{}); }

    // --- characters: runs a command of the character page or the joint controls; true when
    // the page is to be redrawn, refill when its part lists are to be filled again first.
    bool changeCharacter(const Command& command, bool& refill);
    bool changeCharacter(const Command& command) {
        bool refill = false;
        return changeCharacter(command, refill);
    }
    bool takeChangeFlag(SceneChange change);

    // --- start-up
    Message loadSkeletons(const std::filesystem::path& folder);
    void setMessage(std::string_view text);

    // --- sequencing
    // The node a command asks to select, or none.
    CommandNode* nodeOf(const CommandResult& result);
    // Sets an Action node's first or second action back to "<Edit>" when it names no entry.
    void resetActionIndex(const CommandNode& node, bool first);
    // The catalog's "scanned again" flag, taken by the first action list.
    bool takeCatalogChanged();

  private:
    Scene& scene_;
    Prompts& prompts_;
    UndoHistory history_;
};

}  // namespace kinemor
