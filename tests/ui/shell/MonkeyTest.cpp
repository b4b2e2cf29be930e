// A random user in a real editor window: menu commands with dialogs answered at random (Cancel
// included, files from a corpus of damaged inputs), slider drags, list and tree picks, buttons,
// typed numbers, keys, tab switches, drags on the view, window resizes, waits while animations
// and sequences run, and restarts with or without a clean exit. It passes when the walk ends:
// no crash, no sanitizer report, no event loop stuck (a watchdog stops the program then).
//
//   MonkeyTest [--seed N] [--actions N]       (or KINEMOR_MONKEY_SEED, KINEMOR_MONKEY_ACTIONS)
//
// Without a seed one is drawn; it is printed first, so any failure replays with it.
#include <QAbstractItemView>
#include <QAbstractSlider>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QLineEdit>
#include <QMenuBar>
#include <QPushButton>
#include <QSplitter>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeWidget>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <mutex>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "RandomPrompts.h"
#include "ui/shell/ControlPanel.h"
#include "ui/shell/MainWindow.h"
#include "ui/shell/SceneViewSeam.h"

using namespace kinemor;
namespace fs = std::filesystem;

namespace {

// walkOptions() fills these from the environment first and the command line second, so a command
// line value wins. stuckSeconds can be set only through the environment.
struct WalkOptions {
    std::uint32_t seed = 0;
    long actions = 1000;
    int stuckSeconds = 60;
};

// Takes a whole decimal number of zero or more. "12" gives 12, while "12x", "-3", an empty text
// and a null pointer (a variable that is not set) give the fallback.
long numberFrom(const char* text, long fallback) {
    if (!text || !*text)
        return fallback;
    char* end = nullptr;
    const long value = std::strtol(text, &end, 10);
    return end && *end == '\0' && value >= 0 ? value : fallback;
}

WalkOptions walkOptions(const QStringList& args) {
    WalkOptions o;
    // The -1 becomes 4294967295 in the cast. With the variable unset, the next step replaces it by
    // a drawn seed; with a variable that holds no number it stays.
    o.seed = static_cast<std::uint32_t>(numberFrom(std::getenv("KINEMOR_MONKEY_SEED"), -1));
    if (!std::getenv("KINEMOR_MONKEY_SEED"))
        o.seed = std::random_device{}();
    o.actions = numberFrom(std::getenv("KINEMOR_MONKEY_ACTIONS"), o.actions);
    o.stuckSeconds =
        static_cast<int>(numberFrom(std::getenv("KINEMOR_MONKEY_STUCK_SECONDS"), o.stuckSeconds));
    // Pairs after the program name: with "--seed 5 --actions 20", i is 1 and then 3. An unknown
    // option is skipped together with its value.
    for (int i = 1; i + 1 < args.size(); i += 2) {
        const std::string value = args[i + 1].toStdString();
        if (args[i] == "--seed")
            o.seed = static_cast<std::uint32_t>(numberFrom(value.c_str(), o.seed));
        else if (args[i] == "--actions")
            o.actions = numberFrom(value.c_str(), o.actions);
    }
    return o;
}

// Stops the program when no action finishes for a while: a modal loop nobody answers, a
// sequence that never yields, a hang in a reader.
class Watchdog {
  public:
    Watchdog(const WalkOptions& options) : options_(options), thread_([this] { watch(); }) {}
    ~Watchdog() {
        stop_ = true;
        thread_.join();
    }
    // Called on the walk's thread before each action. The lock keeps number and name together for
    // the report; raising progress_ is what restarts the time limit.
    void starting(long index, std::string what) {
        const std::lock_guard lock(mutex_);
        index_ = index;
        what_ = std::move(what);
        ++progress_;
    }

  private:
    // seen starts at -1, a value progress_ does not take, so the first pass sets the clock.
    void watch() {
        long seen = -1;
        auto since = std::chrono::steady_clock::now();
        while (!stop_) {
            std::this_thread::sleep_for(std::chrono::milliseconds(200));
            const long now = progress_;
            if (now != seen) {
                seen = now;
                since = std::chrono::steady_clock::now();
                continue;
            }
            // With a limit of 60 s and a look every 200 ms, a stuck action ends the program a
            // little over 60 s after it began.
            if (std::chrono::steady_clock::now() - since >
                std::chrono::seconds(options_.stuckSeconds)) {
                const std::lock_guard lock(mutex_);
                // Actions count from 0, so a walk stuck in action 41 needs 42 actions to reach it
                // again.
                std::fprintf(stderr,
                             "monkey: STUCK for %d s in action %ld (%s); replay with --seed %u "
                             "--actions %ld\n",
                             options_.stuckSeconds, index_, what_.c_str(), options_.seed,
                             index_ + 1);
                std::fflush(stderr);
                // abort() ends the process from this thread without running destructors, so
                // nothing has to wait for the walk's thread, which is the one that hangs.
                std::abort();
            }
        }
    }

    WalkOptions options_;
    std::atomic<bool> stop_{false};
    std::atomic<long> progress_{0};
    std::mutex mutex_;
    long index_ = -1;
    std::string what_;
    // Declared last, so it is built last: watch() runs as soon as the thread exists and uses the
    // members above.
    std::thread thread_;
};

// fs::copy makes only the last folder of the target path, hence create_directories first. Errors
// are dropped: a source that is not there adds no files.
void copyFolder(const fs::path& from, const fs::path& to) {
    std::error_code ec;
    fs::create_directories(to, ec);
    fs::copy(from, to, fs::copy_options::recursive | fs::copy_options::overwrite_existing, ec);
}

// Directory order is unspecified, so the list is sorted: files are picked by index, and the same
// seed must lead to the same file on each run.
std::vector<fs::path> filesUnder(const fs::path& folder) {
    std::vector<fs::path> files;
    std::error_code ec;
    for (fs::recursive_directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        if (it->is_regular_file(ec))
            files.push_back(it->path());
    }
    std::sort(files.begin(), files.end());
    return files;
}

// Finds subclasses too, so QAbstractSlider also yields scroll bars. The pointers are good for the
// current action only, since a restart destroys the window with its children.
template <typename W>
std::vector<W*> usable(QWidget* root) {
    std::vector<W*> out;
    for (W* w : root->findChildren<W*>()) {
        if (w->isVisible() && w->isEnabled())
            out.push_back(w);
    }
    return out;
}

// Each step draws a kind by weight, acts on a random target and lets the window settle. The same
// engine serves these choices and the dialog answers, so adding, dropping or moving one draw
// changes what follows for a given seed.
class Monkey {
  public:
    Monkey(const WalkOptions& options, const fs::path& scratch)
        : options_(options),
          random_(options.seed),
          scratch_(scratch),
          prompts_(random_, prepareInputs(scratch), scratch / "saved") {
        fs::create_directories(scratch / "saved");
        startWindow();
    }

    void run(Watchdog& watchdog) {
        const auto started = std::chrono::steady_clock::now();
        for (long i = 0; i < options_.actions; ++i) {
            const int kind = weighted();
            watchdog.starting(i, kActionNames[kind]);
            const auto actionStart = std::chrono::steady_clock::now();
            act(kind);
            settle();
            seconds_[kind] += secondsSince(actionStart);
            ++counts_[kind];
            if ((i + 1) % 10000 == 0) {
                std::fprintf(stderr, "monkey: %ld actions, %.0f s\n", i + 1, secondsSince(started));
                std::fflush(stderr);
            }
        }
        std::printf(
            "monkey: seed %u, %ld actions in %.1f s (%d messages, %d questions, %d dialogs, "
            "%d restarts)\n",
            options_.seed, options_.actions, secondsSince(started), prompts_.messages,
            prompts_.questions, prompts_.dialogs, restarts_);
        for (int k = 0; k < kCount; ++k) {
            std::printf("  %-13s %6ld actions %8.1f s\n", kActionNames[k], counts_[k], seconds_[k]);
        }
        window_.reset();
    }

  private:
    // The values index kActionNames, kWeights, seconds_ and counts_, so a new action needs an
    // entry at the same place in both tables. kCount stays last, as it gives their size.
    enum Action {
        kMenu,
        kSlider,
        kButton,
        kCombo,
        kTree,
        kList,
        kTyping,
        kTab,
        kKey,
        kViewDrag,
        kResize,
        kWait,
        kMinimise,
        kRestart,
        kCount
    };
    static constexpr const char* kActionNames[kCount] = {
        "menu command", "slider drag", "button",   "combo pick", "tree pick",
        "list pick",    "typing",      "tab",      "key",        "view drag",
        "resize",       "wait",        "minimise", "restart"};
    // Relative odds, not percentages: they add up to 103, so a menu command has 22 chances in 103
    // and a walk of 1000 actions tries about ten restarts.
    static constexpr int kWeights[kCount] = {22, 12, 16, 5, 10, 6, 5, 6, 6, 5, 3, 5, 1, 1};

    static std::vector<fs::path> prepareInputs(const fs::path& scratch) {
        // Everything the walk may open or overwrite is a copy: the demo data and the stored
        // fuzz inputs stay as they are.
        copyFolder(fs::path(KINEMOR_BIN_DIR) / "GameData", scratch / "data" / "GameData");
        copyFolder(fs::path(KINEMOR_SOURCE_DIR) / "fuzz" / "corpus", scratch / "inputs" / "corpus");
        copyFolder(fs::path(KINEMOR_SOURCE_DIR) / "fuzz" / "regressions",
                   scratch / "inputs" / "regressions");
        std::vector<fs::path> files = filesUnder(scratch / "inputs");
        // A picture "C01.bmp" is kept and "D01.bmp" left out; other extensions are kept under any
        // name.
        for (const fs::path& f : filesUnder(scratch / "data" / "GameData")) {
            // The pictures are many and alike; the other data files all count.
            if (f.extension() != ".bmp" || f.filename().string().front() == 'C')
                files.push_back(f);
        }
        return files;
    }

    // Uses the same settings, data and recovery folders each time, so a restart meets what the
    // earlier windows left behind.
    void startWindow() {
        MainWindowOptions options;
        options.dataFolder = scratch_ / "data";
        options.settingsPath = QString::fromStdString((scratch_ / "Kinemor5.ini").string());
        options.prompts = &prompts_;
        options.recoveryFolder = scratch_ / "state" / "kinemor" / "recovery";
        options.autosaveMilliseconds = 100;
        window_ = std::make_unique<MainWindow>(std::move(options));
        window_->show();
        commands_.clear();
        for (QAction* action : window_->menuBar()->findChildren<QAction*>()) {
            const int id = action->data().toInt();
            // Help starts the desktop's browser; leaving is the restart action.
            if (id != 0 && id != command::kHelp && id != command::kExit)
                commands_.push_back(action);
        }
        // Ordered by command number, so a drawn index does not depend on the order in which the
        // menus list their actions.
        std::sort(commands_.begin(), commands_.end(),
                  [](QAction* a, QAction* b) { return a->data().toInt() < b->data().toInt(); });
    }

    // Drawing is not a const operation on a distribution, so the shared one stays const and a copy
    // is drawn from.
    int weighted() {
        static const std::discrete_distribution<int> kinds(std::begin(kWeights),
                                                           std::end(kWeights));
        auto copy = kinds;
        return copy(random_);
    }
    int number(int low, int high) { return std::uniform_int_distribution<int>(low, high)(random_); }
    bool chance(int oneIn) { return number(1, oneIn) == 1; }
    template <typename T>
    T* pick(const std::vector<T*>& list) {
        return list.empty() ? nullptr
                            : list[static_cast<std::size_t>(number(0, int(list.size()) - 1))];
    }
    // right() of a QRect is left() + width - 1, so a width of 100 gives 0 to 99. In an empty
    // rectangle right() lies below left(); the max keeps low from exceeding high in number().
    QPoint pointIn(const QRect& r) {
        return {number(r.left(), std::max(r.left(), r.right())),
                number(r.top(), std::max(r.top(), r.bottom()))};
    }

    // The walk does not enter the application's own event loop, so queued events and the window's
    // idle pass are run by hand after each action.
    void settle() {
        QCoreApplication::processEvents();
        if (window_)
            window_->runIdlePass();
    }

    // Does one action, or nothing if no suitable target is there; it counts either way. w may
    // refer to a destroyed window once restart() returns, so that case must not use it afterwards.
    void act(int kind) {
        MainWindow& w = *window_;
        switch (kind) {
            case kMenu: {
                QAction* action = pick(commands_);
                if (action && action->isEnabled())
                    action->trigger();
                break;
            }
            case kSlider:
                if (QAbstractSlider* s = pick(usable<QAbstractSlider>(&w))) {
                    // One time in three a click, otherwise a drag. With the slider set down, each
                    // new position sends sliderMoved as under a real mouse, and letting go sends
                    // sliderReleased.
                    if (chance(3)) {
                        QTest::mouseClick(s, Qt::LeftButton, {}, pointIn(s->rect()));
                    } else {
                        s->setSliderDown(true);
                        for (int k = number(1, 4); k > 0; --k)
                            s->setSliderPosition(number(s->minimum(), s->maximum()));
                        s->setSliderDown(false);
                    }
                }
                break;
            case kButton: {
                // The menu bar's overflow button opens a popup menu; menus are the menu action.
                std::vector<QAbstractButton*> buttons;
                for (QAbstractButton* b : usable<QAbstractButton>(&w)) {
                    if (!w.menuBar()->isAncestorOf(b))
                        buttons.push_back(b);
                }
                if (QAbstractButton* b = pick(buttons))
                    QTest::mouseClick(b, Qt::LeftButton, {}, b->rect().center());
                break;
            }
            case kCombo:
                if (QComboBox* c = pick(usable<QComboBox>(&w)); c && c->count() > 0) {
                    const int i = number(0, c->count() - 1);
                    c->setCurrentIndex(i);
                    // setCurrentIndex() does not send activated, which Qt keeps for a user's
                    // choice, so it is sent by hand.
                    emit c->activated(i);
                }
                break;
            case kTree:
                if (QTreeWidget* t = pick(usable<QTreeWidget>(&w)))
                    pickTreeItem(*t);
                break;
            case kList:
                pickListRow();
                break;
            case kTyping:
                if (QLineEdit* e = pick(usable<QLineEdit>(&w))) {
                    // Small numbers, very large ones up to the limit of a 32-bit int, and letters.
                    // The empty text types no key, so the selected old text stays and is just
                    // entered again.
                    static const char* const kTexts[] = {
                        "",   "0",         "1",          "7",          "-3",
                        "40", "999999999", "-999999999", "2147483647", "abc"};
                    e->setFocus();
                    e->selectAll();
                    QTest::keyClicks(e, kTexts[number(0, std::size(kTexts) - 1)]);
                    QTest::keyClick(e, chance(2) ? Qt::Key_Return : Qt::Key_Tab);
                }
                break;
            case kTab:
                w.controlPanel()->tabs()->setCurrentIndex(number(0, 2));
                break;
            case kKey: {
                static const Qt::Key kKeys[] = {
                    Qt::Key_Space, Qt::Key_Return, Qt::Key_Escape, Qt::Key_Delete,   Qt::Key_Up,
                    Qt::Key_Down,  Qt::Key_Left,   Qt::Key_Right,  Qt::Key_PageDown, Qt::Key_Home,
                    Qt::Key_Tab,   Qt::Key_F1,     Qt::Key_A};
                QWidget* target = QApplication::focusWidget() ? QApplication::focusWidget() : &w;
                QTest::keyClick(target, kKeys[number(0, std::size(kKeys) - 1)]);
                break;
            }
            case kViewDrag:
                dragOnView();
                break;
            case kResize:
                if (chance(3)) {
                    w.splitter()->setSizes({number(0, 900), number(0, 900)});
                } else {
                    w.showNormal();
                    w.resize(number(120, 1280), number(100, 900));
                }
                break;
            case kWait:
                // One to six rounds of up to 15 ms, so 90 ms at most are asked for. qWait()
                // handles events meanwhile, which lets timers fire.
                for (int k = number(1, 6); k > 0; --k) {
                    QTest::qWait(number(0, 15));
                    w.runIdlePass();
                }
                break;
            case kMinimise:
                // The window can stay minimised over many later actions. Qt still calls a
                // minimised window visible, so usable() goes on finding its widgets.
                if (w.isMinimized())
                    w.showNormal();
                else
                    w.showMinimized();
                break;
            case kRestart:
                restart();
                break;
            default:
                break;
        }
    }

    // The iterator also visits items in closed branches. scrollToItem() opens their parents and
    // brings the item into sight, so it must come before the rectangle is asked for, which is in
    // viewport coordinates.
    void pickTreeItem(QTreeWidget& tree) {
        std::vector<QTreeWidgetItem*> items;
        for (QTreeWidgetItemIterator it(&tree); *it; ++it)
            items.push_back(*it);
        QTreeWidgetItem* item = pick(items);
        if (!item)
            return;
        tree.scrollToItem(item);
        const QRect r = tree.visualItemRect(item);
        if (chance(4))
            QTest::mouseDClick(tree.viewport(), Qt::LeftButton, {}, r.center());
        else
            QTest::mouseClick(tree.viewport(), Qt::LeftButton, {}, r.center());
    }

    // Tree widgets have an action of their own. Views without rows are left out, so the range 0 to
    // rowCount() - 1 is valid for number().
    void pickListRow() {
        std::vector<QAbstractItemView*> lists;
        for (QAbstractItemView* v : usable<QAbstractItemView>(window_.get())) {
            if (!qobject_cast<QTreeWidget*>(v) && v->model() && v->model()->rowCount() > 0)
                lists.push_back(v);
        }
        QAbstractItemView* list = pick(lists);
        if (!list)
            return;
        const QModelIndex index = list->model()->index(number(0, list->model()->rowCount() - 1), 0);
        list->scrollTo(index);
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualRect(index).center());
    }

    // Press, moves and release each get their own point. The release repeats the button and
    // modifiers of the press, so no button stays down for the next action.
    void dragOnView() {
        QWidget* view = window_->view() ? window_->view()->widget() : nullptr;
        if (!view || !view->isVisible())
            return;
        static const Qt::MouseButton kButtons[] = {Qt::LeftButton, Qt::RightButton,
                                                   Qt::MiddleButton};
        const Qt::MouseButton button = kButtons[number(0, 2)];
        const Qt::KeyboardModifiers modifiers =
            chance(3) ? Qt::KeyboardModifiers(Qt::ShiftModifier) : Qt::KeyboardModifiers();
        QTest::mousePress(view, button, modifiers, pointIn(view->rect()));
        for (int k = number(1, 4); k > 0; --k)
            QTest::mouseMove(view, pointIn(view->rect()));
        QTest::mouseRelease(view, button, modifiers, pointIn(view->rect()));
    }

    // Leaves as a user does (the close may be refused when a save the user chose fails) or ends
    // without a clean exit, and starts again: the next start offers what autosave kept.
    void restart() {
        // A window still visible after close() has refused to go; the walk continues with it and
        // no restart is counted.
        if (chance(2)) {
            window_->close();
            if (window_->isVisible())
                return;
        }
        // The old window must go first: startWindow() alone would build the new one while the old
        // still lives, and a second editor on the same recovery folder runs without autosave, as
        // RecoveryTest checks.
        window_.reset();
        ++restarts_;
        startWindow();
    }

    static double secondsSince(std::chrono::steady_clock::time_point start) {
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }

    WalkOptions options_;
    std::mt19937 random_;
    fs::path scratch_;
    testing::RandomPrompts prompts_;
    // Declared after prompts_, to which the window was given a pointer: members are destroyed in
    // reverse order, so the window goes first.
    std::unique_ptr<MainWindow> window_;
    std::vector<QAction*> commands_;
    int restarts_ = 0;
    double seconds_[kCount] = {};
    long counts_[kCount] = {};
};

}  // namespace

int main(int argc, char* argv[]) {
    // QApplication takes Qt's own options out of the argument list, so walkOptions() can rely on
    // its pairs.
    QApplication app(argc, argv);
    const WalkOptions options = walkOptions(QApplication::arguments());
    std::printf("monkey: seed %u, %ld actions (replay: %s --seed %u --actions %ld)\n", options.seed,
                options.actions, argv[0], options.seed, options.actions);
    // Flushed at once: a crash or abort() would lose buffered output and the seed with it.
    std::fflush(stdout);
    // Saves sync their files: in memory that costs nothing, on disk it would be most of a walk.
    const bool memory = QFileInfo(QStringLiteral("/dev/shm")).isWritable();
    QTemporaryDir scratch(memory ? QStringLiteral("/dev/shm/kinemor-monkey-XXXXXX")
                                 : QDir::tempPath() + QStringLiteral("/kinemor-monkey-XXXXXX"));
    if (!scratch.isValid())
        return 2;
    // Built before the monkey and destroyed after it, so the start of the first window is also
    // under the time limit.
    Watchdog watchdog(options);
    Monkey monkey(options, scratch.path().toStdString());
    monkey.run(watchdog);
    // No result of the walk is checked here: a crash or the watchdog ends the process before this
    // point.
    return 0;
}
