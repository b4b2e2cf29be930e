#pragma once

#include <array>
#include <string>
#include <variant>

#include "commands/ControlCommands.h"
#include "commands/MenuCommand.h"
#include "core/Message.h"
#include "scene/LightsCameraState.h"
#include "scene/SceneChanges.h"
#include "sequencer/CommandNode.h"

namespace kinemor {

class Scene;

// Every change the user makes reaches the scene as one of these commands, through execute()
// (commands/Execute.h). Each carries the values its control or menu item gives; nothing is
// written into the scene before the command runs.

// --- control panel: one command per control (commands/ControlCommands.h) -------------------

// --- menu ------------------------------------------------------------------------------------

// The Speed menu's choices in menu order; the values are the scene's speed choices.
enum class Speed : int {
    Normal = 0,
    Times4 = 1,
    Times2 = 2,
    Half = 3,
    Quarter = 4,
    SingleStep = 5
};
// Speed menu, then Step.
struct SetSpeedCommand {
    Speed choice = Speed::Normal;
};
// Step: the view renders at its next tick and a sequence waiting at a Wait goes on.
struct StepCommand {};
struct ToggleShowBlendCommand {};
struct ToggleOldSliderOrderCommand {};
struct ReloadFileListsCommand {};
struct ResetViewDefaultsCommand {};

// --- sequencing page -------------------------------------------------------------------------

// "Sim1", "Sim2", "Both": the tree shown, edited and run.
enum class SequencerTree : int { Sim1 = 0, Sim2 = 1, Both = 2 };
struct SelectTreeCommand {
    SequencerTree tree = SequencerTree::Sim1;
};
// "Add" (a sibling after the node) or "+Child" (a last child of the node).
struct AddNodeCommand {
    int id = 1;
    bool asChild = false;
};
// "Delete".
struct RemoveNodeCommand {
    int id = 0;
};
// "Change node type".
struct ChangeNodeKindCommand {
    int id = 0;
    CommandKind kind = CommandKind::Unset;
};
// An action list: the catalog entry index (an index without a catalog name means the figure's
// own animation, "<Edit>") for the first or the second figure of an Action.
struct SetNodeActionCommand {
    int id = 0;
    bool second = false;
    int index = -1;
};
// The loop edits: the count of a Loop*n or the maximum of a Random loop, or (minimum) the
// minimum of a Random loop.
struct SetLoopValueCommand {
    int id = 0;
    bool minimum = false;
    int value = 0;
};
struct RunSequenceCommand {};
struct HaltSequenceCommand {};
// "Write" and "Load": the file is asked for through the prompts.
struct WriteStateFileCommand {};
struct LoadStateFileCommand {};

using Command = std::variant<
    // lights and camera page
    SetTurntable, ChooseViewpoint, ShowViewSetting, SetViewSlider, SetViewFlag, SetViewColour,
    KeepViewEdit, AddBackdropPicture,
    // character page and joint controls
    SetArrangement, ControlFigure, SetCharacterType, ChoosePart, SetTextureFilter, SetBodyShape,
    SetSkinTone, ChooseJoint, SetStepSize, SetJointSlider, SetEditTime, SetEditSpread,
    // menu and sequencing page
    SetSpeedCommand, StepCommand, ToggleShowBlendCommand, ToggleOldSliderOrderCommand,
    ReloadFileListsCommand, ResetViewDefaultsCommand, SelectTreeCommand, AddNodeCommand,
    RemoveNodeCommand, ChangeNodeKindCommand, SetNodeActionCommand, SetLoopValueCommand,
    RunSequenceCommand, HaltSequenceCommand, WriteStateFileCommand, LoadStateFileCommand,
    // menu commands (commands/MenuCommand.h)
    NewPoseLibraryCommand, LoadPoseLibraryCommand, SavePoseLibraryCommand, SelectPoseCommand,
    SavePoseToLibraryCommand, LoadKeyframesCommand, SaveKeyframesCommand, ConvertToCfpCommand,
    NewAnimationCommand, AddKeyframeCommand, MoveKeyframeCommand, ScaleAnimationCommand,
    LoadSkillCommand, SaveSkillCommand, ChangeSlotCommand, ClearPropsCommand, ExportObjCommand,
    ImportObjCommand, ExportSknCommand, HelpCommand, CaptureCommand>;

// What a command did, for the part of the user interface that sent it.
struct CommandResult {
    // Pages to redraw, part lists to refill, change flags raised, a failed mesh or texture load.
    ChangeResult change;
    // The control panel rebuilds its current page (a menu setting that every page shows).
    bool rebuildPanel = false;
    // The sequencing page rebuilds its tree from the sequencer (another tree, a removal, a file).
    bool rebuildTree = false;
    // The sequencing page redraws its selected node (its label, kind or values changed).
    bool refreshNode = false;
    // The node the sequencing page selects next: the one added, the one that follows a removed
    // node, the one a structure error is about; 0 for none.
    int selectNode = 0;
    // The view renders at its next display tick, whatever the speed's skip count.
    bool renderNow = false;
    // The view draws the scene again (without moving time): drawing options changed.
    bool redrawView = false;
    // The joint sliders are drawn again from the figures: the command moved their positions.
    // Committing the pending joint edit centres them, and most menu commands commit first, also
    // when their dialog is then cancelled; a slider left drawn off centre would apply the edit
    // a second time at its next nudge.
    bool jointSliders = false;
    // The message the command showed to the user (already shown through the prompts).
    Message message;
};

// The parts of the scene a command may change. An undo history records a snapshot of each part
// named here before the command runs, and restores those parts to undo it.
struct CommandScope {
    bool lightsCamera = false;
    // A figure's animation: its content, its playback and its pending joint edit.
    std::array<bool, 2> animation{};
    // A figure's appearance: type, skeleton, meshes and textures, visibility and placement,
    // its own background colour.
    std::array<bool, 2> appearance{};
    bool poseLibrary = false;
    // The content of each sequencer tree.
    std::array<bool, 3> sequencerTree{};
    // Which tree is selected and whether and where a sequence runs.
    bool sequencerPlayback = false;
    // Speed, drawing options, joint-control settings and the catalog filter.
    bool settings = false;

    bool empty() const;
    friend bool operator==(const CommandScope&, const CommandScope&) = default;
};

// What the command would touch if run now (the controlled figure and the selected tree are
// read from the scene).
CommandScope touches(const Scene& scene, const Command& command);

}  // namespace kinemor
