#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "commands/Command.h"

// What the main window needs of its menus: the command behind a menu id, whether the item is
// enabled, and the save-changes prompts before the window closes.
namespace kinemor {

class Prompts;
class Scene;

// The command of a menu id of the "&Static", "&KeyFrame", "&Animation", "&Props/Hands",
// "&Import/Export", "Screen &Capture" and "&Help" menus; none for any other id.
std::optional<Command> menuCommand(int menuId);

// Whether the menu item is enabled for the controlled figure's animation now. Items without a
// rule (and unknown ids) are always enabled.
bool menuEnabled(const Scene& scene, int menuId);

// Before the main window closes: asks about the controlled figure's animation, then (after a
// notice) the other figure's, then the pose library. False when the user answered Yes and that
// save was cancelled or failed: the window then stays open so that nothing is lost.
bool confirmClose(Scene& scene, Prompts& prompts);

// The user's guide beside the program: <program folder>/Help/operation.htm.
std::filesystem::path helpPagePath(const std::filesystem::path& programFolder);

// The first file name of a numbered capture series for the chosen path: the extension (a '.'
// among the last four characters) and up to four digits before it are dropped and "0000.bmp"
// appended, so walk.bmp and walk0012.bmp both start at walk0000.bmp.
std::string seriesStartPath(std::string_view path);

}  // namespace kinemor
