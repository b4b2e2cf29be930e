#pragma once

#include <QAction>
#include <QDockWidget>
#include <QListWidget>
#include <QMainWindow>
#include <QObject>

#include <cstdint>
#include <functional>

#include "commands/Command.h"

namespace kinemor {

class PanelActions;
class Scene;

// The "&Edit" menu's Undo and Redo items and the undo-history dock of the editor window. Both
// show the steps of the panel's undo history: the menu items name the step they take, the
// dock lists every step with the current one marked, and a click on a step goes back or
// forward to it. What an undo or redo changed is handed to `apply` for the window to redraw.
class UndoControls final : public QObject {
  public:
    UndoControls(QMainWindow& window, PanelActions& actions,
                 std::function<void(const CommandResult&)> apply);

    // Brings the items and the list up to date when the history changed since the last call.
    void sync();
    void undo();
    void redo();
    // Goes back or forward until `position` steps are done (row `position` of the list).
    void goTo(int position);
    void setEnabled(bool enabled);

    QAction* undoAction() const { return undo_; }
    QAction* redoAction() const { return redo_; }
    QDockWidget* dock() const { return dock_; }
    QListWidget* list() const { return list_; }

  private:
    void show(const CommandResult& result);
    void fillList();

    PanelActions& actions_;
    std::function<void(const CommandResult&)> apply_;
    QAction* undo_ = nullptr;
    QAction* redo_ = nullptr;
    QDockWidget* dock_ = nullptr;
    QListWidget* list_ = nullptr;
    std::uint64_t shownRevision_ = ~std::uint64_t{0};
    bool enabled_ = true;
};

}  // namespace kinemor
