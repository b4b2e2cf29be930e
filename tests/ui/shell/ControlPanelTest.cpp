/*
 * Operates the control panel's lists, sliders and buttons and compares what they show with the
 * state of the scene behind them. Each test builds its own ShellHarness and starts it before
 * reaching for a page, so nothing carries over from one test to the next. Changes go both ways:
 * some tests act on a widget and read the scene, others write to the scene, ask for a refresh or
 * an idle pass, and read the widgets. Dialogs are played by the harness's prompts, which take
 * answers queued beforehand and record the messages and requests they were given.
 */
#include <QtTest>

#include "ShellHarness.h"
#include "ui/shell/CharacterPage.h"
#include "ui/shell/JointControl.h"
#include "ui/shell/LightsCameraPage.h"
#include "ui/shell/SequencingPage.h"
#include "ui/shell/UndoControls.h"

using namespace kinemor;
using kinemor::testing::ShellHarness;

namespace {

// Takes each flag once, so that a later changeRaised() tells only of what happened after this
// call. The cast relies on the enumerators running from 0 to kSceneChangeCount - 1.
void clearFlags(Scene& scene) {
    for (int i = 0; i < kSceneChangeCount; ++i)
        scene.TakeChangeFlag(static_cast<SceneChange>(i));
}

}  // namespace

// QtTest runs the private slots as test functions, in the order they are declared here; a new test
// needs a slot in this list to be run.
class ControlPanelTest : public QObject {
    Q_OBJECT
  private slots:
    void lightsCameraControlsFollowTheItem();
    void emptyViewpointChangesOnlyTheViewpoint();
    void aHandSetCameraShowsNoPresetAndChoosingOneAppliesIt();
    void refreshesSendNothingBackToTheScene();
    void colourChangeReachesTheSwatchAndTheFigure();
    void simButtonsFollowTheArrangement();
    void partListsAreFilledAndAMissingNameIsReplaced();
    void animationTimeControlsFollowTheMode();
    void keyTimesAreListedAsTextAndTheFirstIsChosen();
    void jointDragIsShownAndCommittedOnAnotherJoint();
    void loadErrorIsShownOnceWithTheWarningIcon();
    void figureChoiceAndStateFilesKeepTheFiguresLook();
    void everyFailureOfOneChangeIsShown();
};

// Walks a table with one row per list entry: choosing the entry must reach the scene's
// selectedSetting and also set which controls are shown and which can be used. Shown and enabled
// are separate columns because a control can be visible but greyed, as the required box is for
// items 1, 2 and 6.
void ControlPanelTest::lightsCameraControlsFollowTheItem() {
    ShellHarness h;
    h.start();
    LightsCameraPage& page = *h.panel().lightsCameraPage();
    struct Row {
        int item;
        bool requiredShown, requiredEnabled, pictureShown, changeEnabled, slidersEnabled;
    };
    const Row rows[] = {
        {0, false, false, true, true, false},  // Background
        {1, true, false, false, true, false},  // Ambient
        {2, true, false, false, false, true},  // Camera
        {3, true, true, false, true, true},    // Light-1
        {4, true, true, false, true, true},    // Light-2
        {5, true, true, false, true, true},    // Light-3
        {6, true, false, false, true, false},  // Selected Frame
    };
    for (const Row& r : rows) {
        page.itemList()->setCurrentIndex(r.item);
        // The checks below sit on the same source lines for each row, so the failure text has to
        // name the item.
        const QString at = QString("item %1").arg(r.item);
        QCOMPARE(h.scene().lights().selectedSetting, r.item);
        // Qt reports a widget as visible only when its parents are visible too, so the rows that
        // expect true also depend on this page being the one shown after start().
        QVERIFY2(page.requiredBox()->isVisible() == r.requiredShown, qPrintable(at));
        QVERIFY2(page.requiredBox()->isEnabled() == r.requiredEnabled, qPrintable(at));
        QVERIFY2(page.usePictureBox()->isVisible() == r.pictureShown, qPrintable(at));
        QVERIFY2(page.addPictureButton()->isVisible() == r.pictureShown, qPrintable(at));
        QVERIFY2(page.changeButton()->isEnabled() == r.changeEnabled, qPrintable(at));
        for (int k = 0; k < 4; ++k)
            QVERIFY2(page.slider(k)->isEnabled() == r.slidersEnabled, qPrintable(at));
    }
    // Without a loaded backdrop "Use picture" cannot be ticked.
    page.itemList()->setCurrentIndex(0);
    // The loop looked only at whether this box is shown for item 0; here it is shown but greyed.
    QVERIFY(!page.usePictureBox()->isEnabled());
}

void ControlPanelTest::emptyViewpointChangesOnlyTheViewpoint() {
    ShellHarness h;
    h.start();
    LightsCameraPage& page = *h.panel().lightsCameraPage();
    // Taken by value on purpose: a reference would follow the scene, and the comparison below
    // would then compare the setting with itself.
    const ViewSetting camera = h.scene().lights().settings[kCameraSetting];
    page.viewpointList()->setCurrentIndex(0);
    QCOMPARE(h.scene().lights().viewpoint, 0);
    QVERIFY(h.scene().lights().settings[kCameraSetting] == camera);
    // A slider drag on the camera is a hand-set camera: the viewpoint list empties.
    page.viewpointList()->setCurrentIndex(2);
    // The sliders edit whichever item is chosen, so the camera has to be selected before slider 2
    // can stand for its zoom.
    page.itemList()->setCurrentIndex(kCameraSetting);
    QCOMPARE(page.slider(0)->value(), 360);
    page.slider(2)->setValue(70);
    QCOMPARE(h.scene().lights().settings[kCameraSetting].zoom, 70);
    QCOMPARE(page.viewpointList()->currentIndex(), 0);
}

void ControlPanelTest::aHandSetCameraShowsNoPresetAndChoosingOneAppliesIt() {
    // The settings file turns the camera away from the start preset ("NE"); the scene keeps its
    // viewpoint number, but the camera no longer stands there.
    ShellHarness h;
    // Has to come before start(), because the test expects the value to be in the scene as soon as
    // the editor is up.
    h.writeSettings({{"World/Col28", 100}});
    h.start();
    // A reference this time, so the later checks read the scene's present values without fetching
    // them again.
    const LightsCameraState& lights = h.scene().lights();
    QCOMPARE(lights.settings[kCameraSetting].direction, 100);
    LightsCameraPage& page = *h.panel().lightsCameraPage();
    QCOMPARE(page.viewpointList()->currentIndex(), 0);
    // The list stood at 0, so this is a real change of index. It replaces the direction of 100
    // from the settings file with the preset's 60.
    page.viewpointList()->setCurrentIndex(kDefaultViewpoint);
    const ViewSetting& camera = lights.settings[kCameraSetting];
    QCOMPARE(camera.direction, 60);
    QCOMPARE(camera.elevation, 60);
    QCOMPARE(camera.zoom, kPresetZoom);
    QCOMPARE(camera.offset, kPresetOffset);
    QCOMPARE(page.viewpointList()->currentIndex(), kDefaultViewpoint);

    // A sequence or an undo that moves the camera behind the page's back empties the list too.
    h.scene().SetWorldValue(WorldValue::CameraDirection, 200);
    // The list stood at kDefaultViewpoint just before, so the 0 below must come from this refresh
    // finding a direction of 200 where the preset has 60.
    h.panel().refreshLightsCamera(true);
    QCOMPARE(page.viewpointList()->currentIndex(), 0);
}

// Filling a slider or list from code can emit the same signals as a user's hand. If the page
// passed those on, a refresh would write to the scene and raise a further refresh. Each half
// therefore changes the scene directly, clears the flags, refreshes, and then checks both the
// widgets and that no Refresh was raised.
void ControlPanelTest::refreshesSendNothingBackToTheScene() {
    ShellHarness h;
    h.start();
    Scene& scene = h.scene();
    // The scene changes behind the page's back; drawing the page again must not echo it.
    scene.setTurntable(Turntable::Fast);
    scene.chooseViewpoint(3);
    scene.showViewSetting(kLight2Setting);
    // A copy, so the new direction reaches the scene only through editViewSetting(), which stores
    // it under the setting shown last, here light 2.
    ViewSetting working = scene.lights().working;
    working.direction = 99;
    scene.editViewSetting(working);
    // The calls above may have raised flags themselves; without clearing them the check for
    // Refresh could not single out the redraw.
    clearFlags(scene);
    h.panel().refreshLightsCamera(true);
    LightsCameraPage& page = *h.panel().lightsCameraPage();
    QCOMPARE(page.rotationList()->currentIndex(), 2);
    QCOMPARE(page.viewpointList()->currentIndex(), 3);
    QCOMPARE(page.slider(0)->value(), 99);
    QVERIFY(!scene.changeRaised(SceneChange::Refresh));
    // The values are checked as well as the flag, to catch an echo that alters the scene without
    // raising Refresh. The viewpoint stays at 3 because the edit was to a light and not to the
    // camera.
    QCOMPARE(scene.lights().settings[kLight2Setting].direction, 99);
    QCOMPARE(scene.lights().viewpoint, 3);

    h.showPage(ControlPanel::kCharacterPage);
    // The numbers differ within and between the two triples, so a mix-up of axes or of slider
    // kinds shows: joint slider 0 must read 80 and spread slider 1 must read 90.
    scene.characters[0].sliderPositions = {80, 20, 50};
    scene.characters[0].editSpread = {10, 90, 30};
    scene.sliderResolution = 2;
    clearFlags(scene);
    h.panel().refreshCharacter(false, true);
    JointControl& joints = *h.panel().characterPage()->jointControl();
    QCOMPARE(joints.jointSlider(0)->value(), 80);
    QCOMPARE(joints.spreadSlider(1)->value(), 90);
    QVERIFY(joints.stepButton(2)->isChecked());
    QVERIFY(!scene.changeRaised(SceneChange::Refresh));
    QCOMPARE(scene.characters[0].sliderPositions[0], 80);
}

void ControlPanelTest::colourChangeReachesTheSwatchAndTheFigure() {
    ShellHarness h;
    h.start();
    LightsCameraPage& page = *h.panel().lightsCameraPage();
    QCOMPARE(page.swatch()->colour(), 0x00FFFFFFu);
    // Queued before the click, since the checks right after it expect the colour dialog to be
    // over. There is one answer for two clicks, so the second click finds none left and counts as
    // a cancel.
    h.prompts.colourAnswers.push_back(0x00336699u);
    page.changeButton()->click();
    // The dialog must open on the colour in use, not on a fixed one.
    QCOMPARE(h.prompts.colourRequests.at(0), 0x00FFFFFFu);
    QCOMPARE(page.swatch()->colour(), 0x00336699u);
    QCOMPARE(h.scene().characters[0].backgroundColour, 0x00336699u);
    // Cancel changes nothing.
    page.changeButton()->click();
    QCOMPARE(page.swatch()->colour(), 0x00336699u);
}

void ControlPanelTest::simButtonsFollowTheArrangement() {
    ShellHarness h;
    h.start();
    h.showPage(ControlPanel::kCharacterPage);
    CharacterPage& page = *h.panel().characterPage();
    struct Row {
        int arrangement;
        bool sim1Enabled, sim2Enabled;
        int current;
    };
    // The order of the rows matters, because the current figure carries over. Arrangement 2 leaves
    // only the first button usable and gives figure 0; arrangement 3 leaves only the second and
    // moves control to figure 1. The last three allow both and must not move it again, so they
    // stay at 1.
    const Row rows[] = {{2, true, false, 0},
                        {3, false, true, 1},
                        {0, true, true, 1},
                        {1, true, true, 1},
                        {4, true, true, 1}};
    for (const Row& r : rows) {
        page.arrangementList()->setCurrentIndex(r.arrangement);
        const QString at = QString("arrangement %1").arg(r.arrangement);
        QVERIFY2(page.simButton(0)->isEnabled() == r.sim1Enabled, qPrintable(at));
        QVERIFY2(page.simButton(1)->isEnabled() == r.sim2Enabled, qPrintable(at));
        QCOMPARE(h.scene().currentCharacter, r.current);
        QVERIFY(page.simButton(r.current)->isChecked());
    }
    // Possible because the last row left both buttons enabled with figure 1 in control.
    page.simButton(0)->click();
    QCOMPARE(h.scene().currentCharacter, 0);
    QVERIFY(page.simButton(0)->isChecked());
    // The part lists show the newly controlled figure: Sim1 is an adult female.
    QCOMPARE(page.typeList()->currentIndex(), 1);
}

void ControlPanelTest::partListsAreFilledAndAMissingNameIsReplaced() {
    ShellHarness h;
    h.start();
    Scene& scene = h.scene();
    // The type is read from the current figure while the name goes into characters[0], so the test
    // takes figure 0 to be the current one after start().
    const int type = scene.current().characterType;
    scene.characters[0].parts[1].edit().meshNameByType[static_cast<std::size_t>(type)] =
        "no-such-body";
    // The bad name has to be in place before the page is shown, because showing it is what fills
    // the lists and settles the choice.
    h.showPage(ControlPanel::kCharacterPage);
    CharacterPage& page = *h.panel().characterPage();
    for (int list = 0; list < 4; ++list) {
        QComboBox* combo = page.partList(list);
        QVERIFY2(combo->count() > 0, qPrintable(QString("list %1").arg(list)));
        QVERIFY(combo->currentIndex() >= 0);
        // Sorted without regard to case.
        for (int i = 1; i < combo->count(); ++i)
            QVERIFY(QString::compare(combo->itemText(i - 1), combo->itemText(i),
                                     Qt::CaseInsensitive) <= 0);
    }
    // A name that is not in the list falls back to the first entry, and that entry is also written
    // into the figure, so list and figure agree again.
    QCOMPARE(page.partList(CharacterPage::kBodyMesh)->currentIndex(), 0);
    QCOMPARE(QString::fromStdString(
                 scene.characters[0].parts[1]->meshNameByType[static_cast<std::size_t>(type)]),
             page.partList(CharacterPage::kBodyMesh)->itemText(0));

    // A new character type fills the lists with that type's parts.
    const QString femaleBody = page.partList(CharacterPage::kBodyMesh)->currentText();
    page.typeList()->setCurrentIndex(0);
    QCOMPARE(scene.current().characterType, 0);
    QVERIFY(page.partList(CharacterPage::kBodyMesh)->currentText() != femaleBody);
}

void ControlPanelTest::animationTimeControlsFollowTheMode() {
    ShellHarness h;
    h.start();
    h.showPage(ControlPanel::kCharacterPage);
    JointControl& joints = *h.panel().characterPage()->jointControl();
    KeyframeAnimation& animation = h.scene().characters[0].animation;
    struct Row {
        AnimationMode mode;
        bool group, keyTimes, spread;
    };
    const Row rows[] = {{AnimationMode::Static, false, false, false},
                        {AnimationMode::Keyframed, true, true, false},
                        {AnimationMode::PerFrame, true, false, true}};
    for (const Row& r : rows) {
        // Set on the animation directly, which tells the panel nothing; the onTabChanged() call
        // below makes it read the mode again.
        animation.setMode(r.mode);
        h.panel().onTabChanged();
        QCOMPARE(joints.timeGroup()->isVisible(), r.group);
        QCOMPARE(joints.keyTimeList()->isVisible(), r.keyTimes);
        for (int k = 0; k < 3; ++k) {
            QCOMPARE(joints.spreadSlider(k)->isVisible(), r.spread);
            QCOMPARE(joints.spreadLabel(k)->isVisible(), r.spread);
        }
    }
    animation.setMode(AnimationMode::Static);
}

void ControlPanelTest::keyTimesAreListedAsTextAndTheFirstIsChosen() {
    ShellHarness h;
    h.start();
    h.showPage(ControlPanel::kCharacterPage);
    Scene& scene = h.scene();
    KeyframeAnimation& animation = scene.characters[0].animation;
    // A length of 40 gives frames 0 to 39, hence the last key at 39 and the middle pose at 20.
    animation.newAnimation(scene.poseLibrary, 0, 0, 40);
    animation.addKeyframe(5, nullptr, std::nullopt);
    animation.addKeyframe(12, nullptr, std::nullopt);
    scene.keyTimesChanged();
    // The list is filled from the idle pass after keyTimesChanged(), so reading it earlier could
    // show old entries.
    h.window->runIdlePass();
    QComboBox* times = h.panel().characterPage()->jointControl()->keyTimeList();
    // Keys 0, 5, 12, 20 (the middle pose) and 39: one-way play lists neither the first nor
    // the last key, and the list sorts its texts as text.
    QCOMPARE(times->count(), 3);
    // Compared as text, "12" comes before "20" and "20" before "5", because the first characters
    // decide.
    QCOMPARE(times->itemText(0), QString("12"));
    QCOMPARE(times->itemText(1), QString("20"));
    QCOMPARE(times->itemText(2), QString("5"));
    QCOMPARE(times->currentIndex(), 0);
    // Follows the first entry of the list, not the earliest time: 12 is chosen although there is a
    // key at 5.
    QCOMPARE(scene.animationTime, 12);
    QVERIFY(times->isVisible());
    times->setCurrentIndex(2);
    QCOMPARE(scene.animationTime, 5);

    // A figure without keys puts the edit time back to 0.
    animation.reset(1);
    scene.keyTimesChanged();
    h.window->runIdlePass();
    QCOMPARE(times->count(), 0);
    QCOMPARE(scene.animationTime, 0);
}

// A drag is first held as slider positions on the figure and goes into the pose when another joint
// is chosen. The test takes the pose before the drag and after the change of joint and compares
// the one bone that was dragged.
void ControlPanelTest::jointDragIsShownAndCommittedOnAnotherJoint() {
    ShellHarness h;
    h.start();
    h.showPage(ControlPanel::kCharacterPage);
    Scene& scene = h.scene();
    JointControl& joints = *h.panel().characterPage()->jointControl();
    // Two entries come before the bones, so a bone's entry is its number plus 2: entry 3 is bone
    // 1, and entry 5, chosen further down, is bone 3.
    QCOMPARE(joints.jointList()->count(), 2 + scene.skeletons[0].boneCount());
    QCOMPARE(joints.jointList()->itemText(0), QString("root   - translate"));
    QCOMPARE(joints.jointList()->currentIndex(), 3);
    // A keyframed figure edited at its first key.
    scene.characters[0].animation.newAnimation(scene.poseLibrary, 0, 0, 40);
    Pose before;
    QVERIFY(scene.characters[0].animation.peekCurrentPose(before));

    joints.jointSlider(0)->setValue(90);
    QCOMPARE(scene.characters[0].sliderPositions[0], 90);
    QCOMPARE(scene.characters[0].animation.editChannel(), 1);  // joint-list entry 3 = bone 1

    // Leaving the joint is what commits the drag. The sliders then go back to 50, so the 90 is not
    // carried over to the newly chosen joint.
    joints.jointList()->setCurrentIndex(5);
    QCOMPARE(scene.characters[0].selectedJoint, 5);
    QCOMPARE(scene.characters[0].sliderPositions[0], 50);
    QCOMPARE(joints.jointSlider(0)->value(), 50);
    Pose after;
    QVERIFY(scene.characters[0].animation.peekCurrentPose(after));
    const Quaternion& a = before.joints[1];
    const Quaternion& b = after.joints[1];
    // Adds up the differences of the four quaternion parts. A dropped drag would leave them near
    // 0, and the threshold keeps mere rounding from passing as a change.
    QVERIFY(std::abs(a.w - b.w) + std::abs(a.x - b.x) + std::abs(a.y - b.y) + std::abs(a.z - b.z) >
            1e-3f);
}

void ControlPanelTest::loadErrorIsShownOnceWithTheWarningIcon() {
    ShellHarness h;
    h.start();
    // Every part the lists choose fails to load.
    h.scene().slotLoader = [](Character&, const std::filesystem::path&, const Skeleton&, int, bool,
                              RenderDevice*) -> Message { return "Invalid data"; };
    // The failing loader is set before this call because opening the page is what chooses the
    // parts and so starts the loads.
    h.showPage(ControlPanel::kCharacterPage);
    h.window->runIdlePass();
    // The second pass would bring another box if the errors were still pending after they had been
    // shown.
    h.window->runIdlePass();
    // Every part the page chose failed: one box names them all.
    const auto messages = h.prompts.messages();
    QCOMPARE(messages.size(), std::size_t{1});
    QVERIFY2(messages[0].text.find("Invalid data") != std::string::npos, messages[0].text.c_str());
    QVERIFY(!messages[0].caption.empty());
    QVERIFY(messages[0].icon == PromptIcon::Warning);
}

void ControlPanelTest::figureChoiceAndStateFilesKeepTheFiguresLook() {
    ShellHarness h;
    MainWindow& w = h.start();
    Scene& scene = h.scene();
    // Both figures dressed by the view.
    QTRY_VERIFY_WITH_TIMEOUT(!scene.appearancePending, 30000);
    h.showPage(ControlPanel::kCharacterPage);
    CharacterPage& page = *h.panel().characterPage();
    page.arrangementList()->setCurrentIndex(kTwoNoOffset);
    // Sim1 (an adult female) in a dark skin, which the light filter leaves out of the lists.
    const std::string mesh = "xskin-b009fafat_01-PELVIS-BODY";
    const std::string dark = "B009FAFatdrk_coat";
    const std::string light = "B009FAFatlgt_coat";
    // A precondition: with the filter off the dark skin would be in the lists, and the checks
    // below would prove nothing.
    QVERIFY(scene.meshCatalog.filter().filterOn);
    // Chosen through the scene, since the filtered lists do not offer these names.
    scene.choosePart(PartList::BodyMesh, mesh);
    scene.choosePart(PartList::BodyTexture, dark);
    // Reads the scene afresh at each call, so the same check serves after each switch, load, undo
    // and redo.
    auto bodyTexture = [&] {
        return scene.characters[0].parts[1]->textureNameByType[kAdultFemale];
    };
    QCOMPARE(bodyTexture(), dark);
    w.runIdlePass();
    // Counted after an idle pass, so that the choices made above are already in the list and are
    // not taken for steps of the switch below.
    const int steps = w.undoControls()->list()->count();

    // Sim2 takes control, then Sim1 again: Sim1 is shown as it is, not dressed from the lists.
    page.simButton(1)->click();
    page.simButton(0)->click();
    QCOMPARE(scene.currentCharacter, 0);
    QCOMPARE(bodyTexture(), dark);
    // The list has to show the name in use even though the filter would leave it out; falling back
    // to an entry it does offer would redress the figure.
    QCOMPARE(page.partList(CharacterPage::kBodyTexture)->currentText(),
             QString::fromStdString(dark));
    w.runIdlePass();
    // Looks only at entries added since the count. Switching may add steps of its own, but one
    // naming a body or head would mean the figure had been dressed again.
    for (int i = steps; i < w.undoControls()->list()->count(); ++i) {
        const QString name = w.undoControls()->list()->item(i)->text();
        QVERIFY2(!name.contains("Body") && !name.contains("Head"),
                 qPrintable(QString("%1 of %2: %3").arg(i).arg(steps).arg(name)));
    }

    // A state file brings the dark skin back, whatever the filter shows.
    const std::filesystem::path file = h.folder.filePath("dark.kms").toStdString();
    // An empty result means the file was written. It holds the dark skin, and the light one is
    // chosen next so that loading has something to change.
    QCOMPARE(scene.WriteStateFile(file), std::nullopt);
    QComboBox* textures = page.partList(CharacterPage::kBodyTexture);
    // findText() gives -1 for a name that is not listed, so this relies on the filter letting the
    // light skin through; the next check would catch it.
    textures->setCurrentIndex(textures->findText(QString::fromStdString(light)));
    QCOMPARE(bodyTexture(), light);
    h.showPage(ControlPanel::kSequencingPage);
    h.prompts.openAnswers.push_back(file);
    h.panel().sequencingPage()->loadButton()->click();
    QCOMPARE(scene.currentCharacter, 0);
    QCOMPARE(bodyTexture(), dark);
    QCOMPARE(scene.characters[0].parts[1]->meshNameByType[kAdultFemale], mesh);
    QCOMPARE(page.partList(CharacterPage::kBodyTexture)->currentText(),
             QString::fromStdString(dark));

    // Undoing the load and doing it again bring back each look exactly (the fat body the
    // "fit" filter leaves out of the lists included).
    w.runIdlePass();
    // Takes back the load alone, so the skin returns to the light one chosen just before it.
    w.undoControls()->undoAction()->trigger();
    QCOMPARE(bodyTexture(), light);
    w.undoControls()->redoAction()->trigger();
    QCOMPARE(bodyTexture(), dark);
}

void ControlPanelTest::everyFailureOfOneChangeIsShown() {
    ShellHarness h;
    h.start();
    h.waitForTheViewsDevice();
    h.showPage(ControlPanel::kCharacterPage);
    // Makes sure the box counted at the end belongs to the change of type and not to the start or
    // the opening of the page.
    QVERIFY(h.prompts.messages().empty());
    // Both hands of the new type fail to load: the right hand's mesh, then the left hand's.
    h.scene().slotLoader = [](Character&, const std::filesystem::path&, const Skeleton&, int slot,
                              bool isMesh, RenderDevice*) -> Message {
        const bool hand = slot == kLeftHandSlot || slot == kRightHandSlot;
        // An empty Message means success, so the hands' textures and the other parts load without
        // error and exactly two failures remain.
        return hand && isMesh ? Message("Invalid data") : std::nullopt;
    };
    CharacterPage& page = *h.panel().characterPage();
    // Picks type 2, or 3 if 2 is already chosen, because setting a list to its present index
    // changes nothing and would load nothing.
    page.typeList()->setCurrentIndex(page.typeList()->currentIndex() == 2 ? 3 : 2);
    h.window->runIdlePass();
    // Both failures in one box, right hand first, each with the name of what failed.
    const auto messages = h.prompts.messages();
    QCOMPARE(messages.size(), std::size_t{1});
    QCOMPARE(messages[0].caption, std::string("Load errors"));
    QVERIFY(messages[0].icon == PromptIcon::Warning);
    // The box has one line per failure, so the line count is the number of failures and the line
    // order is the order of reporting.
    const QStringList lines = QString::fromStdString(messages[0].text).split('\n');
    QCOMPARE(lines.size(), 2);
    for (const QString& line : lines)
        QVERIFY2(line.endsWith(": Invalid data"), qPrintable(line));
    QVERIFY2(lines[0].contains("R-HAND"), qPrintable(lines[0]));
    QVERIFY2(lines[1].contains("L-HAND"), qPrintable(lines[1]));
    // A further pass must not show the same errors again, so the count stays at one.
    h.window->runIdlePass();
    QCOMPARE(h.prompts.messages().size(), std::size_t{1});
}

// Supplies main() with a QApplication, which the widgets need. The .moc include after it is
// required because the Q_OBJECT class is defined in a source file and not in a header.
QTEST_MAIN(ControlPanelTest)
#include "ControlPanelTest.moc"
