#pragma once

#include <cstddef>

#include "commands/Command.h"

// The handlers of the menu commands (one overload per command) and what each may change.
// execute() and touches() reach them; the user interface does not call them directly.
namespace kinemor {

class Prompts;
class Scene;

#define KINEMOR_MENU_COMMAND(Type)                                      \
    CommandResult runMenu(Scene& scene, Prompts& prompts, const Type&); \
    CommandScope menuScope(std::size_t figure, const Type&);

KINEMOR_MENU_COMMAND(NewPoseLibraryCommand)
KINEMOR_MENU_COMMAND(LoadPoseLibraryCommand)
KINEMOR_MENU_COMMAND(SavePoseLibraryCommand)
KINEMOR_MENU_COMMAND(SelectPoseCommand)
KINEMOR_MENU_COMMAND(SavePoseToLibraryCommand)
KINEMOR_MENU_COMMAND(LoadKeyframesCommand)
KINEMOR_MENU_COMMAND(SaveKeyframesCommand)
KINEMOR_MENU_COMMAND(ConvertToCfpCommand)
KINEMOR_MENU_COMMAND(NewAnimationCommand)
KINEMOR_MENU_COMMAND(AddKeyframeCommand)
KINEMOR_MENU_COMMAND(MoveKeyframeCommand)
KINEMOR_MENU_COMMAND(ScaleAnimationCommand)
KINEMOR_MENU_COMMAND(LoadSkillCommand)
KINEMOR_MENU_COMMAND(SaveSkillCommand)
KINEMOR_MENU_COMMAND(ChangeSlotCommand)
KINEMOR_MENU_COMMAND(ClearPropsCommand)
KINEMOR_MENU_COMMAND(ExportObjCommand)
KINEMOR_MENU_COMMAND(ImportObjCommand)
KINEMOR_MENU_COMMAND(ExportSknCommand)
KINEMOR_MENU_COMMAND(HelpCommand)
KINEMOR_MENU_COMMAND(CaptureCommand)

#undef KINEMOR_MENU_COMMAND

// True for the command types above.
template <typename C>
concept MenuCommandType = requires(Scene& scene, Prompts& prompts, const C& command) {
    runMenu(scene, prompts, command);
};

}  // namespace kinemor
