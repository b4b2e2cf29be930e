/*
 * Answers menu queries from the row table and readies both figures before the save-changes prompts
 * at closing.
 */
#include "commands/MenuDispatch.h"

#include "commands/MenuSupport.h"
#include "commands/MenuTable.h"
#include "scene/Scene.h"

namespace kinemor {

std::optional<Command> menuCommand(int menuId) {
    if (const MenuRow* row = menuRow(menuId))
        return row->command;
    return std::nullopt;
}

bool menuEnabled(const Scene& scene, int menuId) {
    const MenuRow* row = menuRow(menuId);
    if (row == nullptr)
        return true;
    const AnimationMode mode = scene.current().animation.mode();
    switch (row->rule) {
        case MenuRule::Keyframed:
            return mode == AnimationMode::Keyframed;
        case MenuRule::PerFrame:
            return mode == AnimationMode::PerFrame;
        case MenuRule::Always:
            break;
    }
    return true;
}

bool confirmClose(Scene& scene, Prompts& prompts) {
    // confirm() may save either figure's animation, so both are bound to the skeleton they have
    // now; prepare() would bind just the controlled one.
    for (Character& c : scene.characters)
        c.animation.setSkeleton(&scene.skeletonOf(c));
    return menu::confirm(scene, prompts, menu::kConfirmClosing);
}

}  // namespace kinemor
