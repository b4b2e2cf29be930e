#pragma once

#include "commands/Command.h"

namespace kinemor {

class Prompts;
class Scene;

// Message box captions and texts of the commands.
inline constexpr std::string_view kStructureErrorCaption = "Structure error";
inline constexpr std::string_view kValueErrorCaption = "Value error";
inline constexpr std::string_view kLoopCountNegative = "Loopcount must be positive";
inline constexpr std::string_view kWriteStateFileCaption = "Write State File";

// The one way a user's change reaches the scene: runs the command against the scene, talks to
// the user through the prompts, and says what the user interface must refresh.
CommandResult execute(Scene& scene, Prompts& prompts, const Command& command);

}  // namespace kinemor
