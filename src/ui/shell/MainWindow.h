#pragma once

#include <QMainWindow>
#include <QSplitter>
#include <QTimer>

#include <filesystem>
#include <functional>
#include <memory>

#include "commands/Command.h"
#include "scene/EditorSettings.h"
#include "ui/shell/EditorMenus.h"

namespace kinemor {

class Autosave;
class ControlPanel;
class PanelActions;
class UndoControls;
class Prompts;
class Scene;
class ViewPane;

struct MainWindowOptions {
    // The folder that holds GameData.
    std::filesystem::path dataFolder;
    // The settings file; empty for the user's own.
    QString settingsPath;
    // Messages and dialogs; none for the window's own.
    Prompts* prompts = nullptr;
    // Where unsaved work is kept; empty for the user's own ($XDG_STATE_HOME/kinemor/recovery).
    std::filesystem::path recoveryFolder;
    // The wait after the last change before unsaved work is kept; 0 for the usual one.
    int autosaveMilliseconds = 0;
};

// The editor window: the control panel and the scene view side by side, the menus, the title
// that follows the sequencer, the settings file, and the idle pass that keeps panel, view and
// title up to date. The idle pass runs from a timer armed for the next display tick, so an idle
// editor sleeps instead of spinning.
class MainWindow final : public QMainWindow {
    Q_OBJECT
  public:
    explicit MainWindow(MainWindowOptions options);
    ~MainWindow() override;

    Scene& scene() { return *scene_; }
    ControlPanel* controlPanel() const { return panel_; }
    ViewPane* view() const { return view_; }
    QSplitter* splitter() const { return splitter_; }
    QAction* commandAction(int id) const { return menus_.action(id); }
    UndoControls* undoControls() const { return undo_; }
    bool initFailed() const { return initFailed_; }
    Autosave& autosave() const { return *autosave_; }

    // One idle pass: the panel's refresh, the view's display tick, the title, the menu states.
    void runIdlePass();
    // Runs a menu command by its number.
    void dispatchCommand(int id);
    // Run when the window closes, before the settings are written: the save-changes prompts.
    void setClosePrompts(std::function<void()> prompts) { closePrompts_ = std::move(prompts); }

  signals:
    // A menu command that the window does not carry out itself.
    void commandRequested(int id);

  protected:
    void closeEvent(QCloseEvent* event) override;
    void moveEvent(QMoveEvent* event) override;

  private:
    void placeWindow();
    void createPanes();
    void loadSkeletons();
    // Redraws what a command asks for.
    void applyResult(const CommandResult& result);
    // Redraws everything an undo or a redo may have changed.
    void applyRestore(const CommandResult& result);
    void updateMenuStates();
    void armIdlePass(int milliseconds);
    void writeSettings();
    void startAutosave();

    MainWindowOptions options_;
    std::unique_ptr<Scene> scene_;
    std::unique_ptr<PanelActions> actions_;
    std::unique_ptr<Prompts> ownPrompts_;
    std::unique_ptr<Autosave> autosave_;
    Prompts* prompts_ = nullptr;
    EditorSettings settings_;
    EditorMenus menus_;
    QSplitter* splitter_ = nullptr;
    ControlPanel* panel_ = nullptr;
    ViewPane* view_ = nullptr;
    UndoControls* undo_ = nullptr;
    QTimer idleTimer_;
    std::function<void()> closePrompts_;
    int titleState_ = -1;
    bool passRunning_ = false;
    bool initFailed_ = false;
};

}  // namespace kinemor
