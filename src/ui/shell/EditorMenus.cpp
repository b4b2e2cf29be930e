/*
 * Builds the whole menu bar and ties its items to a single callback that receives a command
 * number. Most menus come from constant tables, while the File and Help items are added one by one
 * because some need shortcuts or check marks. Each new action is also entered in a table by
 * number, and the lists of items that depend on the kind of animation are looked up there last,
 * once the menus are filled.
 */
#include "ui/shell/EditorMenus.h"

#include <QActionGroup>
#include <QMenu>

namespace kinemor {

namespace {

// One row of a menu table. The id alone marks a separator, so a real command can't use 0, and the
// text of a separator row is never read.
struct Item {
    int id;  // 0: a separator
    const char* text;
};

// Pose library, keyframe and skill commands, and the props, hands and exchange commands; they
// are carried out by the commands behind the dispatch function.
const Item kStaticMenu[] = {{11800, "&New Pose Library"},
                            {11801, "&Load Pose Library"},
                            {11802, "&Save Pose Library"},
                            {11803, "Save &As Pose Library"},
                            {0, nullptr},
                            {11804, "Select &Pose"},
                            {11805, "Save Pose &To Library"}};
const Item kKeyFrameMenu[] = {{12800, "&Load Keyframe Animation"},
                              {12801, "&Save Keyframe Animation"},
                              {12802, "Save Keyframe Animation &As"},
                              {12803, "Convert to &CFP"},
                              {0, nullptr},
                              {12804, "New Animation: &Bounce"},
                              {12805, "New Animation: &Tranlation"},
                              {0, nullptr},
                              {12806, "Add &Keyframe"},
                              {12807, "&Move Keyframe"},
                              {12808, "Scal&e Animation"}};
const Item kAnimationMenu[] = {{13800, "&Load CFP Animation"},
                               {13801, "&Save CFP Animation"},
                               {13802, "Save CFP Animation &As"}};
// Rows appear in the menu in table order, which need not follow the numbers: 14803 stands above
// 14802 here.
const Item kPropsMenu[] = {{14800, "Change &Left Hand"},
                           {14801, "Change &Right Hand"},
                           {0, nullptr},
                           {14803, "&Clear Props"},
                           {14802, "&Add Props"}};
const Item kExchangeMenu[] = {{15800, "&Export OBJ"},
                              {15801, "&Import OBJ"},
                              {0, nullptr},
                              {15802, "Export &Head SKN"},
                              {15803, "Export &Body SKN"},
                              {15804, "Export &Left-hand SKN"},
                              {15805, "Export &Right-hand SKN"},
                              {15806, "Export &Prop SKN"}};
// The position in this array is the offset from kSpeedNormal, so "&Half" at position 3 becomes
// command 10803. The array must hold kSpeedCount texts, as the loop that fills the menu runs to
// that count.
const char* const kSpeedTexts[] = {"&Normal\treturn", "* &4",     "* &2",
                                   "&Half",           "&Quarter", "&Single step"};

// Each number here and in the next list must also occur in a menu table. EditorMenus::action()
// gives null for an unknown number, and that null would end up in the lists handed to the caller.
constexpr int kKeyframedIds[] = {12801, 12803, 12806, 12807, 12808};
constexpr int kPerFrameIds[] = {13801, 13802};

}  // namespace

EditorMenus buildEditorMenus(QMenuBar* bar, const std::function<void(int)>& dispatch) {
    EditorMenus menus;
    auto add = [&](QMenu* menu, int id, const QString& text) {
        QAction* action = menu->addAction(text);
        action->setData(id);
        // The lambda holds its own copy of the callback, so the function object passed to
        // buildEditorMenus() may be gone by the time an item is chosen.
        QObject::connect(action, &QAction::triggered, menu, [dispatch, id] { dispatch(id); });
        // The first action with a number keeps the entry, so a lookup gives one fixed action even
        // if a later item repeats the number.
        if (!menus.actions.contains(id))
            menus.actions.insert(id, action);
        return action;
    };
    auto addAll = [&](QMenu* menu, const auto& items) {
        for (const Item& item : items) {
            if (item.id == 0)
                menu->addSeparator();
            else
                add(menu, item.id, item.text);
        }
    };

    QMenu* file = bar->addMenu("&File");
    QAction* about = add(file, command::kAbout, "&About\tF1");
    about->setShortcut(QKeySequence(Qt::Key_F1));
    file->addSeparator();
    auto* speeds = new QActionGroup(file);
    // Exclusive, so checking one speed unchecks the one before it.
    speeds->setExclusive(true);
    for (int i = 0; i < command::kSpeedCount; ++i) {
        QAction* speed = add(file, command::kSpeedNormal + i, kSpeedTexts[i]);
        speed->setCheckable(true);
        speeds->addAction(speed);
    }
    // Qt treats the main Return key and the keypad's Enter as different keys, so both are bound.
    // Qt shows the text after the tab in the label in the shortcut column; it binds no key by
    // itself, which is why the shortcuts are set separately.
    menus.action(command::kSpeedNormal)
        ->setShortcuts({QKeySequence(Qt::Key_Return), QKeySequence(Qt::Key_Enter)});
    add(file, command::kStep, "S&tep\tspace")->setShortcut(QKeySequence(Qt::Key_Space));
    file->addSeparator();
    add(file, command::kShowBlend, "Show &Blend")->setCheckable(true);
    add(file, command::kShowStats, "Show &Stats")->setCheckable(true);
    add(file, command::kOldSliderOrder, "Use &old slider order")->setCheckable(true);
    add(file, command::kReloadFileLists, "&Reload file lists");
    file->addSeparator();
    add(file, command::kCaptureFull, "&Full size...");
    add(file, command::kCaptureHalf, "&Half size...");
    file->addSeparator();
    add(file, command::kResetDefaults, "Reset &Defaults");
    file->addSeparator();
    add(file, command::kExit, "E&xit");

    addAll(bar->addMenu("&Static"), kStaticMenu);
    addAll(bar->addMenu("&KeyFrame"), kKeyFrameMenu);
    addAll(bar->addMenu("&Animation"), kAnimationMenu);
    addAll(bar->addMenu("&Props/Hands"), kPropsMenu);
    addAll(bar->addMenu("&Import/Export"), kExchangeMenu);
    QMenu* help = bar->addMenu("&Help");
    add(help, command::kHelp, "&Help");
    // The About item of the Help menu runs the same command as the File menu's.
    QAction* helpAbout = help->addAction("&About");
    helpAbout->setData(command::kAbout);
    QObject::connect(helpAbout, &QAction::triggered, help,
                     [dispatch] { dispatch(command::kAbout); });

    // Must run after the tables have been added, because the lookup finds only actions that
    // already exist.
    for (int id : kKeyframedIds)
        menus.keyframedOnly.push_back(menus.action(id));
    for (int id : kPerFrameIds)
        menus.perFrameOnly.push_back(menus.action(id));
    return menus;
}

}  // namespace kinemor
