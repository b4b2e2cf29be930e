#include "commands/UndoHistory.h"

#include <utility>

#include "commands/Execute.h"
#include "commands/StepNames.h"
#include "scene/Scene.h"

namespace kinemor {

namespace {

// Visits both sides of every step, including undone steps that can still be redone.
template <typename Visit>
void forEachSnapshot(std::deque<UndoStep>& steps, Visit visit) {
    for (UndoStep& step : steps) {
        visit(step.before);
        visit(step.after);
    }
}

CommandResult halted(Scene& scene) {
    CommandResult r;
    if (scene.sequencer.running()) {
        scene.sequencer.Halt();
        // The figures leave the sequence's last pose at the next frame.
        scene.RequestRedraw();
        r.refreshNode = true;
    }
    return r;
}

}  // namespace

void joinResult(CommandResult& a, const CommandResult& b) {
    a.change.lightsCameraPage = a.change.lightsCameraPage || b.change.lightsCameraPage;
    a.change.characterPage = a.change.characterPage || b.change.characterPage;
    a.change.refillLists = a.change.refillLists || b.change.refillLists;
    for (int i = 0; i < kSceneChangeCount; ++i) {
        if (b.change.raised.contains(static_cast<SceneChange>(i)))
            a.change.raised.add(static_cast<SceneChange>(i));
    }
    if (b.change.message) {
        a.change.message = b.change.message;
        a.change.messageSubject = b.change.messageSubject;
    }
    a.rebuildPanel = a.rebuildPanel || b.rebuildPanel;
    a.rebuildTree = a.rebuildTree || b.rebuildTree;
    a.refreshNode = a.refreshNode || b.refreshNode;
    a.renderNow = a.renderNow || b.renderNow;
    a.redrawView = a.redrawView || b.redrawView;
    a.jointSliders = a.jointSliders || b.jointSliders;
    if (b.selectNode)
        a.selectNode = b.selectNode;
    if (b.message)
        a.message = b.message;
}

void addParts(CommandScope& into, const CommandScope& more) {
    into.lightsCamera = into.lightsCamera || more.lightsCamera;
    for (std::size_t f = 0; f < 2; ++f) {
        into.animation[f] = into.animation[f] || more.animation[f];
        into.appearance[f] = into.appearance[f] || more.appearance[f];
    }
    into.poseLibrary = into.poseLibrary || more.poseLibrary;
    for (std::size_t t = 0; t < 3; ++t)
        into.sequencerTree[t] = into.sequencerTree[t] || more.sequencerTree[t];
    into.sequencerPlayback = into.sequencerPlayback || more.sequencerPlayback;
    into.settings = into.settings || more.settings;
}

CommandResult UndoHistory::run(Scene& scene, Prompts& prompts, const Command& command) {
    if (paused_ > 0) {
        takePendingCopies();
        return execute(scene, prompts, command);
    }
    const CommandScope scope = touches(scene, command);
    const bool joins =
        gestureDepth_ > 0 && gestureHasStep_ && !steps_.empty() && position_ == steps_.size();
    if (joins && !scope.empty() && !scope.poseLibrary &&
        (pendingScene_ == nullptr || pendingScene_ == &scene) && lastStepHolds(scope))
        return runInGesture(scene, prompts, command, scope);
    takePendingCopies();
    if (scope.empty())
        return execute(scene, prompts, command);
    std::string name = joins ? std::string() : stepName(scene, command);
    ScopeSnapshot before = takeSnapshot(scene, scope);
    CommandResult result = execute(scene, prompts, command);
    ScopeSnapshot after = takeSnapshot(scene, scope);
    updateSavedFlags(before, after);
    if (joins) {
        // A library command in a gesture, or one that brings parts the step lacks, copied
        // before and after.
        mergeIntoLast(std::move(before), std::move(after));
    } else if (!changedContent(before, after).empty()) {
        record(std::move(name), std::move(before), std::move(after));
        gestureHasStep_ = gestureDepth_ > 0;
    }
    return result;
}

CommandResult UndoHistory::runInGesture(Scene& scene, Prompts& prompts, const Command& command,
                                        const CommandScope& scope) {
    // The step already holds the parts as the gesture found them. The copy after is taken
    // once, when the gesture ends or anything else reads or changes the history.
    // Saved flags change only through a save or a load: what tells one is kept before it runs
    // (the names once for as long as their revision stays).
    std::array<bool, 2> wasSaved{};
    std::array<std::uint64_t, 2> wasRevision{};
    for (std::size_t f = 0; f < 2; ++f) {
        const KeyframeAnimation& animation = scene.characters[f].animation;
        wasSaved[f] = scope.animation[f] && animation.saved();
        if (!wasSaved[f])
            continue;
        wasRevision[f] = animation.namesRevision();
        if (!seenNames_[f] || seenNames_[f]->revision != wasRevision[f])
            seenNames_[f] = SeenNames{wasRevision[f], animation.names()};
    }
    CommandResult result = execute(scene, prompts, command);
    addParts(pending_, scope);
    pendingScene_ = &scene;
    for (std::size_t f = 0; f < 2; ++f) {
        const KeyframeAnimation& animation = scene.characters[f].animation;
        if (!scope.animation[f] || !animation.saved())
            continue;
        const bool sameSave =
            wasSaved[f] && (animation.namesRevision() == wasRevision[f] ||
                            sameAnimationNames(seenNames_[f]->names, animation.names()));
        if (sameSave)
            continue;
        takePendingCopies();
        updateAnimationSavedFlags(f, *steps_.back().after.animation[f]);
    }
    ++revision_;
    return result;
}

bool UndoHistory::lastStepHolds(const CommandScope& scope) {
    if (scope == joinedScope_)
        return true;
    if (!partsNotHeld(steps_.back().before, scope).empty())
        return false;
    joinedScope_ = scope;
    return true;
}

void UndoHistory::takePendingCopies() {
    joinedScope_ = {};
    if (pending_.empty() || pendingScene_ == nullptr || steps_.empty()) {
        pending_ = {};
        pendingScene_ = nullptr;
        return;
    }
    UndoStep& last = steps_.back();
    release(last);
    replaceParts(last.after, takeSnapshot(*pendingScene_, pending_));
    recount(last);
    hold(last);
    pending_ = {};
    pendingScene_ = nullptr;
    dropOldest();
}

void UndoHistory::endGesture() {
    if (gestureDepth_ > 0)
        --gestureDepth_;
    if (gestureDepth_ == 0) {
        takePendingCopies();
        gestureHasStep_ = false;
    }
}

// Takes the old size out before adding the new: a step growing from 100 to 140 moves a total of
// 1000 to 900, then 1040. A new step starts at 0.
std::size_t UndoHistory::recount(UndoStep& step) {
    bytes_ -= step.bytes;
    step.bytes = step.name.size() + step.before.byteSize() + step.after.byteSize();
    bytes_ += step.bytes;
    return step.bytes;
}

void UndoHistory::hold(const UndoStep& step) {
    const auto count = [this](const void* content, std::size_t bytes) {
        if (holders_[content]++ == 0)
            bytes_ += bytes;
    };
    step.before.forEachShared(count);
    step.after.forEachShared(count);
}

void UndoHistory::release(const UndoStep& step) {
    const auto count = [this](const void* content, std::size_t bytes) {
        const auto it = holders_.find(content);
        if (it != holders_.end() && --it->second == 0) {
            bytes_ -= bytes;
            holders_.erase(it);
        }
    };
    step.before.forEachShared(count);
    step.after.forEachShared(count);
}

void UndoHistory::record(std::string name, ScopeSnapshot&& before, ScopeSnapshot&& after) {
    while (steps_.size() > position_) {
        bytes_ -= steps_.back().bytes;
        release(steps_.back());
        steps_.pop_back();
    }
    steps_.push_back(UndoStep{std::move(name), std::move(before), std::move(after), 0});
    recount(steps_.back());
    hold(steps_.back());
    position_ = steps_.size();
    dropOldest();
    ++revision_;
}

void UndoHistory::mergeIntoLast(ScopeSnapshot&& before, ScopeSnapshot&& after) {
    UndoStep& last = steps_.back();
    release(last);
    // A part the gesture had not touched yet was as `before` has it when the gesture began.
    takeMissingParts(last.before, std::move(before));
    replaceParts(last.after, std::move(after));
    recount(last);
    hold(last);
    dropOldest();
    ++revision_;
}

void UndoHistory::dropOldest() {
    // The newest step stays even when it alone is over the memory bound.
    while (steps_.size() > 1 && (steps_.size() > maxSteps_ || bytes_ > maxBytes_)) {
        bytes_ -= steps_.front().bytes;
        release(steps_.front());
        steps_.pop_front();
        if (position_ > 0)
            --position_;
    }
}

void UndoHistory::updateAnimationSavedFlags(std::size_t f, const AnimationPart& now) {
    // A copy of `now` may be among the stored ones: its names are taken before any is changed.
    const AnimationNames names = now.content.names;
    forEachSnapshot(steps_, [&](ScopeSnapshot& s) {
        auto& part = s.animation[f];
        if (!part)
            return;
        if (sameAnimationModel(*part, now)) {
            part->content.saved = true;
            part->content.names = names;
        } else {
            part->content.saved = false;
        }
    });
}

void UndoHistory::updateSavedFlags(ScopeSnapshot& before, const ScopeSnapshot& after) {
    for (std::size_t f = 0; f < 2; ++f) {
        const auto& was = before.animation[f];
        const auto& now = after.animation[f];
        if (!was || !now || !now->content.saved)
            continue;
        // Saved before and still under the same names: no save or load happened.
        if (was->content.saved && sameAnimationNames(was->content.names, now->content.names))
            continue;
        updateAnimationSavedFlags(f, *now);
    }
    if (before.library && after.library &&
        after.library->saveCount() > before.library->saveCount()) {
        // A save wrote the library's content as it was then into lastSavedPath: what the command
        // leaves when that file is still the library's own, otherwise (a load or a new library
        // after the save-changes prompt) the library as the command found it. Loads and new
        // libraries write no file, so they leave every copy as it was.
        const PoseLibrary& now = *after.library;
        const std::filesystem::path& to = now.lastSavedPath();
        const PoseLibrary& saved = !now.isModified() && now.path() == to ? now : *before.library;
        const std::filesystem::path from = before.library->path();
        const auto update = [&](ScopeSnapshot& s) {
            if (!s.library)
                return;
            // Saved under a new name, the copies of the old file go with it, so that a save
            // after an undo goes to the user's file; copies of other files keep their own.
            if (s.library->path() == from)
                s.library->setPath(to);
            if (s.library->path() == to)
                s.library->setModified(!sameLibraryContent(*s.library, saved));
        };
        forEachSnapshot(steps_, update);
        update(before);
    }
}

std::optional<std::string_view> UndoHistory::undoName() const {
    if (!canUndo())
        return std::nullopt;
    // The view points into the stored step and is valid only as long as that step's name exists.
    return steps_[position_ - 1].name;
}

std::optional<std::string_view> UndoHistory::redoName() const {
    if (!canRedo())
        return std::nullopt;
    return steps_[position_].name;
}

CommandResult UndoHistory::undo(Scene& scene) {
    takePendingCopies();
    if (!canUndo())
        return {};
    CommandResult r = halted(scene);
    gestureHasStep_ = false;
    const UndoStep& step = steps_[--position_];
    joinResult(r, restoreSnapshot(scene, step.before, step.after));
    ++revision_;
    return r;
}

CommandResult UndoHistory::redo(Scene& scene) {
    takePendingCopies();
    if (!canRedo())
        return {};
    CommandResult r = halted(scene);
    gestureHasStep_ = false;
    const UndoStep& step = steps_[position_++];
    joinResult(r, restoreSnapshot(scene, step.after, step.before));
    ++revision_;
    return r;
}

// Going from position 5 to 2 undoes three steps, newest first. A target beyond the end stops at
// the last step, because canRedo ends the loop.
CommandResult UndoHistory::goTo(Scene& scene, std::size_t position) {
    CommandResult r;
    while (position_ > position)
        joinResult(r, undo(scene));
    while (position_ < position && canRedo())
        joinResult(r, redo(scene));
    return r;
}

}  // namespace kinemor
