#pragma once

#include <QAction>
#include <QHash>
#include <QList>
#include <QMenuBar>

#include <functional>

#include "commands/MenuCommand.h"

namespace kinemor {

// Command numbers of the editor's own menu items; the menu commands' ids, texts and enable
// rules are in commands/MenuTable.cpp.
namespace command {
constexpr int kAbout = 144;
constexpr int kSpeedNormal = 10800;  // ..10805, one per speed choice
constexpr int kSpeedCount = 6;
constexpr int kStep = 10806;
constexpr int kShowBlend = 10807;
constexpr int kShowStats = 10808;
constexpr int kOldSliderOrder = 10809;
constexpr int kReloadFileLists = 10810;
constexpr int kCaptureFull = menu_id::kCaptureFull;
constexpr int kCaptureHalf = menu_id::kCaptureHalf;
constexpr int kResetDefaults = 10813;
constexpr int kExit = 57665;
constexpr int kHelp = menu_id::kHelp;
}  // namespace command

// The menu bar of the editor window. Every item carries its command number and reports it to
// one dispatch function; enable and check states are set by the window.
struct EditorMenus {
    QHash<int, QAction*> actions;
    // Items with an enable rule; the window sets them by menuEnabled() (commands/MenuDispatch.h).
    QList<QAction*> ruled;

    QAction* action(int id) const { return actions.value(id, nullptr); }
};

EditorMenus buildEditorMenus(QMenuBar* bar, const std::function<void(int)>& dispatch);

}  // namespace kinemor
