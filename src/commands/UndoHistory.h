#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

#include "commands/Command.h"
#include "commands/ScopeSnapshot.h"

namespace kinemor {

class Prompts;
class Scene;

// One change the user can take back: its name and copies of the parts it changed, as they were
// before and after.
struct UndoStep {
    std::string name;
    ScopeSnapshot before;
    ScopeSnapshot after;
    std::size_t bytes = 0;
};

// The commands the user ran, as steps that can be taken back and done again.
//
// run() copies the parts a command touches, runs it, and records a step when the content
// changed; a command that changed nothing (a cancelled dialog, a save, a capture) is no step.
// A gesture (one slider drag, one control change and the list refills it brings) is one step:
// every command between beginGesture() and endGesture() joins the step its first change made.
// A new step after some were undone drops those. The oldest steps go once there are more than
// maxSteps or their copies hold more than maxBytes.
class UndoHistory {
  public:
    static constexpr std::size_t kMaxSteps = 200;
    static constexpr std::size_t kMaxBytes = std::size_t{256} << 20;

    explicit UndoHistory(std::size_t maxSteps = kMaxSteps, std::size_t maxBytes = kMaxBytes)
        : maxSteps_(maxSteps), maxBytes_(maxBytes) {}

    // Runs the command through execute() and records it.
    CommandResult run(Scene& scene, Prompts& prompts, const Command& command);

    // Gestures nest; the outermost end closes the step.
    void beginGesture() { ++gestureDepth_; }
    void endGesture();

    // While one of these lives, commands run without being recorded: the refresh of the panel
    // after an undo or a redo must not start a new step (and so drop the steps to redo).
    class Unrecorded {
      public:
        explicit Unrecorded(UndoHistory& history) : history_(history) { ++history_.paused_; }
        ~Unrecorded() { --history_.paused_; }
        Unrecorded(const Unrecorded&) = delete;
        Unrecorded& operator=(const Unrecorded&) = delete;

      private:
        UndoHistory& history_;
    };

    bool canUndo() const { return position_ > 0; }
    bool canRedo() const { return position_ < steps_.size(); }
    // Names of the step undo() and redo() would take.
    std::optional<std::string_view> undoName() const;
    std::optional<std::string_view> redoName() const;

    // A running sequence halts first. The result says what the user interface redraws.
    CommandResult undo(Scene& scene);
    CommandResult redo(Scene& scene);
    // Undoes or redoes until `position` steps are done (0 .. size()).
    CommandResult goTo(Scene& scene, std::size_t position);

    std::size_t size() const { return steps_.size(); }
    // How many of the steps are done; the rest can be redone.
    std::size_t position() const { return position_; }
    const UndoStep& step(std::size_t i) const { return steps_[i]; }
    // The estimated memory of all steps' copies.
    std::size_t byteSize() const { return bytes_; }
    // Changes whenever the steps or the position change, for the menus and lists that show them.
    std::uint64_t revision() const { return revision_; }

  private:
    void record(std::string name, ScopeSnapshot&& before, ScopeSnapshot&& after);
    void mergeIntoLast(ScopeSnapshot&& before, ScopeSnapshot&& after);
    // A command that joins the open gesture's step, which already holds every part it touches:
    // no copies are taken.
    CommandResult runInGesture(Scene& scene, Prompts& prompts, const Command& command,
                               const CommandScope& scope);
    // True when the last step holds a copy before of every part the scope names.
    bool lastStepHolds(const CommandScope& scope);
    // Copies into the last step the parts the gesture's commands left as they are now.
    void takePendingCopies();
    // A save or a load made an animation clean: stored copies with the same content are clean
    // too (under the same file names), all others are not. A library save: the copies of the
    // saved file are clean when they hold what it now holds; under a new name, the copies of the
    // old file go with it. `before` is the step's own copy, not yet stored.
    void updateSavedFlags(ScopeSnapshot& before, const ScopeSnapshot& after);
    // Figure f's animation became `now` by a save or a load.
    void updateAnimationSavedFlags(std::size_t f, const AnimationPart& now);
    void dropOldest();
    std::size_t recount(UndoStep& step);
    // Counts the shared content a step holds, once however many steps hold it.
    void hold(const UndoStep& step);
    void release(const UndoStep& step);

    std::deque<UndoStep> steps_;
    std::size_t position_ = 0;
    // The steps' own copies and, once each, the shared content they hold.
    std::size_t bytes_ = 0;
    // How many snapshots of the steps hold each piece of shared content.
    std::unordered_map<const void*, std::size_t> holders_;
    std::size_t maxSteps_;
    std::size_t maxBytes_;
    int gestureDepth_ = 0;
    // The open gesture already made the last step.
    bool gestureHasStep_ = false;
    // The parts the gesture's commands changed since the last step's copy after was taken, and
    // the scene they ran on.
    CommandScope pending_;
    const Scene* pendingScene_ = nullptr;
    // The scope of the gesture's last joining command: its parts are in the step already.
    CommandScope joinedScope_;
    // The names of each figure's animation under a revision, kept while a gesture runs on it.
    struct SeenNames {
        std::uint64_t revision = 0;
        AnimationNames names;
    };
    std::array<std::optional<SeenNames>, 2> seenNames_;
    int paused_ = 0;
    std::uint64_t revision_ = 0;
};

// The flags of b joined into a: everything either asks to redraw.
void joinResult(CommandResult& a, const CommandResult& b);

}  // namespace kinemor
