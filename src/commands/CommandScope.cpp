/*
 * Works out which parts of the scene a command may change, without running it or altering the
 * scene. touches() builds a ScopeOf from the current figure and tree and visits the command with
 * it, and the command's type picks the rule. Control panel commands are answered from their
 * kTouches, menu commands by menuScope, and the others by an overload of their own. A type added
 * to Command that matches none of these does not compile.
 */
#include "commands/Command.h"
#include "commands/MenuCommands.h"
#include "scene/Scene.h"

namespace kinemor {

namespace {

class ScopeOf {
  public:
    // Anything out of range falls back to 0, which keeps both indices inside the scope's arrays: a
    // selected tree of 2 stays 2, while -1 or 3 becomes 0.
    explicit ScopeOf(const Scene& scene)
        : figure_(scene.currentCharacter == 1 ? 1 : 0),
          tree_(scene.sequencer.selected() >= 0 && scene.sequencer.selected() < 3
                    ? static_cast<std::size_t>(scene.sequencer.selected())
                    : 0) {}

    // The control panel's commands state their parts themselves (commands/ControlCommands.h).
    template <typename C>
    requires requires { C::kTouches; }
    CommandScope operator()(const C&) const {
        // Read from the type alone, so the values a command carries make no difference to its
        // scope.
        constexpr ControlTouches t = C::kTouches;
        CommandScope s;
        s.lightsCamera = t.lightsCamera;
        s.animation[figure_] = t.figureAnimation;
        s.appearance[figure_] = t.figureAppearance;
        // Comes after the single-figure assignment because it replaces the whole array.
        if (t.bothAppearances)
            s.appearance = {true, true};
        s.settings = t.settings;
        return s;
    }

    CommandScope operator()(const SetSpeedCommand&) const {
        CommandScope s;
        s.settings = true;
        s.sequencerPlayback = true;
        return s;
    }
    CommandScope operator()(const StepCommand&) const {
        CommandScope s;
        s.sequencerPlayback = true;
        return s;
    }
    CommandScope operator()(const ToggleShowBlendCommand&) const { return settingsOnly(); }
    CommandScope operator()(const ToggleOldSliderOrderCommand&) const {
        CommandScope s = settingsOnly();
        s.animation[figure_] = true;  // the pending edit is committed
        return s;
    }
    CommandScope operator()(const ReloadFileListsCommand&) const { return settingsOnly(); }
    CommandScope operator()(const ResetViewDefaultsCommand&) const {
        CommandScope s;
        s.lightsCamera = true;
        return s;
    }

    CommandScope operator()(const SelectTreeCommand&) const { return playbackOnly(); }
    // Unlike removing a node or changing its kind, adding one leaves playback out of the scope.
    CommandScope operator()(const AddNodeCommand&) const { return selectedTree(); }
    CommandScope operator()(const RemoveNodeCommand&) const {
        // Removing the running node halts the run.
        CommandScope s = selectedTree();
        s.sequencerPlayback = true;
        return s;
    }
    CommandScope operator()(const ChangeNodeKindCommand&) const {
        CommandScope s = selectedTree();
        s.sequencerPlayback = true;
        return s;
    }
    CommandScope operator()(const SetNodeActionCommand&) const {
        CommandScope s = selectedTree();
        s.sequencerPlayback = true;
        return s;
    }
    CommandScope operator()(const SetLoopValueCommand&) const { return selectedTree(); }
    CommandScope operator()(const RunSequenceCommand&) const {
        // Validation may put a random loop's bounds in order.
        CommandScope s = selectedTree();
        s.sequencerPlayback = true;
        return s;
    }
    CommandScope operator()(const HaltSequenceCommand&) const { return playbackOnly(); }
    // Writing the file changes nothing in the scene, so the scope stays empty.
    CommandScope operator()(const WriteStateFileCommand&) const { return {}; }
    CommandScope operator()(const LoadStateFileCommand&) const {
        CommandScope s;
        // All three trees are named, whichever one is selected.
        s.sequencerTree = {true, true, true};
        s.sequencerPlayback = true;
        s.appearance = {true, true};
        s.lightsCamera = true;
        // The file names the arrangement and so the controlled figure.
        s.settings = true;
        return s;
    }

    template <MenuCommandType C>
    CommandScope operator()(const C& c) const {
        // The controlled figure is passed along because a menu command's scope may depend on it,
        // as saving a skill names only that figure's animation.
        return menuScope(figure_, c);
    }

  private:
    static CommandScope settingsOnly() {
        CommandScope s;
        s.settings = true;
        return s;
    }
    static CommandScope playbackOnly() {
        CommandScope s;
        s.sequencerPlayback = true;
        return s;
    }
    CommandScope selectedTree() const {
        CommandScope s;
        s.sequencerTree[tree_] = true;
        return s;
    }

    std::size_t figure_;
    std::size_t tree_;
};

}  // namespace

bool CommandScope::empty() const {
    // Comparing with a default scope takes in every field, so one added later is covered too.
    return *this == CommandScope{};
}

CommandScope touches(const Scene& scene, const Command& command) {
    return std::visit(ScopeOf{scene}, command);
}

}  // namespace kinemor
