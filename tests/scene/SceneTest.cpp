/*
 * Exercises a Scene as a whole: view settings, shown and controlled figures, speeds, messages,
 * playback and joint edits by slider. Calls report in two ways: a ChangeResult tells which pages
 * and lists to refill, and change flags stay raised until TakeChangeFlag reads and lowers them, so
 * a test that must see only its own flags clears the old ones first. In the playback tests
 * AdvanceTime moves the animations and Draw repaints them without moving time. The joint tests
 * follow slider positions through angles, reordered by the joint's code, to the pending edit.
 */
#include "scene/Scene.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <utility>

#include "mesh/Mesh.h"
#include "scene/AdjustJoint.h"
#include "support/KeyframeFixture.h"
#include "support/MathMatchers.h"
#include "support/MeshFixture.h"
#include "support/RecordingDevice.h"
#include "support/SceneFixture.h"

namespace kinemor {
namespace {

using testing::GameDataTree;

// Clears every raised flag so that a test sees only what its own call raised.
void clearFlags(Scene& scene) {
    // Reading a flag lowers it, so asking for each one in turn and dropping the answers is enough.
    for (int i = 0; i < kSceneChangeCount; ++i)
        scene.TakeChangeFlag(static_cast<SceneChange>(i));
}

TEST(SceneTest, NewSceneHasTheInitialValues) {
    Scene scene;
    EXPECT_EQ(scene.lights().viewpoint, 6);
    const auto& camera = scene.lights().settings[kCameraSetting];
    // The camera starts from a preset, so its direction and elevation are compared with the table
    // entry for viewpoint 6 and not with fixed numbers.
    EXPECT_EQ(camera.direction, kViewpointPresets[6].direction);
    EXPECT_EQ(camera.elevation, kViewpointPresets[6].elevation);
    EXPECT_EQ(camera.zoom, 18);
    EXPECT_EQ(camera.offset, 40);
    // Setting 0, the background, is the one being edited at the start. Later tests rely on this
    // when they change background values without calling showViewSetting first.
    EXPECT_EQ(scene.lights().working, scene.lights().settings[0]);
    EXPECT_EQ(scene.arrangement, kSim1Only);
    EXPECT_EQ(scene.currentCharacter, 0);
    EXPECT_FALSE(scene.characters[0].hidden);
    EXPECT_TRUE(scene.characters[1].hidden);
    EXPECT_EQ(scene.characters[0].characterType, kAdultFemale);
    EXPECT_EQ(scene.characters[1].characterType, kAdultMale);
    // -1 means that no skeleton is assigned yet; LoadSkeletons replaces it.
    EXPECT_EQ(scene.characters[0].skeletonIndex, -1);
    // A new scene starts with flags 0 to 6 already raised and the rest lowered, so that the first
    // reader takes in the whole initial state.
    for (int i = 0; i < kSceneChangeCount; ++i)
        EXPECT_EQ(scene.TakeChangeFlag(static_cast<SceneChange>(i)), i <= 6) << i;
    EXPECT_TRUE(scene.appearancePending);
}

TEST(SceneTest, LoadSkeletonsSetsTheLibraryAndReportsAMissingSkeleton) {
    GameDataTree tree;
    testing::addSceneGameData(tree);
    Scene scene;
    EXPECT_EQ(scene.LoadSkeletons(tree.dataFolder()), std::nullopt);
    EXPECT_TRUE(scene.skeletons[0].isLoaded());
    EXPECT_TRUE(scene.skeletons[1].isLoaded());
    EXPECT_EQ(scene.poseLibrary.poseCount(), 2);
    EXPECT_EQ(scene.characters[1].skeletonIndex, 0);

    GameDataTree empty;
    Scene failing;
    // A folder without game data gives an error text instead of nullopt, and the pose library
    // stays empty.
    EXPECT_TRUE(failing.LoadSkeletons(empty.dataFolder()).has_value());
    EXPECT_EQ(failing.poseLibrary.poseCount(), 0);
    // The folder is remembered even though loading from it failed.
    EXPECT_EQ(failing.dataFolder, empty.dataFolder());
}

TEST(SceneTest, ViewpointAndSliderCodes) {
    Scene scene;
    clearFlags(scene);
    // A copy, not a reference, since it is compared after the call that might have changed the
    // settings.
    const auto before = scene.lights().settings;
    // Viewpoint 0 stands for "set by hand": choosing it stores the choice and asks for a refresh,
    // but moves no camera value and so raises no camera flag.
    EXPECT_FALSE(scene.chooseViewpoint(0).lightsCameraPage);
    EXPECT_EQ(scene.lights().viewpoint, 0);
    EXPECT_EQ(scene.lights().settings, before);
    EXPECT_TRUE(scene.TakeChangeFlag(SceneChange::Refresh));
    EXPECT_FALSE(scene.TakeChangeFlag(SceneChange::CameraSetting));

    // The answer about the lights and camera page depends on which setting is shown there. With
    // the camera shown, a preset changes visible values and the page has to be refilled.
    scene.showViewSetting(kCameraSetting);
    EXPECT_TRUE(scene.chooseViewpoint(5).lightsCameraPage);  // "Face left"
    EXPECT_EQ(scene.lights().settings[kCameraSetting].direction, 270);
    EXPECT_EQ(scene.lights().settings[kCameraSetting].elevation, 90);
    // The working copy must follow the stored setting, or the next slider edit would bring back
    // the old direction.
    EXPECT_EQ(scene.lights().working, scene.lights().settings[kCameraSetting]);
    EXPECT_TRUE(scene.TakeChangeFlag(SceneChange::CameraSetting));

    // Sliders on the camera make the viewpoint "set by hand"; on a light they leave it.
    ViewSetting working = scene.lights().working;
    working.zoom = 77;
    EXPECT_TRUE(scene.editViewSetting(working).lightsCameraPage);
    // A preset's name no longer fits once one of the camera's values was moved, so the viewpoint
    // falls back to 0.
    EXPECT_EQ(scene.lights().viewpoint, 0);
    EXPECT_EQ(scene.lights().settings[kCameraSetting].zoom, 77);
    // Puts a preset back first; from viewpoint 0 one could not see that the light edit below
    // leaves the viewpoint alone.
    scene.chooseViewpoint(3);
    EXPECT_TRUE(scene.showViewSetting(kLight2Setting).lightsCameraPage);
    working = scene.lights().working;
    working.flag = true;
    // The page already shows the values that were just edited, and the viewpoint did not change,
    // so there is nothing to refill.
    EXPECT_FALSE(scene.editViewSetting(working).lightsCameraPage);
    EXPECT_EQ(scene.lights().viewpoint, 3);
    EXPECT_TRUE(scene.lights().settings[kLight2Setting].flag);
    EXPECT_TRUE(scene.TakeChangeFlag(SceneChange::Light2Setting));

    // Reset restores the settings but keeps the viewpoint and the figures' colours.
    scene.characters[0].backgroundColour = 0x112233;
    EXPECT_TRUE(scene.resetViewSettings().lightsCameraPage);
    EXPECT_EQ(scene.lights().settings, defaultViewSettings());
    // The reset keeps the second light as the setting on show and reloads the working copy from
    // its default.
    EXPECT_EQ(scene.lights().working, scene.lights().settings[kLight2Setting]);
    EXPECT_EQ(scene.lights().viewpoint, 3);
    EXPECT_EQ(scene.characters[0].backgroundColour, 0x112233u);
}

TEST(SceneTest, ArrangementsShowPlaceAndChooseTheControlledFigure) {
    struct Case {
        Arrangement arrangement;
        bool sim1Hidden, sim2Hidden;
        int step1, step2;
        // Control moves only when the arrangement hides the controlled figure, so starting from
        // the second figure just kSim1Only gives 0.
        int currentAfter;  // starting from Sim2 controlled
    };
    const Case cases[] = {
        {kTwoNoOffset, false, false, 0, 0, 1}, {kTwoOffset, false, false, 1, -1, 1},
        {kSim1Only, false, true, 0, 0, 0},     {kSim2Only, true, false, 0, 0, 1},
        {kTwoFacing, false, false, 2, -2, 1},
    };
    for (const auto& c : cases) {
        Scene scene;
        // Both figures have to be shown before controlFigure(1) is accepted; a new scene shows
        // only the first.
        scene.setArrangement(kTwoOffset);
        EXPECT_TRUE(scene.controlFigure(1).characterPage);
        const ChangeResult result = scene.setArrangement(c.arrangement);
        EXPECT_TRUE(result.characterPage) << c.arrangement;
        EXPECT_EQ(scene.arrangement, c.arrangement);
        EXPECT_EQ(scene.characters[0].hidden, c.sim1Hidden) << c.arrangement;
        EXPECT_EQ(scene.characters[1].hidden, c.sim2Hidden) << c.arrangement;
        EXPECT_EQ(scene.characters[0].placementStep, c.step1) << c.arrangement;
        EXPECT_EQ(scene.characters[1].placementStep, c.step2) << c.arrangement;
        EXPECT_EQ(scene.currentCharacter, c.currentAfter) << c.arrangement;
        // A change of the controlled figure asks for a refill of the part lists.
        EXPECT_EQ(result.refillLists, c.currentAfter == 0) << c.arrangement;
    }
}

TEST(SceneTest, FigureChoiceFollowsTheArrangement) {
    Scene scene;
    EXPECT_TRUE(scene.setArrangement(kSim2Only).characterPage);
    EXPECT_TRUE(scene.characters[0].hidden);
    // Hiding the controlled figure passes control to the one still shown.
    EXPECT_EQ(scene.currentCharacter, 1);
    EXPECT_FALSE(scene.controlFigure(0).characterPage);  // ignored while one figure is shown
    EXPECT_EQ(scene.currentCharacter, 1);

    scene.setArrangement(kTwoNoOffset);
    // The arrangement change raises flags of its own, which would hide whether controlFigure
    // raised any.
    clearFlags(scene);
    ChangeResult result = scene.controlFigure(0);
    EXPECT_TRUE(result.characterPage);
    EXPECT_TRUE(result.refillLists);
    EXPECT_TRUE(result.raised.contains(SceneChange::KeyTimesChanged));
    EXPECT_TRUE(scene.TakeChangeFlag(SceneChange::KeyTimesChanged));
    // Choosing the figure already in control is a no-op: no page to refill and no flag.
    EXPECT_FALSE(scene.controlFigure(0).characterPage);  // no change
    EXPECT_FALSE(scene.TakeChangeFlag(SceneChange::KeyTimesChanged));
    // Figure numbers other than 0 and 1 are ignored and leave the current figure in place.
    EXPECT_FALSE(scene.controlFigure(2).characterPage);  // no such figure
    EXPECT_EQ(scene.currentCharacter, 0);

    // Same types: the lists still show the other figure's chosen names and texture filter,
    // and the keyframe times belong to the other figure.
    scene.characters[1].characterType = kAdultFemale;
    result = scene.controlFigure(1);
    EXPECT_TRUE(result.characterPage);
    EXPECT_TRUE(result.refillLists);
    EXPECT_TRUE(scene.TakeChangeFlag(SceneChange::KeyTimesChanged));
}

TEST(SceneTest, SwitchingFiguresSwapsTheirBackgroundColours) {
    Scene scene;
    scene.setArrangement(kTwoNoOffset);
    ViewSetting working = scene.lights().working;
    working.colour = 0x00102030;
    EXPECT_TRUE(scene.recolourViewSetting(working).lightsCameraPage);
    // Recolouring the background also stores the colour with the controlled figure, which is what
    // lets it come back after a switch.
    EXPECT_EQ(scene.characters[0].backgroundColour, 0x00102030u);
    scene.controlFigure(1);
    // The second figure was never given a colour, so its white default shows, both in the stored
    // setting and in the working copy.
    EXPECT_EQ(scene.lights().settings[0].colour, kWhite);
    EXPECT_EQ(scene.lights().working.colour, kWhite);
    scene.controlFigure(0);
    EXPECT_EQ(scene.lights().settings[0].colour, 0x00102030u);

    // The stored World colour reaches both figures, so switching keeps it.
    Scene restarted;
    restarted.SetWorldValue(WorldValue::BackgroundRed, 0x30);
    restarted.SetWorldValue(WorldValue::BackgroundGreen, 0x20);
    restarted.SetWorldValue(WorldValue::BackgroundBlue, 0x10);
    restarted.setArrangement(kTwoNoOffset);
    restarted.controlFigure(1);
    // The three components 0x30, 0x20 and 0x10 combine with red lowest into 0x00102030. The second
    // figure shows it too, although the first was controlled when the values were set.
    EXPECT_EQ(restarted.lights().settings[0].colour, 0x00102030u);
    EXPECT_EQ(restarted.characters[0].backgroundColour, 0x00102030u);
}

TEST(SceneTest, WorldValues) {
    Scene scene;
    // Ties the enumerator to its number, so inserting a value ahead of it would fail here.
    EXPECT_EQ(static_cast<int>(WorldValue::SelectedFrameFlag), 52);
    EXPECT_EQ(scene.GetWorldValue(WorldValue::SelectedFrameFlag), 0);
    // Numbers just outside the range at either end read as -1 and refuse to be set.
    EXPECT_EQ(scene.GetWorldValue(worldValue(kWorldValueCount)), -1);
    EXPECT_EQ(scene.GetWorldValue(worldValue(-1)), -1);
    EXPECT_FALSE(scene.SetWorldValue(worldValue(kWorldValueCount), 1));
    EXPECT_FALSE(scene.SetWorldValue(worldValue(-1), 1));

    using W = WorldValue;
    struct Case {
        WorldValue n;
        int value, expected;
    };
    // The cases share one scene and run in order, so a refused value leaves what an earlier case
    // stored: direction 361 reads back as the 300 set before it. The -5 accepted for the
    // background direction is also why the last loop allows values down to -5.
    const Case cases[] = {
        // Background direction: above 200 means "not set".
        {W::BackgroundDirection, 250, 180},
        {W::BackgroundDirection, -5, -5},
        {W::BackgroundFlag, 1, 0},  // the Background's flag never turns on
        {W::AmbientFlag, 1, 1},
        {W::AmbientFlag, 2, 0},          // any other accepted value turns it off
        {W::CameraDirection, 300, 300},  // Camera direction up to 360
        {W::CameraDirection, 361, 300},
        {W::Light1Direction, 330, 330},
        {W::SelectedFrameDirection, 250, 180},  // Selected Frame direction keeps the 200 rule
        {W::CameraElevation, 250, 60},          // Camera elevation keeps it too
        {W::Light1Red, 12, 12},
        {W::SelectedFrameBlue, 256, 255},  // not a byte: the colour stays
    };
    for (const auto& c : cases) {
        const int n = static_cast<int>(c.n);
        // True means only that the value's number exists. It is returned for refused values too,
        // such as 256 for a colour component.
        EXPECT_TRUE(scene.SetWorldValue(c.n, c.value)) << n;
        EXPECT_EQ(scene.GetWorldValue(c.n), c.expected) << n << " " << c.value;
    }
    // Components one by one give exactly the colour.
    scene.SetWorldValue(WorldValue::Light2Red, 1);
    scene.SetWorldValue(WorldValue::Light2Green, 2);
    scene.SetWorldValue(WorldValue::Light2Blue, 3);
    // Red 1, green 2 and blue 3 fill the bytes from the lowest up, which gives 0x00030201; setting
    // one component must leave the other two alone.
    EXPECT_EQ(scene.lights().settings[kLight2Setting].colour, 0x00030201u);
    // Background values reach the working copy.
    scene.SetWorldValue(WorldValue::BackgroundZoom, 33);
    EXPECT_EQ(scene.lights().working.zoom, 33);
    // Every value reads back.
    for (int n = 0; n < kWorldValueCount; ++n)
        EXPECT_GE(scene.GetWorldValue(worldValue(n)), -5) << n;
}

TEST(SceneTest, SpeedsFlagsAndMessages) {
    Scene scene;
    struct Case {
        int choice, step, skip;
    };
    // Speeds change either how many frames a step moves or how many updates are skipped between
    // steps. Unknown choices such as 9 and -1 play at normal speed, 1 and 0, yet speedChoice still
    // holds the number given.
    for (const Case c : {Case{0, 1, 0}, Case{1, 4, 0}, Case{2, 2, 0}, Case{3, 1, 1}, Case{4, 1, 3},
                         Case{5, 1, 10000}, Case{9, 1, 0}, Case{-1, 1, 0}}) {
        clearFlags(scene);
        scene.SetSpeed(c.choice);
        EXPECT_EQ(scene.speedChoice, c.choice);
        EXPECT_EQ(scene.stepPerFrame, c.step) << c.choice;
        EXPECT_EQ(scene.framesToSkip, c.skip) << c.choice;
        EXPECT_TRUE(scene.TakeChangeFlag(SceneChange::Refresh));
    }
    // Flag numbers outside the range answer false instead of touching memory beyond the flags.
    EXPECT_FALSE(scene.TakeChangeFlag(static_cast<SceneChange>(kSceneChangeCount)));
    EXPECT_FALSE(scene.TakeChangeFlag(static_cast<SceneChange>(-1)));

    scene.SetMessage("Load failed - please close program");
    EXPECT_EQ(scene.exchangeText, "Load failed - please close program");
    EXPECT_TRUE(scene.TakeChangeFlag(SceneChange::MessageChanged));
    // The second take finds nothing: the first one lowered the flag.
    EXPECT_FALSE(scene.TakeChangeFlag(SceneChange::MessageChanged));
    // nullopt clears the text, so the last message does not linger.
    scene.SetMessage(std::nullopt);
    EXPECT_EQ(scene.exchangeText, "");
}

TEST(SceneTest, BackdropAndCapturePathsAreKeptApart) {
    Scene scene;
    clearFlags(scene);
    EXPECT_TRUE(scene.addBackdropPicture("/pictures/sky.bmp").characterPage);
    EXPECT_TRUE(scene.TakeChangeFlag(SceneChange::BackdropChanged));
    EXPECT_FALSE(scene.requestCapture("/captures/shot.bmp", true).characterPage);
    EXPECT_TRUE(scene.TakeChangeFlag(SceneChange::CaptureHalf));
    EXPECT_FALSE(scene.requestCapture("/captures/full.bmp", false).characterPage);
    EXPECT_TRUE(scene.TakeChangeFlag(SceneChange::CaptureFull));
    // A message is text of its own and must not replace either of the two paths checked next.
    scene.SetMessage("Capturing");
    EXPECT_EQ(scene.backdropPath, "/pictures/sky.bmp");
    // A second request overwrites the first, so the path of the full-size capture is the one that
    // remains.
    EXPECT_EQ(scene.capturePath, "/captures/full.bmp");

    EXPECT_FALSE(scene.reportBackdrop(true).characterPage);
    EXPECT_TRUE(scene.TakeChangeFlag(SceneChange::BackdropResult));
    // A loaded picture switches the background's flag on, in the stored setting and in the working
    // copy; a failed load switches it off again.
    EXPECT_TRUE(scene.lights().backdropLoaded);
    EXPECT_TRUE(scene.lights().settings[0].flag);
    EXPECT_TRUE(scene.lights().working.flag);
    scene.reportBackdrop(false);
    EXPECT_FALSE(scene.lights().settings[0].flag);
}

TEST(SceneTest, FilterChangesAskForARefill) {
    Scene scene;
    // The lambdas hold the scene by reference and all act on the same one, so the changes add up
    // in the order listed.
    const std::pair<const char*, std::function<ChangeResult()>> changes[] = {
        {"filter", [&] { return scene.setTextureFilter(false); }},
        {"body shape", [&] { return scene.setBodyShape(BodyShape::Thin); }},
        {"skin tone", [&] { return scene.setSkinTone(SkinTone::Light); }},
        {"reload", [&] { return scene.reloadFileLists(); }},
    };
    for (const auto& [what, change] : changes) {
        const ChangeResult result = change();
        EXPECT_TRUE(result.characterPage) << what;
        EXPECT_TRUE(result.refillLists) << what;
        EXPECT_TRUE(result.viewRefresh()) << what;
    }
    // The filter was switched off by the first change; the body shape, skin tone and reload that
    // followed have not turned it on again.
    EXPECT_FALSE(scene.meshCatalog.filter().filterOn);
    EXPECT_TRUE(scene.TakeChangeFlag(SceneChange::Refresh));
}

// Gives each test its own game data folder and a scene loaded from it. The folder is declared
// before the scene and so is destroyed after it. If loading fails in SetUp, gtest skips the test
// body.
class SceneWithSkeletons : public ::testing::Test {
  protected:
    void SetUp() override {
        testing::addSceneGameData(tree);
        ASSERT_EQ(scene.LoadSkeletons(tree.dataFolder()), std::nullopt);
        // Both animations point at a skeleton that the scene itself owns, so they are valid only
        // as long as the scene is.
        for (auto& c : scene.characters)
            c.animation.setSkeleton(&scene.skeletons[0]);
    }
    GameDataTree tree;
    Scene scene;
};

TEST_F(SceneWithSkeletons, BackgroundFadesTowardTheSelectedFrameColour) {
    // Order matters: the background comes last, so it is the setting on show when the loop ends.
    for (const auto& [setting, colour] : {std::pair{kSelectedFrameSetting, 0x000000FFu},  // red
                                          std::pair{kBackgroundSetting, 0x00FF8000u}}) {
        scene.showViewSetting(setting);
        ViewSetting working = scene.lights().working;
        working.colour = colour;  // the background: blue 255, green 128
        scene.recolourViewSetting(working);
    }
    // Static: the background colour, turned into the device's order.
    EXPECT_EQ(scene.BackgroundColour(), 0x000080FFu);

    auto& animation = scene.characters[0].animation;
    animation.newAnimation(scene.poseLibrary, 0, -1, 10);
    // A pending edit at frame 0 with no ramps has its full weight of 1 there, so at time 0 the
    // background is entirely the selected frame's red, 0x00FF0000 in the device's order.
    animation.setEdit(3, Quaternion::identity(), 0, 0, 0);
    animation.setTime(0);
    EXPECT_EQ(animation.blendWeight(), 1.0f);
    EXPECT_EQ(scene.BackgroundColour(), 0x00FF0000u);
}

TEST_F(SceneWithSkeletons, FrameUpdateDrivesTheFiguresOrTheSequence) {
    // Four frames a step sets a figure that was advanced once (4) clearly apart from one that was
    // not (0).
    scene.SetSpeed(kSpeedTimes4);
    scene.setArrangement(kTwoNoOffset);
    auto& sim1 = scene.characters[0].animation;
    auto& sim2 = scene.characters[1].animation;
    sim1.newAnimation(scene.poseLibrary, 0, -1, 10);
    sim2.newAnimation(scene.poseLibrary, 0, -1, 10);

    // Running the Sim1 tree: Sim1 is the sequence's, Sim2 plays its own animation.
    scene.sequencer.Select(0);
    scene.sequencer.SetRunning(true);
    scene.AdvanceTime();
    EXPECT_EQ(sim1.time(), 0);
    EXPECT_EQ(sim2.time(), 4);

    // Both tree: neither figure plays its own animation.
    scene.sequencer.Select(2);
    // Only the selected tree changes while running stays on. The second figure now belongs to the
    // sequence too, so it halts at 4.
    scene.AdvanceTime();
    EXPECT_EQ(sim1.time(), 0);
    EXPECT_EQ(sim2.time(), 4);

    // Not running: each figure its own, four frames a step.
    scene.sequencer.Halt();
    scene.AdvanceTime();
    EXPECT_EQ(sim1.time(), 4);
    // Checks only that the time moved; the exact frame would depend on where the animation wraps
    // round.
    EXPECT_NE(sim2.time(), 4);
}

// Runs the selected tree of one Action that plays the figures' own animations ("<Edit>"), enters
// it with a first frame update (when the tree's figure is shown), then puts Sim1's animation at
// frame 0 and Sim2's at frame 8.
// Keys carry their frame number as the root's x, so a pose tells which animation made it.
void runEditActionAndPlaceTheAnimations(Scene& scene, int tree) {
    // Different lengths, 40 and 30 frames, keep the two animations from being mistaken for one
    // another.
    fixture::makeKeyed(scene.characters[0].animation, {0, 40}, false);
    fixture::makeKeyed(scene.characters[1].animation, {0, 30}, false);
    Sequencer& s = scene.sequencer;
    s.Select(tree);
    const int action = s.AddChild(1)->id;
    s.ChangeKind(action, static_cast<int>(CommandKind::Action));
    // Both halves of the action are set to -1, so in the Both tree each figure plays its own
    // animation.
    s.SetAction(action, -1, std::nullopt, -1, std::nullopt);
    ASSERT_EQ(s.Run(scene.sequencerHost()), std::nullopt);
    scene.AdvanceTime();
    scene.Draw(nullptr);
    // The times are set after the action was entered, so entering it cannot reset them. One more
    // update then gives 1 and 9 for animations that move, 0 and 8 for those that stand still.
    scene.characters[0].animation.setTime(0);
    scene.characters[1].animation.setTime(8);
}

TEST_F(SceneWithSkeletons, FrameUpdateOfTheSim2AndBothTrees) {
    struct Case {
        const char* what;
        int tree;
        Arrangement arrangement;
        int sim1Time, sim2Time;  // after one more frame update
        float sim1X, sim2X;      // root x of the poses drawn
    };
    const Case cases[] = {
        // Sim1 plays its own animation; Sim2 is the sequence's.
        {"Sim2 tree, both shown", 1, kTwoNoOffset, 1, 9, 1.0f, 9.0f},
        // A hidden Sim2 stands still, its pose untouched.
        {"Sim2 tree, Sim2 hidden", 1, kSim1Only, 1, 8, 1.0f, -1.0f},
        // The Both tree drives Sim2 whether it is shown or not.
        {"Both tree, Sim2 hidden", 2, kSim1Only, 1, 9, 1.0f, 9.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A local scene hides the fixture's, so each case starts fresh; the game data folder is
        // still shared with the fixture.
        Scene scene;
        ASSERT_EQ(scene.LoadSkeletons(tree.dataFolder()), std::nullopt);
        scene.setArrangement(c.arrangement);
        runEditActionAndPlaceTheAnimations(scene, c.tree);
        // -1 is a marker that no frame of these animations produces. If it is still there after
        // the update, nothing wrote to that pose.
        scene.characters[0].pose.root.x = -1.0f;
        scene.characters[1].pose.root.x = -1.0f;

        scene.AdvanceTime();
        scene.Draw(nullptr);
        EXPECT_EQ(scene.characters[0].animation.time(), c.sim1Time);
        EXPECT_EQ(scene.characters[1].animation.time(), c.sim2Time);
        EXPECT_FLOAT_EQ(scene.characters[0].pose.root.x, c.sim1X);
        EXPECT_FLOAT_EQ(scene.characters[1].pose.root.x, c.sim2X);
    }
}

TEST_F(SceneWithSkeletons, EqualLengthAnimationsRestartTogether) {
    scene.setArrangement(kTwoNoOffset);
    auto& a = scene.characters[0].animation;
    auto& b = scene.characters[1].animation;
    a.newAnimation(scene.poseLibrary, 0, -1, 10);
    b.newAnimation(scene.poseLibrary, 0, -1, 10);
    ASSERT_EQ(a.totalFrames(), b.totalFrames());
    // Two loops of equal length that start three frames apart would stay three frames apart for
    // ever if each simply wrapped by itself.
    b.setTime(3);
    bool together = false;
    // Three full lengths give the scene enough wraps to bring both figures to frame 0 in the same
    // update.
    for (int i = 0; i < 3 * a.totalFrames(); ++i) {
        scene.AdvanceTime();
        together = together || (a.time() == 0 && b.time() == 0);
    }
    EXPECT_TRUE(together);
    EXPECT_EQ(scene.AnimationLength(true), a.totalFrames());
    EXPECT_EQ(&scene.CharacterAnimation(false), &b);
    scene.characters[0].animation.reset(1);
    // After the reset the animation has no length to report, and -1 says so.
    EXPECT_EQ(scene.AnimationLength(true), -1);
}

TEST_F(SceneWithSkeletons, FrameUpdateDrawsShownFiguresOnly) {
    test::RecordingDevice device;
    scene.Draw(&device);  // nothing loaded: nothing drawn, nothing crashes
    EXPECT_TRUE(device.draws().empty());
}

TEST_F(SceneWithSkeletons, RepaintsBetweenTicksDrawTheSamePose) {
    // A body on Sim1 and an animation whose root moves one unit along x per frame.
    test::MeshFile file = test::smallMeshFile();
    file.bones = {"root", "pelvis", "spine1"};
    test::writeFile(tree.dataFolder() / "body.skn", file.skn());
    Mesh& body = scene.characters[0].parts[kBodySlot].edit();
    ASSERT_EQ(body.load(tree.dataFolder() / "body.skn", scene.skeletons[0]), std::nullopt);
    // Copied before any drawing, for the check further down that posing leaves the loaded vertices
    // alone.
    const std::vector<RenderVertex> asLoaded = body.renderVertices;
    fixture::makePerFrame(scene.characters[0].animation, 20);

    test::RecordingDevice device;
    scene.AdvanceTime();
    scene.Draw(&device);
    ASSERT_EQ(device.draws().size(), 1u);
    // A copy is needed because the recorded calls are cleared later, while these vertices serve
    // for comparison to the end of the test.
    const std::vector<RenderVertex> ticked = device.draws()[0]->vertices;
    for (int repaint = 0; repaint < 10; ++repaint)
        scene.Draw(&device);
    const auto draws = device.draws();
    // One draw from the tick and ten from the repaints, each of them a single mesh.
    ASSERT_EQ(draws.size(), 11u);
    for (const auto* drawn : draws)
        EXPECT_EQ(drawn->vertices, ticked);
    // Only AdvanceTime moves the animation, so after one tick and eleven draws the time is still
    // 1.
    EXPECT_EQ(scene.characters[0].animation.time(), 1);
    // The loaded mesh stays as read; the posed vertices live in the figure's draw buffer.
    EXPECT_EQ(body.renderVertices, asLoaded);

    scene.AdvanceTime();
    // Empties the recording, so draws()[0] below is the first draw after the second tick.
    device.calls.clear();
    scene.Draw(&device);
    ASSERT_EQ(device.draws().size(), 1u);
    const std::vector<RenderVertex> next = device.draws()[0]->vertices;
    ASSERT_FALSE(next.empty());
    // The root moves one unit per frame and exactly one frame has passed, so the first vertex
    // moves by 1 along x.
    EXPECT_FLOAT_EQ(next[0].x, ticked[0].x + 1.0f);
}

TEST_F(SceneWithSkeletons, RestoringAnimationContentKeepsPlaybackGoing) {
    auto& animation = scene.characters[0].animation;
    fixture::makePerFrame(animation, 20);
    for (int i = 0; i < 5; ++i)
        scene.AdvanceTime();
    ASSERT_EQ(animation.time(), 5);
    // A snapshot taken while an edit is pending.
    animation.setEdit(kRootChannel, Quaternion{0.0f, 3.0f, 0.0f, 0.0f}, 5, 0, 0);
    const AnimationContent snapshot = animation.content();
    // The edit is dropped from the animation but was pending when the snapshot was taken, which
    // sets up the check that restoring does not bring it back.
    animation.clearEdit();

    // The content changes while it plays.
    animation.poses().get(7)->root.x = 100.0f;
    animation.names().add("changed");
    animation.setSaved(false);
    scene.AdvanceTime();
    ASSERT_EQ(animation.time(), 6);

    animation.restoreContent(snapshot);
    EXPECT_EQ(animation.time(), 6);  // not rewound
    // The saved state belongs to the content: it was true in the snapshot, and restoring undoes
    // the false set above.
    EXPECT_TRUE(animation.saved());
    EXPECT_EQ(animation.names().count(), snapshot.names.count());
    EXPECT_EQ(animation.editChannel(), kNoChannel);  // the edit does not come back
    scene.AdvanceTime();
    EXPECT_EQ(animation.time(), 7);
    // In this animation a frame's root x equals its number, so 7 proves that the changed value 100
    // was replaced.
    EXPECT_EQ(scene.characters[0].pose.root.x, 7.0f);  // the restored frame plays
}

TEST(AdjustJointTest, StepSizesAndTranslations) {
    EXPECT_FLOAT_EQ(jointStepSize(0), 3.6f);
    EXPECT_FLOAT_EQ(jointStepSize(1), 1.2f);
    EXPECT_FLOAT_EQ(jointStepSize(2), 0.2f);
    // A resolution outside the three known ones gets the finest step.
    EXPECT_FLOAT_EQ(jointStepSize(7), 0.2f);

    Character c;
    c.selectedJoint = 0;  // root: translation, no reordering (code 0)
    AdjustJoint(c, 0, 100, 0, 0, false);
    EXPECT_EQ(c.animation.editChannel(), kRootChannel);
    // Sliders run from 0 to 100 with 50 in the middle. At 100 the offset is 50 * 3.6 = 180, which
    // moves the root by 180 / 90 = 2 along x; along y the same offset gives 180 / 180 = 1.
    EXPECT_FLOAT_EQ(c.animation.editDelta().x, 2.0f);
    EXPECT_FLOAT_EQ(c.animation.editDelta().y, 0.0f);
    // Moving the first slider back to the middle cancels its part. The edit is worked out afresh
    // from all three positions and does not add up over calls.
    AdjustJoint(c, 0, 50, 0, 0, false);
    AdjustJoint(c, 1, 100, 0, 0, false);
    EXPECT_FLOAT_EQ(c.animation.editDelta().x, 0.0f);
    EXPECT_FLOAT_EQ(c.animation.editDelta().y, 1.0f);
    EXPECT_EQ(c.sliderPositions[1], 100);

    // Without a slider the call only puts all three back to 50.
    AdjustJoint(c);
    EXPECT_EQ(c.sliderPositions, (std::array<std::int32_t, 3>{50, 50, 50}));
    AdjustJoint(c, 3, 100, 0, 0, false);  // no fourth slider
    EXPECT_EQ(c.sliderPositions, (std::array<std::int32_t, 3>{50, 50, 50}));
}

TEST(AdjustJointTest, RotationsFollowTheAxisOrder) {
    // Entry 2 (first bone) uses code 4: slider 1 drives the second angle (about y).
    Character c;
    // Entries 0 and 1 are the root and the pelvis, so the bones begin at entry 2 and a bone's
    // channel is its entry minus 2.
    c.selectedJoint = 2;
    AdjustJoint(c, 0, 75, 2, 0, false);  // +5 degrees
    // A quaternion holds the cosine and sine of half the angle. The slider gives (75 - 50) * 0.2 =
    // 5 degrees, hence 2.5 here, in radians.
    const float half = 5.0f * 3.1415927f / 180.0f / 2.0f;
    EXPECT_EQ(c.animation.editChannel(), 0);
    EXPECT_NEAR(c.animation.editDelta().w, std::cos(half), 1e-5);
    EXPECT_NEAR(c.animation.editDelta().y, std::sin(half), 1e-5);
    EXPECT_NEAR(c.animation.editDelta().x, 0.0f, 1e-5);

    AdjustJoint(c, 0, 75, 2, 0, true);  // old order: about x
    EXPECT_NEAR(c.animation.editDelta().x, std::sin(half), 1e-5);
    EXPECT_NEAR(c.animation.editDelta().y, 0.0f, 1e-5);

    // Course at 0 is -180 degrees: a half turn either way.
    AdjustJoint(c, 0, 0, 0, 0, true);
    // The sign is dropped because a quaternion and its negative are the same rotation.
    EXPECT_NEAR(std::fabs(c.animation.editDelta().x), 1.0f, 1e-5);

    // Expected code for each of the 32 joint entries. Those used elsewhere in these tests are
    // entry 1 with code 3, entry 2 with code 4 and entry 3 with code 2.
    const int codes[] = {0, 3, 4, 2, 0, 0, 0, 1, 0, 0, 0, 0, 0, 1, 0, 0,
                         0, 0, 0, 0, 0, 0, 4, 0, 0, 0, 0, 4, 0, 0, 0, 0};
    for (int i = 0; i < 32; ++i)
        EXPECT_EQ(axisOrderCode(i), codes[i]) << i;
    float p1, p2, p3;
    reorderAngles(1, 1, 2, 3, p1, p2, p3);
    // Code 1 hands out the second, third and first angle in that order, so 1, 2, 3 arrive as 2, 3,
    // 1.
    EXPECT_EQ((std::array<float, 3>{p1, p2, p3}), (std::array<float, 3>{2, 3, 1}));
    reorderAngles(5, 1, 2, 3, p1, p2, p3);
    EXPECT_EQ((std::array<float, 3>{p1, p2, p3}), (std::array<float, 3>{1, 3, 2}));
}

TEST(AdjustJointTest, EveryReorderCodePlacesTheSlidersAngles) {
    struct Case {
        int code;
        std::array<float, 3> angles;  // from sliders 1, 2, 3 holding 1, 2, 3
    };
    // Codes 0 to 5 cover all six orders of three angles. The last case shows that an unknown code,
    // 9, leaves them as they are.
    const Case cases[] = {{0, {1, 2, 3}}, {1, {2, 3, 1}}, {2, {3, 1, 2}}, {3, {3, 2, 1}},
                          {4, {2, 1, 3}}, {5, {1, 3, 2}}, {9, {1, 2, 3}}};
    for (const Case& c : cases) {
        float p1 = 0, p2 = 0, p3 = 0;
        reorderAngles(c.code, 1, 2, 3, p1, p2, p3);
        EXPECT_EQ((std::array<float, 3>{p1, p2, p3}), c.angles) << "code " << c.code;
    }
}

TEST(AdjustJointTest, ThreeSlidersOffCentreTurnAboutXThenYThenZ) {
    using test::axisAngle;
    // About x by p1, then about y by p2, then about z by p3: z * y * x as quaternions.
    auto expected = [](float p1, float p2, float p3) {
        // In a quaternion product the rightmost factor acts first, so the turn about x has to
        // stand last in the expression.
        return multiply(axisAngle(0, 0, 1, p3),
                        multiply(axisAngle(0, 1, 0, p2), axisAngle(1, 0, 0, p1)));
    };
    const std::array<std::array<float, 3>, 4> angles{{
        {30.0f, 50.0f, 70.0f},
        {-40.0f, 25.0f, -110.0f},
        {170.0f, -160.0f, 90.0f},
        {200.0f, -190.0f, 10.0f},  // past a half turn: the same rotations as -160, 170, 10
    }};
    for (const auto& a : angles) {
        SCOPED_TRACE(::testing::Message() << a[0] << " " << a[1] << " " << a[2]);
        // Compares rotations, not components, since the angles beyond a half turn may yield the
        // quaternion with opposite sign.
        EXPECT_SAME_ROTATION(jointDelta(5, a[0], a[1], a[2]), expected(a[0], a[1], a[2]), 2e-5f);
    }

    // Through the sliders: entry 3 uses code 2, so sliders 1, 2, 3 give the second, third and
    // first angle. "Course" makes 10 units 36 degrees.
    Character c;
    c.selectedJoint = 3;
    AdjustJoint(c, 0, 60, 0, 0, false);  // a1 = 36
    AdjustJoint(c, 1, 35, 0, 0, false);  // a2 = -54
    AdjustJoint(c, 2, 75, 0, 0, false);  // a3 = 90
    EXPECT_EQ(c.animation.editChannel(), 1);
    // Code 2 puts the third slider first: p1 = 90, p2 = 36 and p3 = -54.
    EXPECT_SAME_ROTATION(c.animation.editDelta(), expected(90.0f, 36.0f, -54.0f), 2e-5f);
    // The old order keeps the sliders' own order.
    AdjustJoint(c, 2, 75, 0, 0, true);
    EXPECT_SAME_ROTATION(c.animation.editDelta(), expected(36.0f, -54.0f, 90.0f), 2e-5f);

    // The pelvis (code 3) moves by (p1 / 90, p2 / 180, p3 / 90) with p1 = a3 and p3 = a1.
    Character pelvis;
    pelvis.selectedJoint = 1;
    AdjustJoint(pelvis, 0, 60, 0, 0, false);
    AdjustJoint(pelvis, 1, 35, 0, 0, false);
    AdjustJoint(pelvis, 2, 75, 0, 0, false);
    EXPECT_EQ(pelvis.animation.editChannel(), kPelvisChannel);
    // The values come to 90 / 90 = 1, -54 / 180 = -0.3 and 36 / 90 = 0.4, and each has a different
    // size, so swapped axes would show.
    EXPECT_NEAR(pelvis.animation.editDelta().x, 90.0f / 90.0f, 1e-5);
    EXPECT_NEAR(pelvis.animation.editDelta().y, -54.0f / 180.0f, 1e-5);
    EXPECT_NEAR(pelvis.animation.editDelta().z, 36.0f / 90.0f, 1e-5);
}

TEST(AdjustJointTest, PerFrameEditsUsePreEditPost) {
    Character c;
    c.animation.setMode(AnimationMode::PerFrame);
    c.animation.setForwardFrames(100);
    c.editSpread = {50, 50, 20};
    c.selectedJoint = 5;
    // The time argument 7 has no effect in this mode; the edit frame comes from the spread.
    AdjustJoint(c, 2, 60, 1, 7, false);
    // A spread of 50, 50, 20 over 100 frames puts the edit at frame 50. The ramp in is half of the
    // 50 frames before it, 25, and the ramp out a fifth of the 50 after it, 10.
    EXPECT_EQ(c.animation.editFrame(), 50);
    EXPECT_EQ(c.animation.rampIn(), 25);
    EXPECT_EQ(c.animation.rampOut(), 10);

    // Keyframed and static: the edit lands on the given time without ramps.
    Character k;
    AdjustJoint(k, 2, 60, 1, 7, false);
    EXPECT_EQ(k.animation.editFrame(), 7);
    EXPECT_EQ(k.animation.rampIn(), 0);
}

TEST(AdjustJointTest, SceneCodesCommitBeforeChangingJoint) {
    Scene scene;
    scene.chooseJoint(10);
    scene.moveJointSlider(JointAxis::First, 80);
    // Entry 10 is a bone, so its channel is 10 - 2 = 8.
    EXPECT_EQ(scene.characters[0].animation.editChannel(), 8);
    EXPECT_EQ(scene.characters[0].sliderPositions[0], 80);
    EXPECT_TRUE(scene.chooseJoint(11).characterPage);
    // The slider position belonged to the previous joint. It returns to the middle so that the new
    // joint does not start with an offset.
    EXPECT_EQ(scene.characters[0].sliderPositions[0], 50);
    EXPECT_EQ(scene.characters[0].selectedJoint, 11);
    scene.setEditSpread(SpreadPart::Edit, 30);
    EXPECT_EQ(scene.characters[0].editSpread[1], 30);
    scene.setEditTime(12);
    EXPECT_EQ(scene.animationTime, 12);
    EXPECT_TRUE(scene.setStepSize(StepSize::Fine).characterPage);
    // Fine is resolution 2, the 0.2 degree step.
    EXPECT_EQ(scene.sliderResolution, 2);
}

TEST(SceneOperationsTest, AMissingActionFallsBackToTheFiguresOwnAnimation) {
    Scene scene;
    Sequencer& s = scene.sequencer;
    const int action = s.AddChild(1)->id;
    s.SetAction(action, 4, "walk", 6, "run");
    const int wait = s.AddChild(1)->id;
    s.ChangeKind(wait, static_cast<int>(CommandKind::Wait));

    // The flag picks the half of the action: false the second, true the first. Each call sets just
    // that half to -1 and leaves the other alone.
    EXPECT_TRUE(scene.forgetMissingAction(action, false));
    EXPECT_EQ(s.FindNode(action)->low, 4);
    EXPECT_EQ(s.FindNode(action)->high, -1);
    EXPECT_TRUE(scene.forgetMissingAction(action, true));
    EXPECT_EQ(s.FindNode(action)->low, -1);
    EXPECT_EQ(s.FindNode(action)->label, "walk:run");  // the label stays as it was
    // The name outlives its index, so it is still known which action was asked for.
    EXPECT_EQ(s.FindNode(action)->actionName1, "walk");

    // A Wait node and an id that does not exist are both refused, and the Wait keeps its values.
    EXPECT_FALSE(scene.forgetMissingAction(wait, true));
    EXPECT_FALSE(scene.forgetMissingAction(999, true));
    EXPECT_EQ(s.FindNode(wait)->low, 0);
}

}  // namespace
}  // namespace kinemor
