#pragma once

#include <string>
#include <string_view>

#include "commands/Command.h"

namespace kinemor {

class Scene;

// The name an undo step carries in the Edit menu and the history list, for the command as it
// is about to run: the menu item's text, the control's name, or for a joint drag the joint
// ("Turn left forearm").
std::string stepName(const Scene& scene, const Command& command);

// A skeleton's bone name as the user reads it: "l_forearm" becomes "left forearm".
std::string readableBoneName(std::string_view bone);

}  // namespace kinemor
