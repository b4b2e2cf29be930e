/*
 * Drives the editor's undo history through a real window and checks three things against each
 * other: the scene, the list of steps and the texts of the undo and redo actions. A change enters
 * as a user would make it, through a page's list, a slider or a menu command, and the history
 * records it under a name. Going back or forward must then restore both the scene and the controls
 * that show it. Idle passes let the window catch up with the scene, so many checks stand behind
 * one. No test uses another's window or history.
 */
#include <QMenuBar>
#include <QtTest>

#include "ShellHarness.h"
#include "ui/UiTestWindow.h"
#include "ui/shell/CharacterPage.h"
#include "ui/shell/JointControl.h"
#include "ui/shell/LightsCameraPage.h"
#include "ui/shell/PanelActions.h"
#include "ui/shell/SceneViewSeam.h"
#include "ui/shell/UndoControls.h"
#include "view/gl/SceneViewWidget.h"

using namespace kinemor;
using kinemor::testing::ShellHarness;
namespace uitest = kinemor::uitest;

class UndoControlsTest : public QObject {
    Q_OBJECT
  private slots:
    void editMenuNamesTheStepAndFollowsTheKeys();
    void aSliderDragIsOneStep();
    void theDockListsTheStepsAndAClickGoesThere();
    void aFigureTypeChangeIsOneStepWithItsParts();
    void aMenuCommandIsUndoneThroughTheMenu();
    void screenshot();
};

namespace {

// Drags a slider through the values as a mouse would: pressed, moved, released.
void drag(QSlider* slider, std::initializer_list<int> values) {
    // Pressing and releasing mark the bounds of one drag. Without them each value would reach the
    // panel as a change of its own, and nothing would show that the values belong together.
    slider->setSliderDown(true);
    for (int v : values)
        slider->setValue(v);
    slider->setSliderDown(false);
}

// The texts from top to bottom, so that one comparison covers names, order and count.
QStringList rows(QListWidget* list) {
    QStringList out;
    for (int i = 0; i < list->count(); ++i)
        out << list->item(i)->text();
    return out;
}

}  // namespace

void UndoControlsTest::editMenuNamesTheStepAndFollowsTheKeys() {
    ShellHarness h;
    MainWindow& w = h.start();
    UndoControls& undo = *w.undoControls();
    // "&Edit" follows "&File".
    QCOMPARE(w.menuBar()->actions().at(1)->text(), QString("&Edit"));
    // With no step to undo, the action carries no step name after the verb.
    QCOMPARE(undo.undoAction()->text(), QString("&Undo"));
    QVERIFY(!undo.undoAction()->isEnabled());
    QVERIFY(!undo.redoAction()->isEnabled());
    // Showing the pages fills their lists and picks the figures' parts: no step.
    h.showPage(ControlPanel::kCharacterPage);
    h.showPage(ControlPanel::kSequencingPage);
    h.showPage(ControlPanel::kLightsCameraPage);
    // The list has a row for the start besides one for each step, so a count of 1 means an empty
    // history.
    QCOMPARE(undo.list()->count(), 1);
    QCOMPARE(undo.undoAction()->shortcut(), QKeySequence("Ctrl+Z"));
    // The order counts in this comparison: the first key is the action's primary shortcut, the one
    // a menu shows.
    QCOMPARE(undo.redoAction()->shortcuts(),
             (QList<QKeySequence>{QKeySequence("Ctrl+Shift+Z"), QKeySequence("Ctrl+Y")}));

    LightsCameraPage& page = *h.panel().lightsCameraPage();
    page.viewpointList()->setCurrentIndex(1);  // "Top"
    w.runIdlePass();
    QCOMPARE(undo.undoAction()->text(), QString("&Undo Viewpoint Top"));
    QVERIFY(undo.undoAction()->isEnabled());
    // Top looks from elevation 0 and the default viewpoint from 60, so the undo below must bring
    // back the camera's settings as well as the viewpoint's number.
    QCOMPARE(h.scene().lights().settings[kCameraSetting].elevation, 0);

    // The shortcuts answer in the active window: made so directly, no window manager runs.
    QVERIFY(uitest::showReady(w));
    QTest::keyClick(&w, Qt::Key_Z, Qt::ControlModifier);
    w.runIdlePass();
    QCOMPARE(h.scene().lights().viewpoint, kDefaultViewpoint);
    QCOMPARE(h.scene().lights().settings[kCameraSetting].elevation, 60);
    QCOMPARE(page.viewpointList()->currentIndex(), kDefaultViewpoint);  // the page follows
    QVERIFY(!undo.undoAction()->isEnabled());
    QCOMPARE(undo.redoAction()->text(), QString("&Redo Viewpoint Top"));

    QTest::keyClick(&w, Qt::Key_Y, Qt::ControlModifier);
    w.runIdlePass();
    QCOMPARE(h.scene().lights().viewpoint, 1);
    // An undo and a redo with no idle pass between them must cancel out, which leaves the scene
    // and the list on viewpoint 1.
    QTest::keyClick(&w, Qt::Key_Z, Qt::ControlModifier);
    QTest::keyClick(&w, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    w.runIdlePass();
    QCOMPARE(h.scene().lights().viewpoint, 1);
    QCOMPARE(page.viewpointList()->currentIndex(), 1);
}

// Two drags of one slider must stay two steps, however many values each passes through. The same
// is then checked for a joint's slider, where the undo also has to end the edit.
void UndoControlsTest::aSliderDragIsOneStep() {
    ShellHarness h;
    MainWindow& w = h.start();
    UndoControls& undo = *w.undoControls();
    LightsCameraPage& page = *h.panel().lightsCameraPage();
    // Choosing whose settings the sliders show is not a step; otherwise the count below would be
    // 4.
    page.itemList()->setCurrentIndex(kCameraSetting);
    const int zoom = h.scene().lights().settings[kCameraSetting].zoom;
    drag(page.slider(2), {30, 40, 50, 60, 70});
    // A second press starts a second step, though the slider is the same. Going back therefore
    // visits 90, 70 and the first zoom, and none of 30 to 60 or 80.
    drag(page.slider(2), {80, 90});
    w.runIdlePass();
    QCOMPARE(h.scene().lights().settings[kCameraSetting].zoom, 90);
    QCOMPARE(undo.list()->count(), 3);  // the start and two drags
    undo.undo();
    // Checked without an idle pass: undo() changes the scene and the slider before it returns.
    QCOMPARE(h.scene().lights().settings[kCameraSetting].zoom, 70);
    QCOMPARE(page.slider(2)->value(), 70);
    undo.undo();
    QCOMPARE(h.scene().lights().settings[kCameraSetting].zoom, zoom);

    // A joint drag, named by its joint, sliders back in the centre after the undo. The figure
    // first takes the rest pose from the library (a new figure's pose is not set).
    h.prompts.selectPoseAnswers.push_back(SelectPoseResult{"Default", 0, "", -1});
    // The answer has to be queued before the command, since nobody is there to answer the prompt.
    w.dispatchCommand(menu_id::kSelectPose);
    w.runIdlePass();
    QCOMPARE(undo.undoAction()->text(), QString("&Undo Select Pose"));
    h.showPage(ControlPanel::kCharacterPage);
    JointControl& joints = *h.panel().characterPage()->jointControl();
    // Row 13 is the left forearm, as the name of the step below confirms.
    joints.jointList()->setCurrentIndex(2 + 11);
    drag(joints.jointSlider(0), {55, 60, 65});
    w.runIdlePass();
    QCOMPARE(undo.undoAction()->text(), QString("&Undo Turn left forearm"));
    undo.undo();
    QCOMPARE(joints.jointSlider(0)->value(), 50);
    // The undo takes back the edit too, so no channel is left open for the next slider move.
    QCOMPARE(h.scene().current().animation.editChannel(), kNoChannel);
}

void UndoControlsTest::theDockListsTheStepsAndAClickGoesThere() {
    ShellHarness h;
    MainWindow& w = h.start();
    UndoControls& undo = *w.undoControls();
    // Hidden at start so that the view keeps the window's width; the Edit menu shows it.
    QVERIFY(!undo.dock()->isVisible());
    // The dock's own toggle action does the work, so no mouse has to find the menu item.
    undo.dock()->toggleViewAction()->trigger();
    QVERIFY(undo.dock()->isVisible());
    LightsCameraPage& page = *h.panel().lightsCameraPage();
    // Three choices with no idle pass between them still make three steps; only the values of one
    // drag are joined.
    page.viewpointList()->setCurrentIndex(1);
    page.viewpointList()->setCurrentIndex(3);
    page.viewpointList()->setCurrentIndex(4);
    w.runIdlePass();
    QListWidget* list = undo.list();
    QCOMPARE(rows(list),
             (QStringList{"<start>", "Viewpoint Top", "Viewpoint Away", "Viewpoint Face right"}));
    // Row n stands for the scene after n steps, and the current row marks where the scene is now.
    QCOMPARE(list->currentRow(), 3);
    QVERIFY(list->item(3)->font().bold());

    // Back to the first step.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                      list->visualItemRect(list->item(1)).center());
    // Going from row 3 to row 1 takes back two steps with one click. The check polls, so the jump
    // need not be finished when the click returns.
    QTRY_COMPARE_WITH_TIMEOUT(h.scene().lights().viewpoint, 1, uitest::kStateTimeoutMs);
    QCOMPARE(list->currentRow(), 1);
    QVERIFY(list->item(1)->font().bold());
    QCOMPARE(page.viewpointList()->currentIndex(), 1);
    // Redo names the step after the current row, here row 2.
    QCOMPARE(undo.redoAction()->text(), QString("&Redo Viewpoint Away"));

    // Forward to the last.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                      list->visualItemRect(list->item(3)).center());
    QTRY_COMPARE_WITH_TIMEOUT(h.scene().lights().viewpoint, 4, uitest::kStateTimeoutMs);
    QVERIFY(!undo.redoAction()->isEnabled());

    // A new step after going back drops the steps after it.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                      list->visualItemRect(list->item(0)).center());
    QTRY_COMPARE_WITH_TIMEOUT(h.scene().lights().viewpoint, kDefaultViewpoint,
                              uitest::kStateTimeoutMs);
    page.viewpointList()->setCurrentIndex(9);
    w.runIdlePass();
    // The three steps taken back are gone from the list, not kept behind the new one: four rows
    // become two.
    QCOMPARE(rows(list), (QStringList{"<start>", "Viewpoint SW"}));
}

void UndoControlsTest::aFigureTypeChangeIsOneStepWithItsParts() {
    ShellHarness h;
    MainWindow& w = h.start();
    UndoControls& undo = *w.undoControls();
    h.showPage(ControlPanel::kCharacterPage);
    const Scene& scene = h.scene();
    const int type = scene.current().characterType;
    // A copy of the name, so that it still holds the old head after the type has changed.
    const std::string head = scene.current().parts[kHeadSlot]->skinName;
    h.panel().characterPage()->typeList()->setCurrentIndex(kBoy);
    w.runIdlePass();
    QCOMPARE(scene.current().characterType, int(kBoy));
    QCOMPARE(undo.list()->count(), 2);  // the type with the parts its lists chose
    QCOMPARE(undo.undoAction()->text(), QString("&Undo Character type"));
    undo.undo();
    // The pass gives the panel time to follow the restored figure. A step recorded while it does
    // so would drop the redo that is checked below.
    w.runIdlePass();
    QCOMPARE(scene.current().characterType, type);
    QCOMPARE(scene.current().parts[kHeadSlot]->skinName, head);
    QCOMPARE(h.panel().characterPage()->typeList()->currentIndex(), type);
    QVERIFY(undo.redoAction()->isEnabled());  // the panel's refill made no step
    undo.redo();
    QCOMPARE(scene.current().characterType, int(kBoy));
}

void UndoControlsTest::aMenuCommandIsUndoneThroughTheMenu() {
    ShellHarness h;
    MainWindow& w = h.start();
    UndoControls& undo = *w.undoControls();
    h.prompts.newKeyFrameAnswers.push_back(NewKeyFrameResult{30, "Default", "Default"});
    w.dispatchCommand(menu_id::kNewTranslation);
    w.runIdlePass();
    QCOMPARE(h.scene().current().animation.mode(), AnimationMode::Keyframed);
    QCOMPARE(undo.undoAction()->text(), QString("&Undo New Animation: Tranlation"));
    // Only the command is a step, not the key-time refill that followed it.
    QCOMPARE(undo.list()->count(), 2);
    // Triggers the action itself rather than calling undo(), so its link to the history is tested
    // as well.
    undo.undoAction()->trigger();
    w.runIdlePass();
    QCOMPARE(h.scene().current().animation.mode(), AnimationMode::Static);
    // The KeyFrame items follow the restored animation.
    QVERIFY(!w.commandAction(menu_id::kAddKeyframe)->isEnabled());
    undo.redoAction()->trigger();
    w.runIdlePass();
    QVERIFY(w.commandAction(menu_id::kAddKeyframe)->isEnabled());
}

void UndoControlsTest::screenshot() {
    // An unset variable and an empty one read the same here, and both skip the test.
    const QString out = qEnvironmentVariable("KINEMOR_SCREENSHOT");
    if (out.isEmpty())
        QSKIP("set KINEMOR_SCREENSHOT to a PNG path for a picture of the window");
    ShellHarness h;
    MainWindow& w = h.start();
    LightsCameraPage& page = *h.panel().lightsCameraPage();
    page.viewpointList()->setCurrentIndex(1);
    page.itemList()->setCurrentIndex(kCameraSetting);
    drag(page.slider(2), {30, 40});
    page.viewpointList()->setCurrentIndex(8);
    // Takes back the last viewpoint only, so the picture shows a history with steps on both sides
    // of the current one.
    w.undoControls()->undo();
    w.runIdlePass();
    // The picture waits for the figures to be dressed, not for a time.
    auto* view = qobject_cast<gl::SceneViewWidget*>(w.view()->widget());
    QVERIFY(view);
    QVERIFY(
        QTest::qWaitFor([view] { return !view->sceneView().loading(); }, uitest::kStateTimeoutMs));
    // The ending of the path chooses the picture format, and save() returns false when the file
    // cannot be written.
    QVERIFY(w.grab().save(out));
}

// Makes the QApplication that widgets need before any test builds a window.
QTEST_MAIN(UndoControlsTest)
#include "UndoControlsTest.moc"
