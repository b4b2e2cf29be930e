/*
 * Works out which parts of the scene a command may change, without changing anything. touches()
 * builds a visitor from the scene's current figure and tree, and std::visit picks the overload for
 * the command's type. Panel and sequencing commands are answered here, while menu commands are
 * passed on to their own menuScope functions. The answer reflects the scene at the moment of the
 * call, so it has to be asked for before the command runs.
 */
#include "commands/Command.h"
#include "commands/MenuCommands.h"
#include "scene/Scene.h"

namespace kinemor {

namespace {

class ScopeOf {
  public:
    // Both values become array indices, so they are forced into range here. A currentCharacter
    // other than 1 counts as figure 0, and a selected tree of -1 or 3 falls back to tree 0.
    explicit ScopeOf(const Scene& scene)
        : figure_(scene.currentCharacter == 1 ? 1 : 0),
          tree_(scene.sequencer.selected() >= 0 && scene.sequencer.selected() < 3
                    ? static_cast<std::size_t>(scene.sequencer.selected())
                    : 0) {}

    CommandScope operator()(const LightsCameraCommand& c) const {
        CommandScope s;
        // Key times leave the scope empty, so this code must return before lightsCamera is set for
        // the rest.
        if (c.code == LightsCode::KeyTimes)
            return s;
        s.lightsCamera = true;
        // The background colour is also the controlled figure's own.
        if (c.code == LightsCode::Colour)
            s.appearance[figure_] = true;
        return s;
    }

    CommandScope operator()(const CharacterCommand& c) const {
        CommandScope s;
        // There is no default case: a code that no case names would leave the switch with an empty
        // scope, and an undo would then have nothing to restore. A new code needs its own case.
        switch (c.code) {
            case CharacterCode::Arrangement:
            case CharacterCode::ControlledFigure:
                // Visibility and placement of both, and the background of the new figure.
                s.appearance = {true, true};
                s.lightsCamera = true;
                s.settings = true;
                break;
            case CharacterCode::CharacterType:
                // The animation follows the figure's skeleton.
                s.appearance[figure_] = true;
                s.animation[figure_] = true;
                break;
            case CharacterCode::BodyMesh:
            case CharacterCode::BodyTexture:
            case CharacterCode::HeadMesh:
            case CharacterCode::HeadTexture:
                s.appearance[figure_] = true;
                break;
            case CharacterCode::JointSlider1:
            case CharacterCode::JointSlider2:
            case CharacterCode::JointSlider3:
                // A slider touches the controlled figure's animation and the joint-control
                // settings, so both are recorded together.
                s.animation[figure_] = true;
                s.settings = true;
                break;
            case CharacterCode::Joint:
            case CharacterCode::SliderResolution:
            case CharacterCode::AnimationTime:
            case CharacterCode::EditPre:
            case CharacterCode::EditSpread:
            case CharacterCode::EditPost:
            case CharacterCode::SliderOrder:
                // Each first commits the pending joint edit.
                s.animation[figure_] = true;
                s.settings = true;
                break;
            case CharacterCode::BackdropPicture:
            case CharacterCode::BackdropResult:
                s.lightsCamera = true;
                break;
            case CharacterCode::ReleaseTextures:
                s.appearance = {true, true};
                break;
            case CharacterCode::Filter:
            case CharacterCode::BodyShape:
            case CharacterCode::SkinTone:
            case CharacterCode::ReloadFileLists:
                s.settings = true;
                break;
            // Named explicitly although it adds nothing, which shows that the empty scope is
            // intended.
            case CharacterCode::Capture:
                break;
        }
        return s;
    }

    CommandScope operator()(const SetSpeedCommand&) const {
        CommandScope s;
        s.settings = true;
        s.sequencerPlayback = true;
        return s;
    }
    // Stepping can let a waiting sequence go on, so playback is recorded, but no tree content is.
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
    // Adding records just the tree's content; unlike removal, it does not mark playback.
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
    // Writing sends state out to a file, so there is nothing in the scene to restore.
    CommandScope operator()(const WriteStateFileCommand&) const { return {}; }
    CommandScope operator()(const LoadStateFileCommand&) const {
        CommandScope s;
        // Loading marks all three trees, not just the selected one, and both figures, since the
        // file can replace them together.
        s.sequencerTree = {true, true, true};
        s.sequencerPlayback = true;
        s.appearance = {true, true};
        s.lightsCamera = true;
        // The file names the arrangement and so the controlled figure.
        s.settings = true;
        return s;
    }

    // The constraint limits this overload to menu command types. std::visit needs a match for
    // every alternative of Command, so a new command type that is neither a menu command nor given
    // an overload above fails to compile.
    template <MenuCommandType C>
    CommandScope operator()(const C& c) const {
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
    // Not static like the two helpers above, because it needs tree_, which the constructor has
    // already limited to 0 to 2.
    CommandScope selectedTree() const {
        CommandScope s;
        s.sequencerTree[tree_] = true;
        return s;
    }

    std::size_t figure_;
    std::size_t tree_;
};

}  // namespace

// Compares with a default scope, in which every flag is false. The defaulted equality covers all
// fields, so a flag added later is included without a change here.
bool CommandScope::empty() const {
    return *this == CommandScope{};
}

CommandScope touches(const Scene& scene, const Command& command) {
    return std::visit(ScopeOf{scene}, command);
}

}  // namespace kinemor
