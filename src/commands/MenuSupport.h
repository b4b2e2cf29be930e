#pragma once

#include <string_view>

#include "commands/Command.h"
#include "core/Pose.h"
#include "platform/Prompts.h"

// What the menu commands share: their file dialogs and captions, the preparation every one of
// them starts with, the save operations and the save-changes prompt that runs before a command
// replaces the figure's animation or the pose library.
namespace kinemor {

class Scene;
struct Character;

namespace menu {

inline constexpr std::string_view kLibraryLoadFailed = "Library load failed";
inline constexpr std::string_view kLibrarySaveFailed = "Library save failed";
inline constexpr std::string_view kSaveErrorCaption = "Save error";
inline constexpr std::string_view kCannotChangeDefaultPose = "Cannot change default pose";
inline constexpr std::string_view kLoadKeyframeCaption = "Load KeyFrame Data";
inline constexpr std::string_view kSaveKeyframeCaption = "Save KeyFrame Data";
inline constexpr std::string_view kLoadCfpCaption = "Load CFP Data";
inline constexpr std::string_view kSaveCfpCaption = "Save CFP Data";
inline constexpr std::string_view kHowManyFrames = "How many frames?";
inline constexpr std::string_view kMoveKeyTitle = "Move key frame to...";
inline constexpr std::string_view kScaleTitle = "Scale animation time to...";
inline constexpr std::string_view kConvertCaption = "Convert to CFP";

// The kinds of the save-changes prompt.
inline constexpr int kConfirmClosing = -1;
inline constexpr int kConfirmOtherFigure = -2;
inline constexpr int kConfirmAnimation = 0;
inline constexpr int kConfirmLibrary = 3;

// File dialogs: filters one per line, the extension a typed name gets.
FileRequest libraryFiles();
FileRequest keyframeFiles();
FileRequest skillOpenFiles();
FileRequest skillSaveFiles();
FileRequest objFiles();
FileRequest sknFiles();
FileRequest bitmapFiles();
// The state files of the sequencing page.
FileRequest stateFiles();

// The controlled figure and its body type (0 adult, 1 child) for library lookups.
Character& figure(Scene& scene);
int bodyType(const Scene& scene);

// Every menu command that reads or changes the figure starts here: the pending joint edit is
// committed (so an edit visible on the figure is in whatever the command saves or replaces) and
// the figure's animation is bound to the skeleton of its current type, so that skills and
// keyframes are read against the figure as it now is.
void prepare(Scene& scene);

// The pose the user works on, as the figure shows it: in a keyframe animation the key at the time
// picked in the "Animation time" list (the animation's own choice is the key of the last slider
// drag, which may be another one); otherwise the animation's current pose. Saved flags stay.
Pose shownPose(const Scene& scene);

// The save-changes prompt. True when the command may go on: nothing needed saving, the user
// answered No, or answered Yes and the save succeeded. A cancelled or failed save stops the
// command, so unsaved work is never replaced. At closing the other figure is asked about too,
// and the controlled figure is the same afterwards.
bool confirm(Scene& scene, Prompts& prompts, int kind);

// The saves behind the menu items and the prompt; true when something was saved (or there was
// nothing to save), false on Cancel or failure (the failure's message already shown).
bool saveLibrary(Scene& scene, Prompts& prompts, bool ask);
bool savePoseToLibrary(Scene& scene, Prompts& prompts);
bool saveKeyframes(Scene& scene, Prompts& prompts, bool ask);
bool saveSkill(Scene& scene, Prompts& prompts, bool ask);
// Asks for a state file and writes the trees and the look into it; they are then the saved
// ones. False on Cancel or a failed write (its message shown under "Write State File").
bool saveStateFile(Scene& scene, Prompts& prompts);

// Shows a failure message with an OK button and records it in the result.
void report(Prompts& prompts, CommandResult& result, std::string_view text,
            std::string_view caption);

}  // namespace menu
}  // namespace kinemor

namespace kinemor::menu {
// The keyframe-time list is refilled (the figure's keys may have changed).
void keyTimesChanged(Scene& scene, CommandResult& result);
// What the library and animation commands may change: the figure's animation and the library
// (a Yes to the save-changes prompt stores the pose or saves the library; dialogs add subsets).
CommandScope animationAndLibrary(std::size_t figure);
}  // namespace kinemor::menu
