/*
 * Runs one command value against the scene and reports what the user interface has to refresh.
 * std::visit picks a handler by the command's type; the handler changes the scene or its sequencer
 * and fills in a CommandResult, and the menu commands are forwarded to runMenu. A handler that
 * gives up early returns its result with no refresh asked for. After the handler, execute adds
 * what holds for every command: whether joint sliders moved, which action files failed to load,
 * and a redraw when a running sequence has stopped.
 */
#include "commands/Execute.h"

#include <array>
#include <optional>
#include <string>
#include <utility>

#include "commands/MenuCommands.h"
#include "commands/MenuSupport.h"
#include "platform/Prompts.h"
#include "scene/Scene.h"

namespace kinemor {

namespace {

// The visitor for Command. Exact overloads handle the panel and sequencer commands, and the
// constrained template takes any type that has a runMenu overload, so a command with neither does
// not compile. It keeps no state between commands.
class Executor {
  public:
    Executor(Scene& scene, Prompts& prompts) : scene_(scene), prompts_(prompts) {}

    // --- lights and camera page
    CommandResult operator()(const SetTurntable& c) { return changed(scene_.setTurntable(c.mode)); }
    CommandResult operator()(const ChooseViewpoint& c) {
        return changed(scene_.chooseViewpoint(c.preset));
    }
    CommandResult operator()(const ShowViewSetting& c) {
        return changed(scene_.showViewSetting(c.setting));
    }
    // The page's working copy of the shown setting with the control's value in it.
    CommandResult operator()(const SetViewSlider& c) {
        // A copy, so that one field changes and the others go back to the scene as they were.
        // Nothing reaches the scene before editViewSetting gets the whole setting.
        ViewSetting working = scene_.lights().working;
        switch (c.slider) {
            case ViewSlider::Direction:
                working.direction = c.value;
                break;
            case ViewSlider::Elevation:
                working.elevation = c.value;
                break;
            case ViewSlider::Zoom:
                working.zoom = c.value;
                break;
            case ViewSlider::Offset:
                working.offset = c.value;
                break;
        }
        return changed(scene_.editViewSetting(working));
    }
    CommandResult operator()(const SetViewFlag& c) {
        ViewSetting working = scene_.lights().working;
        working.flag = c.on;
        return changed(scene_.editViewSetting(working));
    }
    CommandResult operator()(const SetViewColour& c) {
        // Same copy-and-return pattern as the sliders, but through recolourViewSetting instead of
        // editViewSetting.
        ViewSetting working = scene_.lights().working;
        working.colour = c.colour;
        return changed(scene_.recolourViewSetting(working));
    }
    // Hands the working setting back unchanged, taking the same route as a colour choice.
    CommandResult operator()(const KeepViewEdit&) {
        return changed(scene_.recolourViewSetting(scene_.lights().working));
    }
    CommandResult operator()(const AddBackdropPicture& c) {
        return changed(scene_.addBackdropPicture(c.path));
    }

    // --- character page
    CommandResult operator()(const SetArrangement& c) {
        return changed(scene_.setArrangement(c.arrangement));
    }
    CommandResult operator()(const ControlFigure& c) {
        return changed(scene_.controlFigure(c.figure));
    }
    CommandResult operator()(const SetCharacterType& c) {
        return changed(scene_.chooseCharacterType(c.type));
    }
    CommandResult operator()(const ChoosePart& c) {
        return changed(scene_.choosePart(c.list, c.name));
    }
    CommandResult operator()(const SetTextureFilter& c) {
        return changed(scene_.setTextureFilter(c.on));
    }
    CommandResult operator()(const SetBodyShape& c) {
        return changed(scene_.setBodyShape(c.shape));
    }
    CommandResult operator()(const SetSkinTone& c) { return changed(scene_.setSkinTone(c.tone)); }

    // --- joint controls
    CommandResult operator()(const ChooseJoint& c) { return changed(scene_.chooseJoint(c.entry)); }
    CommandResult operator()(const SetStepSize& c) { return changed(scene_.setStepSize(c.size)); }
    CommandResult operator()(const SetJointSlider& c) {
        return changed(scene_.moveJointSlider(c.axis, c.position));
    }
    CommandResult operator()(const SetEditTime& c) { return changed(scene_.setEditTime(c.time)); }
    CommandResult operator()(const SetEditSpread& c) {
        return changed(scene_.setEditSpread(c.part, c.percent));
    }

    CommandResult operator()(const SetSpeedCommand& c) {
        // The choice travels to SetSpeed as a plain int, so the enum and the sequencer's constant
        // must keep the same value; the build stops if they drift apart.
        static_assert(static_cast<int>(Speed::SingleStep) == kSpeedSingleStep);
        scene_.SetSpeed(static_cast<int>(c.choice));
        // A new speed also releases the sequencer's wait and asks for a frame at once, just as a
        // single step does.
        return step();
    }

    CommandResult operator()(const StepCommand&) { return step(); }

    CommandResult operator()(const ToggleShowBlendCommand&) {
        scene_.showBlend = !scene_.showBlend;
        CommandResult r;
        r.redrawView = true;
        return r;
    }

    CommandResult operator()(const ToggleOldSliderOrderCommand&) {
        // Flipped before sliderOrderChanged is called, so that the call already finds the new
        // order in the scene.
        scene_.oldSliderOrder = !scene_.oldSliderOrder;
        CommandResult r;
        r.change = scene_.sliderOrderChanged();
        r.rebuildPanel = true;
        return r;
    }

    CommandResult operator()(const ReloadFileListsCommand&) {
        CommandResult r;
        r.change = scene_.reloadFileLists();
        return r;
    }

    CommandResult operator()(const ResetViewDefaultsCommand&) {
        CommandResult r;
        // Must come first: the background colour copied to the figures below is read from the
        // settings this call has just reset.
        r.change = scene_.resetViewSettings();
        // The figures' own background colours and the viewpoint follow the defaults, or the
        // next figure switch would bring the old background back (and closing would save it).
        const std::uint32_t background = scene_.lights().settings[kBackgroundSetting].colour;
        for (auto& figure : scene_.characters)
            figure.backgroundColour = background;
        // The ChangeResult of this call is not kept; r.change stays that of the reset, and the
        // whole panel is rebuilt.
        scene_.chooseViewpoint(kDefaultViewpoint);
        r.rebuildPanel = true;
        return r;
    }

    CommandResult operator()(const SelectTreeCommand& c) {
        // The tree is passed on as an int too, so Both has to equal the sequencer's own constant.
        static_assert(static_cast<int>(SequencerTree::Both) == Sequencer::kBothTree);
        scene_.sequencer.Select(static_cast<int>(c.tree), &scene_.sequencerHost());
        CommandResult r;
        r.rebuildTree = true;
        return r;
    }

    CommandResult operator()(const AddNodeCommand& c) {
        Sequencer& sequencer = scene_.sequencer;
        // Either call may return null when no node was added. The result then stays empty, and the
        // interface keeps its selection.
        const CommandNode* added =
            c.asChild ? sequencer.AddChild(c.id) : sequencer.AddSibling(c.id);
        CommandResult r;
        if (added) {
            r.selectNode = added->id;
            r.refreshNode = true;
        }
        return r;
    }

    CommandResult operator()(const RemoveNodeCommand& c) {
        // Returns the node to select after the removal, not the removed one. On null the tree is
        // neither rebuilt nor given a new selection.
        const CommandNode* next = scene_.sequencer.RemoveNode(c.id);
        CommandResult r;
        if (next) {
            r.selectNode = next->id;
            r.rebuildTree = true;
        }
        return r;
    }

    CommandResult operator()(const ChangeNodeKindCommand& c) {
        const CommandNode* node =
            scene_.sequencer.ChangeKind(c.id, static_cast<int>(c.kind), &scene_.sequencerHost());
        CommandResult r;
        // Only a node that came back from ChangeKind is redrawn; null means there is nothing to
        // refresh.
        r.refreshNode = node != nullptr;
        return r;
    }

    CommandResult operator()(const SetNodeActionCommand& c) {
        Sequencer& sequencer = scene_.sequencer;
        CommandResult r;
        // An unknown id, or a node that is not an action, ends the command with nothing changed.
        const CommandNode* node = sequencer.FindNode(c.id);
        if (!node || node->kind != CommandKind::Action)
            return r;
        // An entry without a catalog name stands for the figure's own animation.
        const std::optional<std::string_view> name = scene_.animationCatalog.nameOf(c.index);
        // Index and name must agree: if nameOf has nothing for index 7, SetAction gets -1 and no
        // name, not 7.
        const int index = name ? c.index : -1;
        // Copies: MakeAction replaces the names these would otherwise point into.
        const std::optional<std::string> name1 = node->actionName1;
        const std::optional<std::string> name2 = node->actionName2;
        // An action node holds two choices, low with actionName1 and high with actionName2, and
        // SetAction sets both. The one not being edited is passed back unchanged: with low 3 and
        // high 5, choosing 8 as the second gives 3 and 8.
        if (c.second) {
            sequencer.SetAction(c.id, node->low, name1, index, name, &scene_.sequencerHost());
        } else {
            sequencer.SetAction(c.id, index, name, node->high, name2, &scene_.sequencerHost());
        }
        r.refreshNode = true;
        return r;
    }

    CommandResult operator()(const SetLoopValueCommand& c) {
        CommandResult r;
        // Tested before the node is looked up, so a negative value is reported whatever the id is.
        // Zero passes.
        if (c.value < 0) {
            prompts_.message(kLoopCountNegative, kValueErrorCaption, PromptIcon::None);
            r.message = kLoopCountNegative;
            return r;
        }
        CommandNode* node = scene_.sequencer.FindNode(c.id);
        if (!node)
            return r;
        // A random loop has two bounds, and c.minimum tells which one the value replaces. With
        // bounds 2 and 6, a minimum of 4 gives 4 and 6, and a maximum of 4 gives 2 and 4.
        if (node->kind == CommandKind::RandomLoop) {
            if (c.minimum)
                node->MakeRandomLoop(c.value, node->high);
            else
                node->MakeRandomLoop(node->low, c.value);
        } else if (node->kind == CommandKind::Loop && !c.minimum) {
            // A plain loop has a single count, set through the maximum side. A minimum for it, or
            // a value for another kind of node, falls to the return below without a refresh.
            node->MakeLoop(c.value);
        } else {
            return r;
        }
        r.refreshNode = true;
        return r;
    }

    CommandResult operator()(const RunSequenceCommand&) {
        CommandNode* bad = nullptr;
        CommandResult r;
        // Run returns a message only when it could not start the sequence, and may point bad at
        // the node at fault so that the interface can select it.
        if (Message message = scene_.sequencer.Run(scene_.sequencerHost(), &bad)) {
            prompts_.message(*message, kStructureErrorCaption, PromptIcon::None);
            r.message = message;
            // Zero stands for no node, when the message names none.
            r.selectNode = bad ? bad->id : 0;
        }
        // Set after success and failure alike.
        r.refreshNode = true;
        return r;
    }

    CommandResult operator()(const HaltSequenceCommand&) {
        // The result can stay empty because execute sees that the run has ended and requests the
        // redraw itself.
        scene_.sequencer.Halt();
        return {};
    }

    CommandResult operator()(const WriteStateFileCommand&) {
        CommandResult r;
        const auto path = prompts_.saveFile(menu::stateFiles());
        if (!path)
            return r;
        // A failed write leaves the saved mark alone, so closing still compares with the state
        // saved earlier.
        if (Message message = scene_.WriteStateFile(*path)) {
            prompts_.message(*message, kWriteStateFileCaption, PromptIcon::None);
            r.message = message;
        } else {
            // What closing asks about is what differs from this file.
            scene_.markStateSaved();
        }
        return r;
    }

    CommandResult operator()(const LoadStateFileCommand&) {
        CommandResult r;
        const auto path = prompts_.openFile(menu::stateFiles());
        if (!path)
            return r;
        // The read shows its own messages and changes the scene only when the whole file read;
        // the pages are refreshed whenever the file opened.
        const bool opened = scene_.ReadStateFile(*path, prompts_);
        // All three flags follow opened and not the success of the read, so a file that opened but
        // did not read through still refreshes the pages.
        r.rebuildTree = opened;
        r.change.characterPage = opened;
        r.change.refillLists = opened;
        return r;
    }

    // The menu commands run in their own files (commands/MenuCommands.h).
    template <MenuCommandType C>
    CommandResult operator()(const C& c) {
        // Overload resolution on C picks the handler at compile time, so a new menu command needs
        // a runMenu overload but no entry here.
        return runMenu(scene_, prompts_, c);
    }

  private:
    // Wraps a scene change for handlers that have nothing else to report; the other refresh flags
    // keep their defaults.
    static CommandResult changed(ChangeResult change) {
        CommandResult r;
        r.change = std::move(change);
        return r;
    }

    // Shared by the step and speed commands. The wait is released first, so that the frame
    // rendered now can move the sequence on.
    CommandResult step() {
        scene_.sequencer.ReleaseWait();
        CommandResult r;
        r.renderNow = true;
        return r;
    }

    // References only: the Executor is a temporary inside execute, which outlives neither of them.
    Scene& scene_;
    Prompts& prompts_;
};

}  // namespace

CommandResult execute(Scene& scene, Prompts& prompts, const Command& command) {
    // Told from the positions themselves, so that no path out of a command (a cancelled dialog,
    // a failed load, an unanswered prompt) can leave the sliders drawn where they no longer are.
    const auto positions = [&scene] {
        // Returns the positions of both figures by value. A reference to the live ones would
        // compare equal to itself after the command.
        return std::array{scene.characters[0].sliderPositions, scene.characters[1].sliderPositions};
    };
    const auto before = positions();
    // Has to be read before the visit, since the command itself may end the run.
    const bool wasRunning = scene.sequencer.running();
    CommandResult result = std::visit(Executor{scene, prompts}, command);
    // Replaces whatever the handler put there. Both figures are compared, so a move of the one not
    // being controlled counts as well.
    result.jointSliders = positions() != before;
    // Actions are bound by Run and, while running, by a tree switch, an action change or a
    // state file read: whichever command found a file that does not load says so, before any
    // frame plays the sequence.
    for (const ActionLoadFailure& failure : scene.sequencer.TakeLoadFailures())
        prompts.message(failure.message, failure.file, PromptIcon::Warning);
    // Halt, and the edits that halt a run, leave the figures in the sequence's last pose.
    if (wasRunning && !scene.sequencer.running())
        scene.RequestRedraw();
    return result;
}

}  // namespace kinemor
