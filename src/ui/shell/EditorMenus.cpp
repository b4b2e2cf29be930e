/*
 * Builds the editor's menu bar so that choosing an item calls one callback, dispatch, with the
 * item's command number. Some items are written out here and the rest come from the rows of
 * menuTable(); apart from the Help menu's About, they go through the same helper, which also files
 * each action under its number. The window uses the returned EditorMenus to find actions again
 * when it sets their check and enable states.
 */
#include "ui/shell/EditorMenus.h"

#include <QActionGroup>
#include <QMenu>

#include "commands/MenuTable.h"

namespace kinemor {

namespace {

// The index is the offset from kSpeedNormal, so the order matters: "&Half" at index 3 sends 10803.
const char* const kSpeedTexts[] = {"&Normal\treturn", "* &4",     "* &2",
                                   "&Half",           "&Quarter", "&Single step"};

QString menuText(const MenuRow& row) {
    QString text = QString::fromUtf8(row.text);
    if (*row.shortcut != '\0')
        text += '\t' + QString::fromUtf8(row.shortcut);
    return text;
}

}  // namespace

EditorMenus buildEditorMenus(QMenuBar* bar, const std::function<void(int)>& dispatch) {
    EditorMenus menus;
    auto add = [&](QMenu* menu, int id, const QString& text) {
        QAction* action = menu->addAction(text);
        action->setData(id);
        // The connection outlives this function, so the lambda holds its own copies of dispatch
        // and id.
        QObject::connect(action, &QAction::triggered, menu, [dispatch, id] { dispatch(id); });
        // The first action filed under a number stays; a later one with the same number still
        // dispatches but is not found by action().
        if (!menus.actions.contains(id))
            menus.actions.insert(id, action);
        return action;
    };
    // The items of the table's menu, in the table's order.
    auto addAll = [&](QMenu* menu, EditorMenu which) {
        for (const MenuRow& row : menuTable()) {
            if (row.menu != which)
                continue;
            // A row with id 0 stands for a separator and gets no action.
            if (row.id == 0) {
                menu->addSeparator();
                continue;
            }
            QAction* action = add(menu, row.id, menuText(row));
            if (row.rule != MenuRule::Always)
                menus.ruled.push_back(action);
        }
    };

    QMenu* file = bar->addMenu("&File");
    QAction* about = add(file, command::kAbout, "&About\tF1");
    about->setShortcut(QKeySequence(Qt::Key_F1));
    file->addSeparator();
    auto* speeds = new QActionGroup(file);
    speeds->setExclusive(true);
    for (int i = 0; i < command::kSpeedCount; ++i) {
        QAction* speed = add(file, command::kSpeedNormal + i, kSpeedTexts[i]);
        speed->setCheckable(true);
        speeds->addAction(speed);
    }
    // The speed loop must have run by now, because action() returns null for a number not yet
    // added.
    menus.action(command::kSpeedNormal)
        ->setShortcuts({QKeySequence(Qt::Key_Return), QKeySequence(Qt::Key_Enter)});
    add(file, command::kStep, "S&tep\tspace")->setShortcut(QKeySequence(Qt::Key_Space));
    file->addSeparator();
    add(file, command::kShowBlend, "Show &Blend")->setCheckable(true);
    add(file, command::kShowStats, "Show &Stats")->setCheckable(true);
    add(file, command::kOldSliderOrder, "Use &old slider order")->setCheckable(true);
    add(file, command::kReloadFileLists, "&Reload file lists");
    file->addSeparator();
    addAll(file, EditorMenu::File);
    file->addSeparator();
    add(file, command::kResetDefaults, "Reset &Defaults");
    file->addSeparator();
    add(file, command::kExit, "E&xit");

    addAll(bar->addMenu("&Static"), EditorMenu::Static);
    addAll(bar->addMenu("&KeyFrame"), EditorMenu::KeyFrame);
    addAll(bar->addMenu("&Animation"), EditorMenu::Animation);
    addAll(bar->addMenu("&Props/Hands"), EditorMenu::PropsHands);
    addAll(bar->addMenu("&Import/Export"), EditorMenu::ImportExport);
    QMenu* help = bar->addMenu("&Help");
    addAll(help, EditorMenu::Help);
    // The About item of the Help menu runs the same command as the File menu's.
    QAction* helpAbout = help->addAction("&About");
    // Connected by hand and not filed in the hash, so action(kAbout) gives the File menu's item,
    // the one that has F1.
    helpAbout->setData(command::kAbout);
    QObject::connect(helpAbout, &QAction::triggered, help,
                     [dispatch] { dispatch(command::kAbout); });
    return menus;
}

}  // namespace kinemor
