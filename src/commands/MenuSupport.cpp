/*
 * Runs the saves behind the menu and the prompts that guard unsaved work. confirm() makes one pass
 * for an ordinary command and two at closing, switching the controlled figure in between, because
 * the save functions work on whichever figure is current. A pass commits the pending joint edit,
 * asks by animation mode and calls the matching save, whose false result travels back up and stops
 * the command. The saves show their own failure messages, so a caller needs just the bool.
 */
#include "commands/MenuSupport.h"

#include <algorithm>
#include <utility>

#include "animation/KeyframeFile.h"
#include "animation/SkillWriter.h"
#include "commands/DialogRequests.h"
#include "commands/Execute.h"
#include "scene/Scene.h"

namespace kinemor::menu {

namespace {

// A line break in filters separates the dialog's entries, while a space separates patterns inside
// one: bitmapFiles() gives two entries, skillOpenFiles() one entry with two patterns.
FileRequest files(std::string filters, std::string extension) {
    FileRequest request;
    request.filters = std::move(filters);
    request.defaultExtension = std::move(extension);
    return request;
}

constexpr std::string_view kOtherFigureNotice =
    "The following message relates to the Sim\nthat you are NOT currently controlling";
constexpr std::string_view kSaveChangesCaption = "Save changes?";
constexpr std::string_view kPoseChanged =
    "The displayed static pose has changed\nSave change to pose library?";
constexpr std::string_view kPoseChangedCaption = "Pose changed";
constexpr std::string_view kKeyframeChanged =
    "The displayed keyframe animation has changed\nSave changes?";
constexpr std::string_view kKeyframeChangedCaption = "Keyframe changed";
constexpr std::string_view kAnimationChanged = "The displayed animation has changed\nSave changes?";
constexpr std::string_view kAnimationChangedCaption = "Animation changed";
constexpr std::string_view kLibraryChanged = "The pose library has changed\nSave changes?";
constexpr std::string_view kLibraryChangedCaption = "Library changed";
constexpr std::string_view kStateChanged =
    "The sequences or the figures' look have changed\nSave them to a state file?";
constexpr std::string_view kStateChangedCaption = "Sequences changed";

// One pass of the prompt over the controlled figure (and, for the library kinds, the library).
bool confirmPass(Scene& scene, Prompts& prompts, int kind) {
    // Runs before saved() is read, so that both the test and a save that follows see the animation
    // with the pending joint edit in it.
    scene.ResetJointSliders();
    KeyframeAnimation& animation = figure(scene).animation;
    // kConfirmLibrary skips the figure altogether: a command that replaces just the library does
    // not endanger the animation.
    if (!animation.saved() && kind != kConfirmLibrary) {
        if (kind == kConfirmOtherFigure)
            prompts.message(kOtherFigureNotice, kSaveChangesCaption, PromptIcon::None);
        // In each case the save runs only after a Yes, and only a Yes whose save returns false
        // stops the pass. A No goes on and leaves the animation marked unsaved. Keyframe and skill
        // saves are called with ask set, so the user picks a file even when the animation already
        // has one.
        switch (animation.mode()) {
            case AnimationMode::Static:
                if (prompts.askYesNo(kPoseChanged, kPoseChangedCaption) &&
                    !savePoseToLibrary(scene, prompts))
                    return false;
                break;
            case AnimationMode::Keyframed:
                if (prompts.askYesNo(kKeyframeChanged, kKeyframeChangedCaption) &&
                    !saveKeyframes(scene, prompts, true))
                    return false;
                break;
            case AnimationMode::PerFrame:
                if (prompts.askYesNo(kAnimationChanged, kAnimationChangedCaption) &&
                    !saveSkill(scene, prompts, true))
                    return false;
                break;
        }
    }
    // Of the two passes at closing only the second, for the other figure, reaches this, so the
    // library is asked about once. It also has to follow the pose question: a Yes there can
    // overwrite a library pose and mark the library modified, and that change is then offered for
    // saving here.
    if ((kind == kConfirmOtherFigure || kind == kConfirmLibrary) &&
        scene.poseLibrary.isModified()) {
        if (prompts.askYesNo(kLibraryChanged, kLibraryChangedCaption) &&
            !saveLibrary(scene, prompts, true))
            return false;
    }
    return true;
}

}  // namespace

FileRequest libraryFiles() {
    return files("Pose library (*.psl)", "psl");
}
FileRequest keyframeFiles() {
    return files("KeyFrame Data (*.kfd)", "kfd");
}
// Text descriptions and binary containers are both offered, as the open dialog's initial
// pattern does.
FileRequest skillOpenFiles() {
    return files("Animations (*.cmx *cmx.bcf)", "cmx");
}
FileRequest skillSaveFiles() {
    return files("Animations (*.cmx)", "cmx");
}
FileRequest objFiles() {
    return files("Wavefront object (*.obj)", "obj");
}
FileRequest sknFiles() {
    return files("Sim mesh (*.skn)", "skn");
}
FileRequest bitmapFiles() {
    return files("Bitmap files (*.bmp)\nAll files (*.*)", "bmp");
}
FileRequest stateFiles() {
    return files("Kinemor state (*.kms)\nAll files (*)", "kms");
}

bool saveStateFile(Scene& scene, Prompts& prompts) {
    const auto path = prompts.saveFile(stateFiles());
    if (!path)
        return false;
    // A returned message means the write failed. The state is marked saved only past this point,
    // so after a failure closing asks about it again.
    if (Message message = scene.WriteStateFile(*path)) {
        prompts.message(*message, kWriteStateFileCaption, PromptIcon::None);
        return false;
    }
    scene.markStateSaved();
    return true;
}

Character& figure(Scene& scene) {
    return scene.current();
}

int bodyType(const Scene& scene) {
    // Any index but 1 counts as 0, which keeps the result usable as an index into the first two
    // skeletons.
    return scene.current().skeletonIndex == 1 ? 1 : 0;
}

Pose shownPose(const Scene& scene) {
    const KeyframeAnimation& animation = scene.current().animation;
    Pose pose;
    // The time must match exactly and the first such key wins. With keys at 0, 10 and 20 and the
    // time at 10 the second key is returned; at 12 none matches and the animation's current pose
    // is used, as in the other modes.
    if (animation.mode() == AnimationMode::Keyframed) {
        const PoseList& keys = animation.poses();
        for (int i = 0; i < keys.size(); ++i) {
            if (keys.get(i)->time == scene.animationTime)
                return *keys.get(i);
        }
    }
    animation.peekCurrentPose(pose);
    return pose;
}

void prepare(Scene& scene) {
    scene.ResetJointSliders();
    Character& c = scene.current();
    c.animation.setSkeleton(&scene.skeletonOf(c));
}

bool confirm(Scene& scene, Prompts& prompts, int kind) {
    if (kind != kConfirmClosing)
        return confirmPass(scene, prompts, kind);
    // At closing: the controlled figure, then the other one (set directly: the figure switch of
    // the character page is ignored in the single-figure arrangements), then the library.
    if (!confirmPass(scene, prompts, kConfirmClosing))
        return false;
    // The passes read the controlled figure from the scene, so it is switched for the second one:
    // 0 becomes 1 and 1 becomes 0. It is put back before goOn is tested, so a cancelled close also
    // leaves the user on the figure they had.
    const std::int32_t controlled = scene.currentCharacter;
    scene.currentCharacter = controlled == 1 ? 0 : 1;
    const bool goOn = confirmPass(scene, prompts, kConfirmOtherFigure);
    scene.currentCharacter = controlled;
    if (!goOn)
        return false;
    // The trees and the look have no file of their own but a state file.
    return !(scene.stateUnsaved() && prompts.askYesNo(kStateChanged, kStateChangedCaption) &&
             !saveStateFile(scene, prompts));
}

void report(Prompts& prompts, CommandResult& result, std::string_view text,
            std::string_view caption) {
    prompts.message(text, caption, PromptIcon::None);
    result.message = text;
}

bool saveLibrary(Scene& scene, Prompts& prompts, bool ask) {
    PoseLibrary& library = scene.poseLibrary;
    Message message;
    // Without a path there is nothing to save over, so a plain Save of a library that has no file
    // yet turns into Save As.
    if (ask || library.path().empty()) {
        const auto path = prompts.saveFile(libraryFiles());
        if (!path)
            return false;
        message = library.save(*path);
    } else {
        message = library.save();
    }
    if (message) {
        prompts.message(*message, kLibrarySaveFailed, PromptIcon::None);
        return false;
    }
    return true;
}

// Stores the shown pose under the name picked in the dialog. A name the library lacks for this
// body type is added, a known one is overwritten, and the poses at index 0 and 1 are refused. All
// refusals come before the scene is touched, so they leave both library and animation as they
// were.
bool savePoseToLibrary(Scene& scene, Prompts& prompts) {
    const int type = bodyType(scene);
    const auto chosen =
        askSelectPose(prompts, scene.poseLibrary, scene.skeletons[static_cast<std::size_t>(type)],
                      false, type, scene.rememberedSelections);
    // A blank name (OK with nothing chosen) would be stored as a line the library cannot read.
    if (!chosen || dialog::isMissingName(chosen->poseName))
        return false;
    if (const auto refusal = dialog::checkPoseNameLength(chosen->poseName)) {
        prompts.message(refusal->text, refusal->caption, dialog::kRefusalIcon);
        return false;
    }
    PoseLibrary& library = scene.poseLibrary;
    const int index = library.findPose(chosen->poseName, type);
    if (index == 0 || index == 1) {
        prompts.message(kCannotChangeDefaultPose, kSaveErrorCaption, PromptIcon::None);
        return false;
    }
    scene.ResetJointSliders();
    // Only a static animation becomes saved below: it consists of this one pose. A keyframe or
    // per-frame animation keeps its flag, since storing one of its poses does not save the rest.
    KeyframeAnimation& animation = figure(scene).animation;
    const Pose pose = shownPose(scene);
    // The static pose is in the library now.
    if (animation.mode() == AnimationMode::Static)
        animation.setSaved(true);
    if (index < 0) {
        library.addPose(chosen->poseName, pose, type, false);
    } else {
        // The assignment also copies the key's time, but a library pose carries its body type in
        // that field, so it is set again: a key at time 12 stored for a child ends with time 1.
        // Writing through the reference bypasses the library's own functions, hence the explicit
        // modified mark.
        Pose& stored = *library.pose(index);
        stored = pose;
        stored.time = type;
        library.setModified(true);
    }
    return true;
}

bool saveKeyframes(Scene& scene, Prompts& prompts, bool ask) {
    KeyframeAnimation& animation = figure(scene).animation;
    const AnimationMode mode = animation.mode();
    if (mode == AnimationMode::Static)
        return true;
    // An animation without a file name gets the dialog even on a plain Save.
    ask = ask || !animation.hasFileName();
    int samples = animation.totalFrames();
    Message message;
    if (ask) {
        if (mode == AnimationMode::PerFrame) {
            // A forward-and-back skill plays each of its frames twice: the keys are taken from
            // the frames it holds.
            const int frames = std::as_const(animation).poses().size();
            if (frames < 1) {
                prompts.message(KeyframeFile::kSaveFailed, kSaveKeyframeCaption, PromptIcon::None);
                return false;
            }
            samples = frames;
            // Without an answer samples keeps the full count, so it is the file dialog that can
            // still cancel the save. An answer is clamped: for 30 frames, 45 becomes 30 and 0
            // becomes 1.
            if (const auto value = prompts.inputValue({std::string(kHowManyFrames), 1, frames}))
                samples = std::clamp(*value, 1, frames);
        }
        const auto path = prompts.saveFile(keyframeFiles());
        if (!path)
            return false;
        // Keys sampled from a per-frame animation lose frames: its own edits are still unsaved.
        const bool wasSaved = animation.saved();
        message = KeyframeFile::save(animation, *path, samples);
        if (mode == AnimationMode::PerFrame)
            animation.setSaved(wasSaved);
    } else {
        message = KeyframeFile::save(animation, std::nullopt, samples);
    }
    if (message) {
        prompts.message(*message, kSaveKeyframeCaption, PromptIcon::None);
        return false;
    }
    return true;
}

bool saveSkill(Scene& scene, Prompts& prompts, bool ask) {
    KeyframeAnimation& animation = figure(scene).animation;
    // Nothing to save as a skill counts as success, so a caller that stops on false goes on.
    if (animation.mode() != AnimationMode::PerFrame)
        return true;
    Message message;
    if (ask || skillNeedsFileName(animation)) {
        const auto path = prompts.saveFile(skillSaveFiles());
        if (!path)
            return false;
        message = writeSkill(animation, *path);
    } else {
        message = writeSkill(animation, std::nullopt);
    }
    if (message) {
        prompts.message(*message, kSaveCfpCaption, PromptIcon::None);
        return false;
    }
    return true;
}

}  // namespace kinemor::menu

namespace kinemor::menu {

// The scene is told directly and the same event is recorded in the result, so that whoever handles
// the result learns of it too.
void keyTimesChanged(Scene& scene, CommandResult& result) {
    scene.keyTimesChanged();
    result.change.raised.add(SceneChange::KeyTimesChanged);
}

CommandScope animationAndLibrary(std::size_t figure) {
    CommandScope s;
    // Any figure number but 1 selects the first figure, so the index stays within the two entries.
    s.animation[figure == 1 ? 1 : 0] = true;
    s.poseLibrary = true;
    return s;
}

}  // namespace kinemor::menu
