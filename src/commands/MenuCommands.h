#pragma once

#include <concepts>
#include <cstddef>

#include "commands/Command.h"

// The handlers of the menu commands (one overload per command) and what each may change.
// execute() and touches() reach them; the user interface does not call them directly.
namespace kinemor {

class Prompts;
class Scene;

#define KINEMOR_MENU_RUN(Type) CommandResult runMenu(Scene& scene, Prompts& prompts, const Type&);
#define KINEMOR_MENU_COMMAND(Type) \
    KINEMOR_MENU_RUN(Type)         \
    CommandScope menuScope(std::size_t figure, const Type&);

KINEMOR_MENU_RUN(NewPoseLibraryCommand)
KINEMOR_MENU_RUN(LoadPoseLibraryCommand)
KINEMOR_MENU_RUN(SavePoseLibraryCommand)
KINEMOR_MENU_RUN(SelectPoseCommand)
KINEMOR_MENU_RUN(SavePoseToLibraryCommand)
KINEMOR_MENU_RUN(LoadKeyframesCommand)
KINEMOR_MENU_RUN(SaveKeyframesCommand)
KINEMOR_MENU_RUN(ConvertToCfpCommand)
KINEMOR_MENU_RUN(NewAnimationCommand)
KINEMOR_MENU_RUN(AddKeyframeCommand)
KINEMOR_MENU_RUN(MoveKeyframeCommand)
KINEMOR_MENU_RUN(ScaleAnimationCommand)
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
#undef KINEMOR_MENU_RUN

// The pose library and keyframe commands: each may change the controlled figure's animation
// (the save-changes prompt may save it, a pose or key replaces it) and the library.
template <typename C>
concept PoseOrKeyframeCommand =
    std::same_as<C, NewPoseLibraryCommand> || std::same_as<C, LoadPoseLibraryCommand> ||
    std::same_as<C, SavePoseLibraryCommand> || std::same_as<C, SelectPoseCommand> ||
    std::same_as<C, SavePoseToLibraryCommand> || std::same_as<C, LoadKeyframesCommand> ||
    std::same_as<C, SaveKeyframesCommand> || std::same_as<C, ConvertToCfpCommand> ||
    std::same_as<C, NewAnimationCommand> || std::same_as<C, AddKeyframeCommand> ||
    std::same_as<C, MoveKeyframeCommand> || std::same_as<C, ScaleAnimationCommand>;

namespace menu {
CommandScope animationAndLibrary(std::size_t figure);
}

template <PoseOrKeyframeCommand C>
CommandScope menuScope(std::size_t figure, const C&) {
    return menu::animationAndLibrary(figure);
}

// True for the command types above.
template <typename C>
concept MenuCommandType = requires(Scene& scene, Prompts& prompts, const C& command) {
    runMenu(scene, prompts, command);
};

}  // namespace kinemor
