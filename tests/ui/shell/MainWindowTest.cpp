/*
 * Drives a real editor window through start, idle passes, menu commands and close, and checks what
 * it shows, what the scene holds and what lands in the settings file. Every test builds its own
 * harness, so no scene, prompt script or settings file carries over from one test to the next. The
 * usual path is start, change something through a command or directly in the scene, run an idle
 * pass where enable states or the title are at stake, then compare. Dialogs are answered from the
 * harness's scripted prompts, whose answers must be queued before the command that asks.
 */
#include <QFile>
#include <QScreen>
#include <QSplitter>
#include <QtTest>

#include <cmath>
#include <functional>

#include "ShellHarness.h"
#include "commands/MenuCommand.h"
#include "sequencer/CommandNode.h"
#include "support/KeyframeFixture.h"
#include "ui/UiTestWindow.h"
#include "ui/shell/CharacterPage.h"
#include "ui/shell/EditorMenus.h"
#include "ui/shell/JointControl.h"
#include "ui/shell/PanelActions.h"
#include "ui/shell/SceneViewSeam.h"

using namespace kinemor;
using kinemor::testing::ScriptedPrompts;
using kinemor::testing::ShellHarness;

namespace {

// One line per menu: its title, then each item as text#id, with [shortcuts] and (off) when
// disabled; "-" for a separator.
QStringList menuLines(const QMenuBar* bar) {
    QStringList lines;
    for (const QAction* top : bar->actions()) {
        const QMenu* menu = top->menu();
        // A bar entry that opens no menu has no items to list and is left out.
        if (menu == nullptr)
            continue;
        QStringList items;
        for (const QAction* a : menu->actions()) {
            if (a->isSeparator()) {
                items << "-";
                continue;
            }
            // An item whose data holds no number reads as id 0, because toInt() gives 0 for an
            // empty variant; the Edit menu's items are listed that way.
            QString item = a->text() + '#' + QString::number(a->data().toInt());
            if (!a->shortcuts().isEmpty()) {
                QStringList keys;
                // toString() uses Qt's portable form by default, so the names do not change with
                // the platform or the language.
                for (const QKeySequence& k : a->shortcuts())
                    keys << k.toString();
                item += '[' + keys.join(',') + ']';
            }
            if (!a->isEnabled())
                item += "(off)";
            items << item;
        }
        lines << top->text() + ": " + items.join(" | ");
    }
    return lines;
}

}  // namespace

class MainWindowTest : public QObject {
    Q_OBJECT
  private slots:
    void startsOnTheDemoData();
    void missingGameDataLeavesAUsableWindow();
    void stepIsEnabledBySingleStepOrAWaitingSequence();
    void titleFollowsTheSequencerOnlyWhenItChanges();
    void settingsRoundTripPlacementAndWorldValues();
    void garbageSettingsStartWithClampedValues();
    void minimisedCloseKeepsOnlyThePlacement();
    void resetDefaultsAlsoResetsTheFiguresAndViewpoint();
    void menuCommandsLeaveTheJointSlidersWhereTheFigureHasThem();
    void menusListTheirItemsIdsShortcutsAndEnableStates();
};

// The scene must have both skeletons and no prompt may have appeared; the exact window rectangle
// holds because a new harness has no stored placement to restore.
void MainWindowTest::startsOnTheDemoData() {
    ShellHarness h;
    MainWindow& w = h.start();
    QVERIFY(!w.initFailed());
    QVERIFY(h.prompts.shown.empty());
    QCOMPARE(w.windowTitle(), QString("Kinemor v6.3"));
    QVERIFY(h.scene().skeletons[0].isLoaded());
    QVERIFY(h.scene().skeletons[1].isLoaded());
    QVERIFY(h.panel().isEnabled());
    QCOMPARE(h.panel().currentTab(), 0);
    // Placement of a first start, and the panel left of the view.
    QCOMPARE(w.geometry(), QRect(100, 100, 756, 576));
    QVERIFY(w.splitter()->widget(0)->isAncestorOf(&h.panel()));
    QVERIFY(w.splitter()->sizes().first() >= 300);
    // The Normal speed carries the radio mark.
    QVERIFY(w.commandAction(command::kSpeedNormal)->isChecked());
    QVERIFY(w.commandAction(command::kShowBlend)->isChecked());
}

// Starting on an empty folder must give one message, a marked failure and a disabled panel, but
// still a window that can be closed.
void MainWindowTest::missingGameDataLeavesAUsableWindow() {
    QTemporaryDir empty;
    ShellHarness h;
    MainWindow& w = h.start(empty.path().toStdString());
    QCOMPARE(h.prompts.shown.size(), std::size_t{1});
    QCOMPARE(h.prompts.shown[0].caption, std::string("Initialisation failure"));
    QVERIFY(!h.prompts.shown[0].text.empty());
    QCOMPARE(h.scene().exchangeText, std::string("Load failed - please close program"));
    QVERIFY(w.initFailed());
    QVERIFY(!h.panel().isEnabled());
    // Single step would enable Step; without skeletons nothing but leaving and help works.
    w.dispatchCommand(command::kSpeedNormal + 5);
    // The command sent above is Single step. The choice staying at 0 shows that it was refused,
    // not merely that its menu item looks disabled.
    QCOMPARE(h.scene().speedChoice, 0);
    w.runIdlePass();
    const int open[] = {command::kExit, command::kAbout, command::kHelp};
    // Apart from Step, these items are enabled after a good start (see the menu list in the last
    // test), so finding them disabled here is the effect of the failed load. The five plain
    // numbers are the first items of the Static, KeyFrame, Animation, Props/Hands and
    // Import/Export menus.
    for (int id : {command::kStep, command::kShowBlend, 11800, 12800, 13800, 14800, 15800}) {
        QVERIFY2(!w.commandAction(id)->isEnabled(), qPrintable(QString::number(id)));
    }
    for (int id : open)
        QVERIFY(w.commandAction(id)->isEnabled());
}

// Step has two independent reasons to be enabled. The first half turns Single step on and off
// again, so that in the second half only the waiting sequence can account for the enabled item.
void MainWindowTest::stepIsEnabledBySingleStepOrAWaitingSequence() {
    ShellHarness h;
    MainWindow& w = h.start();
    QAction* step = w.commandAction(command::kStep);
    QVERIFY(!step->isEnabled());
    // The speeds have consecutive ids from Normal: 10800 + 5 is Single step and 10800 + 1 is the
    // item "4", which sets stepPerFrame to 4 below.
    w.dispatchCommand(command::kSpeedNormal + 5);
    // Enable states are brought up to date by the idle pass, so it has to run between the command
    // and the check.
    w.runIdlePass();
    QVERIFY(step->isEnabled());
    QVERIFY(w.commandAction(command::kSpeedNormal + 5)->isChecked());
    QCOMPARE(h.scene().framesToSkip, 10000);
    w.dispatchCommand(command::kSpeedNormal + 1);
    w.runIdlePass();
    QVERIFY(!step->isEnabled());
    QCOMPARE(h.scene().stepPerFrame, 4);
    // A running sequence that has no current node waits for Step.
    Sequencer& sequencer = h.scene().sequencer;
    CommandNode* wait = sequencer.AddChild(1);
    sequencer.ChangeKind(wait->id, static_cast<int>(CommandKind::Wait));
    // Run returns false here although the sequence does start: the title test makes the same call
    // and then reads "Running animation sequence".
    QVERIFY(!sequencer.Run(h.scene().sequencerHost()));
    sequencer.Advance(&h.scene().characters[0].pose, nullptr, 1);
    w.runIdlePass();
    // The first check ties the menu item to the sequencer's own answer, the second makes sure that
    // this answer is yes; two matching "no" answers would pass the first alone.
    QCOMPARE(step->isEnabled(), sequencer.AwaitingStep());
    QVERIFY(step->isEnabled());
}

void MainWindowTest::titleFollowsTheSequencerOnlyWhenItChanges() {
    ShellHarness h;
    MainWindow& w = h.start();
    QCOMPARE(w.windowTitle(), QString("Kinemor v6.3"));
    // A title the window would not choose itself: if the idle pass wrote the title every time,
    // this text would be lost.
    w.setWindowTitle("left alone");
    w.runIdlePass();
    QCOMPARE(w.windowTitle(), QString("left alone"));

    Sequencer& sequencer = h.scene().sequencer;
    CommandNode* wait = sequencer.AddChild(1);
    sequencer.ChangeKind(wait->id, static_cast<int>(CommandKind::Wait));
    QVERIFY(!sequencer.Run(h.scene().sequencerHost()));
    w.runIdlePass();
    QCOMPARE(w.windowTitle(), QString("Running animation sequence"));
    sequencer.Advance(&h.scene().characters[0].pose, nullptr, 1);
    w.runIdlePass();
    QCOMPARE(w.windowTitle(), QString("Press space bar to continue"));
    // Stopping the sequence is a change too, so the next idle pass has to bring the normal title
    // back.
    sequencer.SetRunning(false);
    w.runIdlePass();
    QCOMPARE(w.windowTitle(), QString("Kinemor v6.3"));
}

// Closes one window with changed values, reads the file directly to pin its key names, then starts
// a second window on a copy and expects the same placement and colours.
void MainWindowTest::settingsRoundTripPlacementAndWorldValues() {
    ShellHarness h;
    {
        MainWindow& w = h.start();
        w.setGeometry(150, 120, 900, 640);
        w.splitter()->setSizes({380, 520});
        QVERIFY(h.scene().SetWorldValue(WorldValue::CameraDirection, 300));  // camera direction
        QVERIFY(h.scene().SetWorldValue(WorldValue::Light1Red, 40));         // Light-1 red
        QVERIFY(h.scene().SetWorldValue(WorldValue::BackgroundGreen, 77));   // Background green
        w.close();
    }
    {
        // The keys are checked by name because a reader and writer that were renamed together
        // would still pass the round trip, yet lose the settings users already have. World values
        // are stored by number: the camera direction of 300 is Col28.
        QSettings ini(h.settingsPath(), QSettings::IniFormat);
        QCOMPARE(ini.value("Frame/X").toInt(), 150);
        QCOMPARE(ini.value("Frame/W").toInt(), 900);
        QCOMPARE(ini.value("Frame/M").toInt(), 0);
        QCOMPARE(ini.value("World/Col28").toInt(), 300);
        QCOMPARE(ini.value("World/Col52").toInt(), 0);
        QCOMPARE(ini.value("Texture/Mode").toInt(), 0);
        QCOMPARE(ini.value("Capture/D32Ordr").toInt(), 0);
    }
    ShellHarness again;
    // The copy must come before start(), which reads the settings. QFile::copy does not overwrite,
    // so it also relies on the second harness having no settings file yet.
    QFile::copy(h.settingsPath(), again.settingsPath());
    MainWindow& w = again.start();
    QCOMPARE(w.geometry(), QRect(150, 120, 900, 640));
    QCOMPARE(w.splitter()->sizes().first(), 380);
    const Scene& scene = again.scene();
    QCOMPARE(scene.lights().settings[kCameraSetting].direction, 300);
    // Colours hold red in the lowest byte and green in the next: red 40 is read with & 0xFF, green
    // 77 after a shift by 8.
    QCOMPARE(scene.lights().settings[kLight1Setting].colour & 0xFFu, 40u);
    QCOMPARE((scene.lights().settings[kBackgroundSetting].colour >> 8) & 0xFFu, 77u);
    // Both figures carry the remembered background, so a switch does not bring white back.
    QCOMPARE(scene.characters[1].backgroundColour, scene.lights().settings[0].colour);
}

// Numbers out of range are pulled to a limit and unreadable text gives the default. X of -99999
// becomes the screen's left edge, the oversized width the screen's width, Y "abc" the usual 100,
// and a height of -5 ends at the first start's 576.
void MainWindowTest::garbageSettingsStartWithClampedValues() {
    // The expected limits come from the screen the test runs on, since its size differs between
    // machines.
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    ShellHarness h;
    h.writeSettings({{"Frame/X", -99999},
                     {"Frame/Y", "abc"},
                     {"Frame/W", "99999999999999"},
                     {"Frame/H", -5},
                     {"Frame/Split", 1},
                     {"Texture/Mode", 9},
                     {"World/Col0", -7},
                     {"World/Col1", "zzz"},
                     {"World/Col28", 5000},
                     {"World/Col30", "1000000000"},
                     {"Capture/D16Form", 44}});
    MainWindow& w = h.start();
    QVERIFY(!w.initFailed());
    QCOMPARE(w.geometry(), QRect(screen.x(), 100, screen.width(), 576));
    QVERIFY(w.splitter()->sizes().first() >= 300);
    const Scene& scene = h.scene();
    QCOMPARE(scene.textureMode, 3);
    // Red is the low byte: -7 is clamped to 0, while "zzz" leaves green at 255 and blue, which the
    // file does not mention, is 255 as well. Together that is 0x00FFFF00.
    QCOMPARE(scene.lights().settings[kBackgroundSetting].colour, 0x00FFFF00u);
    QCOMPARE(scene.lights().settings[kCameraSetting].direction, 360);
    QCOMPARE(scene.lights().settings[kCameraSetting].zoom, 100);
    QCOMPARE(w.view()->captureSettings()[0], 0);

    // A file that is not text at all gives the defaults, and is replaced at the close.
    ShellHarness binary;
    {
        QFile file(binary.settingsPath());
        QVERIFY(file.open(QIODevice::WriteOnly));
        QByteArray noise;
        // The noise is the same on every run. As 7919 is odd, each stretch of 256 bytes holds
        // every byte value once (0, 239, 222 and so on), including zeros and control characters.
        for (int i = 0; i < 4096; ++i)
            noise.append(static_cast<char>((i * 7919) & 0xFF));
        file.write(noise);
    }
    MainWindow& second = binary.start();
    QCOMPARE(second.geometry(), QRect(100, 100, 756, 576));
    // The file is read back only after the close, which is when the settings are written.
    second.close();
    QSettings ini(binary.settingsPath(), QSettings::IniFormat);
    QCOMPARE(ini.value("Frame/W").toInt(), 756);
}

// A minimised window has no useful rectangle to store, so the close must leave the Frame keys as
// they were while still writing the world values.
void MainWindowTest::minimisedCloseKeepsOnlyThePlacement() {
    ShellHarness h;
    // Only two Frame keys are given on purpose: if the close wrote the placement, Frame/H would
    // turn up in the file.
    h.writeSettings({{"Frame/X", 123}, {"Frame/W", 700}});
    MainWindow& w = h.start();
    w.showMinimized();
    // The window system may minimise the window some time after the call, so the state is waited
    // for; closing earlier would test an ordinary close.
    QTRY_VERIFY_WITH_TIMEOUT(w.isMinimized(), kinemor::uitest::kStateTimeoutMs);
    h.scene().SetWorldValue(WorldValue::CameraDirection, 210);
    w.close();
    QSettings ini(h.settingsPath(), QSettings::IniFormat);
    QCOMPARE(ini.value("Frame/X").toInt(), 123);
    QCOMPARE(ini.value("Frame/W").toInt(), 700);
    QVERIFY(!ini.contains("Frame/H"));
    QCOMPARE(ini.value("World/Col28").toInt(), 210);
}

// Each value is first moved away from its default, so a reset that skipped one of them would show.
void MainWindowTest::resetDefaultsAlsoResetsTheFiguresAndViewpoint() {
    ShellHarness h;
    MainWindow& w = h.start();
    Scene& scene = h.scene();
    scene.SetWorldValue(WorldValue::BackgroundRed, 10);
    scene.characters[0].backgroundColour = 0x123456;
    scene.chooseViewpoint(3);
    w.dispatchCommand(command::kResetDefaults);
    QCOMPARE(scene.lights().settings[kBackgroundSetting].colour, 0x00FFFFFFu);
    QCOMPARE(scene.characters[0].backgroundColour, 0x00FFFFFFu);
    QCOMPARE(scene.characters[1].backgroundColour, 0x00FFFFFFu);
    QCOMPARE(scene.lights().viewpoint, 6);
}

// Menu commands commit the pending joint edit, which centres the figure's sliders, also when
// their dialog is cancelled or they fail; the panel must draw the sliders there, or the next
// one-step nudge of a slider still drawn at 90 applies the whole edit again.
void MainWindowTest::menuCommandsLeaveTheJointSlidersWhereTheFigureHasThem() {
    ShellHarness h;
    MainWindow& w = h.start();
    h.showPage(ControlPanel::kCharacterPage);
    Scene& scene = h.scene();
    JointControl& joints = *h.panel().characterPage()->jointControl();
    QSlider& slider = *joints.jointSlider(0);
    const QString badKeys = h.folder.filePath("bad.kfd");
    {
        // The inner scope closes the file, so its text is on disk before the command opens it.
        QFile bad(badKeys);
        QVERIFY(bad.open(QIODevice::WriteOnly));
        bad.write("KeyFrame 2 2000000000 2000000000\n");
    }
    const std::filesystem::path exported = h.folder.filePath("figure.obj").toStdString();

    // What the figure holds when the command runs. Some commands need a certain kind: saving,
    // adding or scaling keyframes is disabled on a static pose, so those cases start from a keyed
    // animation.
    enum class Content { Static, Keyed, PerFrame };
    struct Case {
        const char* what;
        int id;
        Content content;
        // Queues the answers for the command's dialogs; a script that queues nothing leaves the
        // dialog cancelled.
        std::function<void(ScriptedPrompts&)> script;
    };
    const auto cancelled = [](ScriptedPrompts&) {};
    const std::vector<Case> cases = {
        {"select pose, cancelled", menu_id::kSelectPose, Content::Static, cancelled},
        {"select pose, not in the library", menu_id::kSelectPose, Content::Static,
         [](ScriptedPrompts& p) {
             p.selectPoseAnswers.push_back(SelectPoseResult{"Nope", 0, "", -1});
         }},
        {"load pose library", menu_id::kLoadPoseLibrary, Content::Static, cancelled},
        {"save pose library as", menu_id::kSaveAsPoseLibrary, Content::Static, cancelled},
        {"save pose to library", menu_id::kSavePoseToLibrary, Content::Static, cancelled},
        {"load keyframes, cancelled", menu_id::kLoadKeyframes, Content::Static, cancelled},
        {"load keyframes, refused file", menu_id::kLoadKeyframes, Content::Keyed,
         [&](ScriptedPrompts& p) { p.openAnswers.push_back(badKeys.toStdString()); }},
        {"new bounce", menu_id::kNewBounce, Content::Static, cancelled},
        {"new translation", menu_id::kNewTranslation, Content::Keyed, cancelled},
        {"save keyframes", menu_id::kSaveKeyframes, Content::Keyed, cancelled},
        {"add keyframe", menu_id::kAddKeyframe, Content::Keyed, cancelled},
        {"scale animation", menu_id::kScaleAnimation, Content::Keyed, cancelled},
        {"load cfp", menu_id::kLoadSkill, Content::PerFrame, cancelled},
        {"save cfp", menu_id::kSaveSkill, Content::PerFrame, cancelled},
        {"change left hand", menu_id::kChangeLeftHand, Content::Static, cancelled},
        {"add props", menu_id::kAddProps, Content::Static, cancelled},
        {"clear props", menu_id::kClearProps, Content::Static, cancelled},
        {"export obj, cancelled", menu_id::kExportObj, Content::Static, cancelled},
        {"export obj, written", menu_id::kExportObj, Content::Keyed,
         [&](ScriptedPrompts& p) { p.saveAnswers.push_back(exported); }},
        {"export skn", menu_id::kExportHeadSkn, Content::Static, cancelled},
        {"import obj", menu_id::kImportObj, Content::Static, cancelled},
    };
    for (const Case& c : cases) {
        KeyframeAnimation& animation = scene.characters[0].animation;
        switch (c.content) {
            case Content::Static:
                animation.setStaticPose(nullptr, std::nullopt);
                break;
            case Content::Keyed:
                animation.newAnimation(scene.poseLibrary, 0, 0, 40);
                break;
            case Content::PerFrame:
                fixture::makePerFrame(animation, 20);
                break;
        }
        // The content was replaced behind the panel's back, and the previous case left the slider
        // drawn at 51. Redrawing it at the centre first makes the move to 90 a real change;
        // QSlider sends no signal when it is set to the value it already has.
        h.panel().refreshCharacter(false, true);
        slider.setValue(90);
        // Confirms that the move reached the figure, without which the check for 50 below would
        // prove nothing. The case's name is passed along so that a failure tells which command it
        // was.
        QVERIFY2(scene.characters[0].sliderPositions[0] == 90, c.what);
        c.script(h.prompts);

        w.dispatchCommand(c.id);

        QVERIFY2(scene.characters[0].sliderPositions[0] == 50, c.what);
        // The figure's position and the drawn handle are separate values; the figure can be back
        // at 50 while the handle still stands at 90.
        QVERIFY2(slider.value() == 50, c.what);
        // A nudge of one step is an edit of one step.
        slider.setValue(slider.value() + 1);
        // The w of a unit quaternion is the cosine of half the angle, so above 0.999 means a turn
        // of less than about 5 degrees. The sign is dropped because a quaternion and its negative
        // are the same rotation. From a handle left at 90 the nudge would go to 91, 41 steps from
        // the centre instead of one.
        QVERIFY2(std::abs(animation.editDelta().w) > 0.999f, c.what);
        // Takes back the nudge, so that it is not still pending when the next case replaces the
        // animation.
        scene.ResetJointSliders();
    }

    // A close abandoned in the save-changes prompts (Yes, then Cancel) commits too.
    scene.characters[0].animation.setStaticPose(nullptr, std::nullopt);
    h.panel().refreshCharacter(false, true);
    slider.setValue(90);
    // Yes to saving, but no file name is queued, so the save dialog is cancelled and the close is
    // given up; the window must still be visible afterwards.
    h.prompts.yesNoAnswers.push_back(true);
    w.close();
    QVERIFY(w.isVisible());
    QCOMPARE(scene.characters[0].sliderPositions[0], 50);
    QCOMPARE(slider.value(), 50);
}

// The menus are built from the commands' table and the window's own items; this pins every
// text, id, separator, shortcut and enable state of a window started on a static pose.
void MainWindowTest::menusListTheirItemsIdsShortcutsAndEnableStates() {
    ShellHarness h;
    MainWindow& w = h.start();
    QVERIFY(!w.initFailed());
    // Compared letter by letter, with the order of items included. Text after \t is what Qt draws
    // in the shortcut column, while the keys in brackets are the ones that really work, so both
    // are pinned. About appears in two menus under one id, with F1 on the File item only, since Qt
    // treats a key held by two active actions as ambiguous and triggers neither.
    const QStringList expected = {
        "&File: &About\tF1#144[F1] | - | &Normal\treturn#10800[Return,Enter] | * &4#10801 | "
        "* &2#10802 | &Half#10803 | &Quarter#10804 | &Single step#10805 | "
        "S&tep\tspace#10806[Space](off) | - | Show &Blend#10807 | Show &Stats#10808 | "
        "Use &old slider order#10809 | &Reload file lists#10810 | - | &Full size...#10811 | "
        "&Half size...#10812 | - | Reset &Defaults#10813 | - | E&xit#57665",
        "&Edit: &Undo#0[Ctrl+Z](off) | &Redo#0[Ctrl+Shift+Z,Ctrl+Y](off) | - | Undo &history#0",
        "&Static: &New Pose Library#11800 | &Load Pose Library#11801 | &Save Pose Library#11802 | "
        "Save &As Pose Library#11803 | - | Select &Pose#11804 | Save Pose &To Library#11805",
        "&KeyFrame: &Load Keyframe Animation#12800 | &Save Keyframe Animation#12801(off) | "
        "Save Keyframe Animation &As#12802 | Convert to &CFP#12803(off) | - | "
        "New Animation: &Bounce#12804 | New Animation: &Tranlation#12805 | - | "
        "Add &Keyframe#12806(off) | &Move Keyframe#12807(off) | Scal&e Animation#12808(off)",
        "&Animation: &Load CFP Animation#13800 | &Save CFP Animation#13801(off) | "
        "Save CFP Animation &As#13802(off)",
        "&Props/Hands: Change &Left Hand#14800 | Change &Right Hand#14801 | - | "
        "&Clear Props#14803 | &Add Props#14802",
        "&Import/Export: &Export OBJ#15800 | &Import OBJ#15801 | - | Export &Head SKN#15802 | "
        "Export &Body SKN#15803 | Export &Left-hand SKN#15804 | Export &Right-hand SKN#15805 | "
        "Export &Prop SKN#15806",
        "&Help: &Help#20076 | &About#144",
    };
    const QStringList actual = menuLines(w.menuBar());
    // A failed list comparison reports only the first difference, so the whole actual list is
    // printed, unquoted, in a form that is easy to compare with the one above.
    if (actual != expected)
        qWarning().noquote() << actual.join('\n');
    QCOMPARE(actual, expected);
}

// Supplies main() with the application object that widgets need. The class is declared in a source
// file, so its generated moc code has to be included after it.
QTEST_MAIN(MainWindowTest)
#include "MainWindowTest.moc"
