#pragma once

#include <optional>
#include <span>

#include "commands/Command.h"

// The main window's menu commands, each written once: the menu it sits in, its id, its text
// (with the '&' of its mnemonic), its shortcut text, the rule that enables it and the command
// the dispatcher runs for it. The menus are built from these rows in this order, and
// menuCommand() and menuEnabled() read them.
namespace kinemor {

enum class EditorMenu { File, Static, KeyFrame, Animation, PropsHands, ImportExport, Help };

// When an item can be chosen: always, or only while the controlled figure plays a keyframe
// animation, or a per-frame animation.
enum class MenuRule { Always, Keyframed, PerFrame };

struct MenuRow {
    EditorMenu menu = EditorMenu::File;
    int id = 0;                 // 0: a separator
    const char* text = "";      // the menu text, with its '&'
    const char* shortcut = "";  // shown after a tab; empty for none
    MenuRule rule = MenuRule::Always;
    std::optional<Command> command;  // none for a separator
};

// The rows of every menu, each menu's in its order; separators included.
std::span<const MenuRow> menuTable();

// The row of a menu id; null for separators and ids without a row.
const MenuRow* menuRow(int menuId);

}  // namespace kinemor
