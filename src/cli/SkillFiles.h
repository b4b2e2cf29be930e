#pragma once

#include <string>

#include "animation/KeyframeAnimation.h"
#include "cli/CliContext.h"
#include "core/Message.h"

namespace kinemor::cli {

// A text description ends in "cmx"; anything else is read as a container, as the editor does.
bool isTextSkill(const std::string& file);

// Reads skill k of a text description or container into the animation, bound to the body's
// skeleton. A text description holds only skill 0; any other k is "Run off end of file", as for
// a container that does not hold it.
Message readSkillFile(KeyframeAnimation& animation, const CliContext& context,
                      const std::string& file, int k);

}  // namespace kinemor::cli
