/*
 * Drives a SceneView through ViewHarness and checks what it does to a recording device, a scripted
 * host, a scene and a clock under the test's control. A test starts the device, often runs through
 * the loading frames with load(), changes the scene and then ticks; the view picks the change up
 * on a tick and the device logs the calls it gets. That log keeps growing, so several tests clear
 * it just before the tick they look at. The assertions cover starting and restarting the device,
 * which ticks draw, the camera and lights, and the order and content of a frame.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "support/KeyframeFixture.h"
#include "view/FrameStatistics.h"
#include "view/ViewHarness.h"

namespace kinemor::test {
namespace {

using ::kinemor::testing::ScriptedPrompts;

// Changes one lights and camera setting as its page does: selects it, edits the working copy.
template <typename Edit>
void change(Scene& scene, int setting, Edit edit) {
    // The edit call names no setting, so the right one has to be shown first. The edit works on a
    // copy, and the scene learns of it through editViewSetting; the view takes it up on a later
    // tick.
    scene.showViewSetting(setting);
    ViewSetting working = scene.lights().settings[static_cast<std::size_t>(setting)];
    edit(working);
    scene.editViewSetting(working);
}

// --- device start --------------------------------------------------------------------------

TEST(SceneViewStart, NewDeviceGetsDefaultStatesAndTheSceneItsDevice) {
    ViewHarness h;
    h.start();
    ASSERT_TRUE(h.view.initialized());
    RecordingDevice& d = h.device();
    EXPECT_EQ(d.defaultStatesSet, 1);
    EXPECT_EQ(d.ambient, 0xFFFFFFFFu);
    for (int light = 0; light < 3; ++light) {
        EXPECT_FALSE(d.lightEnabled(light));
        EXPECT_EQ(d.light(light), DirectionalLight{});
    }
    EXPECT_EQ(d.projection, SceneView::projection(640, 480));
    EXPECT_EQ(h.scene.device(), &d);
    EXPECT_TRUE(h.prompts.shown.empty());
}

TEST(SceneViewStart, ProjectionComesFromTheTargetAndNeverFromAnEmptyOne) {
    const Matrix4x4 p = SceneView::projection(800, 600);
    // The half angle is 0.2 radians upwards, and the width is scaled by 600 / 800 = 0.75 so that
    // figures keep their shape. Depth runs from 10 to 2000: with these terms z = 10 gives 0, and z
    // = 2000 gives 2000 over a w of 2000, that is 1.
    EXPECT_NEAR(p(1, 1), 1.0f / std::tan(0.2f), 1e-5f);
    EXPECT_NEAR(p(0, 0), 0.75f / std::tan(0.2f), 1e-5f);
    EXPECT_FLOAT_EQ(p(2, 2), 2000.0f / 1990.0f);
    EXPECT_FLOAT_EQ(p(2, 3), 1.0f);
    EXPECT_FLOAT_EQ(p(3, 2), -10.0f * 2000.0f / 1990.0f);
    EXPECT_FLOAT_EQ(p(3, 3), 0.0f);
    // A window with no height still gives a usable projection (a 32 x 32 target at least).
    EXPECT_EQ(SceneView::projection(0, 0), SceneView::projection(32, 32));
}

TEST(SceneViewStart, FailuresAndTheSoftwareRetry) {
    struct Case {
        const char* what;
        bool hardware;
        std::deque<Message> answers;
        bool initialized;
        std::vector<bool> requests;
        std::vector<ScriptedPrompts::Shown> shown;
    };
    const Message createFails = "Couldn't create the D3DDevice";
    // requests has an entry for each attempt: false for the first, true for the retry in software.
    // The retry happens only if hardware was in use, and the prompt appears only when no attempt
    // is left, with the message of the last one.
    const std::vector<Case> cases = {
        {"hardware fails, software starts quietly", true, {createFails}, true, {false, true}, {}},
        {"software device fails: no retry",
         false,
         {createFails},
         false,
         {false},
         {{"Couldn't create the D3DDevice", "Initialisation error", PromptIcon::Warning}}},
        {"both fail",
         true,
         {createFails, "Error: Couldn't create a ZBuffer surface"},
         false,
         {false, true},
         {{"Error: Couldn't create a ZBuffer surface", "Initialisation error",
           PromptIcon::Warning}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ViewHarness h;
        h.host.hardware = c.hardware;
        h.host.createAnswers = c.answers;
        h.start();
        EXPECT_EQ(h.view.initialized(), c.initialized);
        EXPECT_EQ(h.host.requests, c.requests);
        EXPECT_EQ(h.prompts.shown, c.shown);
        EXPECT_EQ(h.view.wantsFrame(), c.initialized);
        EXPECT_FALSE(h.tick() && !c.initialized);
    }
}

TEST(SceneViewStart, NoUsableDeviceIsShownOnceWithTheErrorIcon) {
    ViewHarness h;
    h.host.chooseAnswer = "Could not find any compatible Direct3D\ndevices.";
    h.start();
    EXPECT_FALSE(h.view.initialized());
    // The search for a device fails before a creation is tried, so there is no software retry
    // either.
    EXPECT_EQ(h.host.created, 0);
    ASSERT_EQ(h.prompts.shown.size(), 1u);
    EXPECT_EQ(h.prompts.shown[0],
              (ScriptedPrompts::Shown{
                  "Could not find any compatible Direct3D\ndevices.\n\nThis sample will now exit.",
                  "Initialisation error", PromptIcon::Error}));
}

// --- ticks, speeds and the load countdown --------------------------------------------------

TEST(SceneViewTick, SpeedsRenderEveryFewTicks) {
    struct Case {
        int speed;
        int framesIn12Ticks;
    };
    // Half draws on every second tick and Quarter on every fourth, so 12 ticks give 6 and 3
    // frames. Times 4 draws no more often than Normal.
    for (const Case c : {Case{kSpeedNormal, 12}, Case{kSpeedTimes4, 12}, Case{kSpeedHalf, 6},
                         Case{kSpeedQuarter, 3}, Case{kSpeedSingleStep, 0}}) {
        SCOPED_TRACE(c.speed);
        ViewHarness h;
        h.start();
        h.load();
        h.scene.SetSpeed(c.speed);
        // A playing animation keeps the view drawing.
        fixture::makePerFrame(h.scene.characters[0].animation, 100);
        h.tick();  // takes the Refresh of SetSpeed
        EXPECT_EQ(h.countFrames(12), c.framesIn12Ticks);
    }
}

TEST(SceneViewTick, TicksCloserThan33MillisecondsRenderNothing) {
    ViewHarness h;
    h.start();
    // The test moves the clock and calls the view directly to get intervals of its own choosing.
    // The refused tick after 32 ms does not restart the interval, so 1 ms more completes the 33.
    h.clock.now += 33;
    EXPECT_TRUE(h.view.Tick());
    h.clock.now += 32;
    EXPECT_FALSE(h.view.Tick());
    h.clock.now += 1;
    EXPECT_TRUE(h.view.Tick());
}

TEST(SceneViewTick, FifteenLoadingFramesThenTheFigures) {
    ViewHarness h;
    h.scene.SetSpeed(kSpeedSingleStep);  // the countdown ends at every speed
    h.start();
    for (int frame = 1; frame <= SceneView::kLoadFrames; ++frame) {
        SCOPED_TRACE(frame);
        h.device().frameLog.clear();
        ASSERT_TRUE(h.tick());
        EXPECT_EQ(h.device().logged("text"),
                  std::vector<std::string>{"text 10 240 00000000 Loading Please wait"});
        // The fifteenth frame still shows the text, but the countdown is over when that tick
        // returns.
        EXPECT_EQ(h.view.loading(), frame < SceneView::kLoadFrames);
    }
    EXPECT_FALSE(h.scene.appearancePending || h.view.loading());
    // The sixteenth frame shows the figures; then Single step holds.
    EXPECT_TRUE(h.view.wantsFrame());
    EXPECT_TRUE(h.tick());
    EXPECT_FALSE(h.tick());
}

TEST(SceneViewTick, RefreshIsTakenBeforeTheSkipTest) {
    ViewHarness h;
    h.start();
    h.load();
    h.scene.SetSpeed(kSpeedSingleStep);
    h.tick();
    EXPECT_EQ(h.countFrames(20), 0);
    // A control change shows at the next tick, not after 10000 ticks.
    h.scene.setTurntable(Turntable::Stopped);
    // Single step alone would hold the view here; the change gets one frame and then the holding
    // goes on.
    EXPECT_TRUE(h.tick());
    EXPECT_EQ(h.countFrames(20), 0);
    h.view.Step();
    EXPECT_TRUE(h.tick());
}

TEST(SceneViewTick, AResizedTargetIsDrawnAtOnceAtEverySpeedWithoutMovingTheScene) {
    struct Case {
        int speed;
        int ticksToNextFrame;  // after the resize, until the speed's own next frame
    };
    // The frame for the speed change is tick 0 and the resize frame falls on tick 1. Quarter draws
    // next on tick 4, three later, and Half on tick 2, one later, just as if there had been no
    // resize. -1 stands for no further frame.
    for (const Case c : {Case{kSpeedSingleStep, -1}, Case{kSpeedQuarter, 3}, Case{kSpeedHalf, 1},
                         Case{kSpeedNormal, 1}}) {
        SCOPED_TRACE(c.speed);
        ViewHarness h;
        h.start();
        h.load();
        h.scene.SetSpeed(c.speed);
        h.scene.setTurntable(Turntable::Slow);  // the turntable turns
        fixture::makePerFrame(h.scene.characters[0].animation, 100);
        ASSERT_TRUE(h.tick());  // the change shows at once, then the speed's skipping starts
        const int time = h.scene.characters[0].animation.time();
        const int angle = h.view.turntableAngle();

        h.device().target = {800, 600, 32};
        h.view.TargetResized();
        h.device().frameLog.clear();
        ASSERT_TRUE(h.tick());
        EXPECT_EQ(h.device().logged("present").size(), 1u);
        // At Normal a frame was due on this tick anyway, so the scene is free to move.
        if (c.speed != kSpeedNormal) {
            // Only the new target is drawn: the figures and the turntable stay where they were.
            EXPECT_EQ(h.scene.characters[0].animation.time(), time);
            EXPECT_EQ(h.view.turntableAngle(), angle);
        }
        // The speed keeps its own rhythm afterwards.
        if (c.ticksToNextFrame < 0) {
            EXPECT_EQ(h.countFrames(20), 0);
        } else {
            // The ticks before the due one must stay empty, and the due one must draw; a resize
            // that restarted the skipping would make that frame come late.
            EXPECT_EQ(h.countFrames(c.ticksToNextFrame - 1), 0);
            EXPECT_TRUE(h.tick());
        }
    }
}

TEST(SceneViewTick, AStillSceneDrawsNothingUntilSomethingChanges) {
    ViewHarness h;
    h.start();
    h.load();
    h.tick();
    EXPECT_FALSE(h.view.wantsFrame());
    EXPECT_EQ(h.countFrames(10), 0);

    // The turntable is already still, so it is the call itself that asks for a frame.
    h.scene.setTurntable(Turntable::Stopped);  // a control changed
    EXPECT_TRUE(h.view.wantsFrame());
    EXPECT_TRUE(h.tick());
    EXPECT_FALSE(h.view.wantsFrame());

    h.view.RequestFrame();  // window exposed or resized
    EXPECT_TRUE(h.tick());
    EXPECT_FALSE(h.view.wantsFrame());

    h.scene.setTurntable(Turntable::Slow);
    h.tick();
    EXPECT_TRUE(h.view.wantsFrame());
    h.scene.setTurntable(Turntable::Stopped);
    h.tick();
    EXPECT_FALSE(h.view.wantsFrame());
    fixture::makePerFrame(h.scene.characters[0].animation, 10);
    EXPECT_TRUE(h.view.wantsFrame());
    // A hidden figure's animation is no reason to draw, even though it has 10 frames.
    h.scene.characters[0].hidden = true;
    EXPECT_FALSE(h.view.wantsFrame());
}

TEST(SceneViewTick, DisplayStatesSkipOrRestart) {
    ViewHarness h;
    h.start();
    h.load();
    // Both states skip the frame and keep the device. The request is made each time so that a
    // frame is wanted and the state alone can be what stops it.
    for (const DisplayState state : {DisplayState::Taken, DisplayState::Unavailable}) {
        h.device().display = state;
        h.view.RequestFrame();
        EXPECT_FALSE(h.tick());
    }
    // A mode change replaces the device: the same tick creates a second one, hands it to the scene
    // and starts the loading frames again, but reports no frame itself.
    h.device().display = DisplayState::ModeChanged;
    h.view.RequestFrame();
    EXPECT_FALSE(h.tick());
    EXPECT_EQ(h.host.created, 2);
    EXPECT_TRUE(h.view.loading());
    EXPECT_EQ(h.scene.device(), &h.device());
    EXPECT_TRUE(h.tick());
}

TEST(SceneViewTick, LostSurfacesAtPresentAreRestoredAndTheFrameCounts) {
    ViewHarness h;
    h.start();
    // The frame with lost surfaces counts as shown, so the countdown goes from 15 to 14. After a
    // failed present it stays at 14.
    h.device().presentResult = PresentResult::SurfacesLost;
    h.tick();
    EXPECT_EQ(h.device().restoreCount, 1);
    EXPECT_EQ(h.view.loadCountdown(), SceneView::kLoadFrames - 1);
    h.device().presentResult = PresentResult::Failed;
    h.tick();
    EXPECT_EQ(h.view.loadCountdown(), SceneView::kLoadFrames - 1);
}

// --- camera, lights, turntable -------------------------------------------------------------

TEST(SceneViewMove, CameraAmbientAndLightsFollowTheirChanges) {
    ViewHarness h;
    h.start();
    h.tick();
    // Settings keep red in the lowest byte, while the device takes it above green and blue:
    // 0x00302010 arrives as 0x102030, with 0x80 in the top byte.
    change(h.scene, kAmbientSetting, [](ViewSetting& s) { s.colour = 0x00302010; });
    change(h.scene, kLight1Setting, [](ViewSetting& s) {
        s.flag = true;
        s.direction = 180;
        s.elevation = 90;
        s.colour = 0x00FF8000;  // red 0, green 0x80, blue 0xFF
    });
    h.tick();
    RecordingDevice& d = h.device();
    EXPECT_EQ(d.ambient, 0x80102030u);
    EXPECT_TRUE(d.lightEnabled(0));
    EXPECT_FALSE(d.lightEnabled(1));
    const DirectionalLight light = d.light(0);
    EXPECT_NEAR(light.direction.x, 0.0f, 1e-6f);
    EXPECT_NEAR(light.direction.y, 0.0f, 1e-6f);
    EXPECT_NEAR(light.direction.z, 1.0f, 1e-6f);
    EXPECT_FLOAT_EQ(light.diffuse.r, 0.0f);
    EXPECT_NEAR(light.diffuse.g, 128.0f / 255.0f, 1e-6f);
    EXPECT_NEAR(light.diffuse.b, 1.0f, 1e-6f);
    // What the light had besides stays as the device defined it.
    EXPECT_EQ(light.specular, (ColourValue{1, 1, 1, 0}));

    // The default camera (direction 60, elevation 60, zoom 18, offset 40).
    Matrix4x4 camera;
    // Turned by -120 and then -30 degrees, moved by -2.8 and 18.82. The matrices are compared
    // exactly, so both the order of the steps and the arithmetic have to match the view's.
    rotate(camera, 0, 60 - 180, 0);
    rotate(camera, 60 - 90, 0, 0);
    translate(camera, 0, 60 * 0.12f - 10, 18 * 0.99f + 1);
    EXPECT_EQ(h.view.camera(), camera);
    EXPECT_EQ(d.view, camera);

    // Nothing changed: nothing is set again.
    d.frameLog.clear();
    h.tick();
    EXPECT_TRUE(d.logged("light").empty() && d.logged("ambient").empty() &&
                d.logged("enable").empty());

    change(h.scene, kLight1Setting, [](ViewSetting& s) { s.flag = false; });
    h.tick();
    EXPECT_FALSE(d.lightEnabled(0));
}

TEST(SceneViewMove, LightsAndAmbientComeBackOnARecreatedDevice) {
    ViewHarness h;
    h.start();
    h.tick();
    change(h.scene, kAmbientSetting, [](ViewSetting& s) { s.colour = 0x00404040; });
    change(h.scene, kLight2Setting, [](ViewSetting& s) {
        s.flag = true;
        s.colour = 0x000000FF;
    });
    h.tick();
    const DirectionalLight before = h.device().light(1);

    h.view.ContextLost();
    EXPECT_EQ(h.scene.device(), nullptr);
    h.view.StartDevice(false);
    // The new device starts from the defaults. The next tick must put the settings back although
    // the scene's lights have not changed since.
    EXPECT_EQ(h.device().ambient, 0xFFFFFFFFu);
    h.tick();
    EXPECT_EQ(h.device().ambient, 0x80404040u);
    EXPECT_TRUE(h.device().lightEnabled(1));
    EXPECT_EQ(h.device().light(1), before);
}

TEST(SceneViewMove, TurntableTurnsByWholeDegreesAndSnapsBack) {
    ViewHarness h;
    h.start();
    h.tick();
    const Matrix4x4 camera = h.view.camera();
    // Slow adds one degree a tick and Fast two: two slow ticks and a fast one give 2 + 2 = 4.
    h.scene.setTurntable(Turntable::Slow);
    h.tick();
    h.tick();
    EXPECT_EQ(h.view.turntableAngle(), 2);
    h.scene.setTurntable(Turntable::Fast);
    h.tick();
    EXPECT_EQ(h.view.turntableAngle(), 4);
    Matrix4x4 expected;
    // The turn comes before the camera, so the figures turn about the scene's upright axis rather
    // than the camera's.
    rotate(expected, 0, 4, 0);
    multiply(expected, camera);
    EXPECT_EQ(h.view.view(), expected);
    // A full turn comes back exactly: no drift scales the figures.
    h.countFrames(178);
    // 4 + 178 * 2 = 360 is taken back to 0.
    EXPECT_EQ(h.view.turntableAngle(), 0);
    h.scene.setTurntable(Turntable::Stopped);
    h.tick();
    EXPECT_EQ(h.view.view(), camera);
}

// --- background, texts and the backdrop ----------------------------------------------------

TEST(SceneViewDraw, FrameOrderClearColourAndTextColour) {
    ViewHarness h;
    h.start();
    h.load();
    h.scene.SetWorldValue(WorldValue::BackgroundRed, 0x10);
    h.scene.SetWorldValue(WorldValue::BackgroundGreen, 0x20);
    h.scene.SetWorldValue(WorldValue::BackgroundBlue, 0x30);
    h.scene.SetMessage("hello");
    h.tick();  // takes the message
    RecordingDevice& d = h.device();
    d.frameLog.clear();
    ASSERT_TRUE(h.tick());
    // The text colour is the background with each channel taken from 0xFF: 0x10, 0x20 and 0x30
    // give 0xEF, 0xDF and 0xCF. Text comes after the scene has ended and before the present.
    EXPECT_EQ(d.frameLog, (std::vector<std::string>{"view", "clear 00102030", "begin", "end",
                                                    "text 10 240 00efdfcf hello", "present"}));
}

TEST(SceneViewDraw, MessageLineAndLoadErrors) {
    ViewHarness h;
    h.start();
    h.load();
    h.scene.SetMessage(std::string(150, 'x'));
    h.tick();
    EXPECT_EQ(h.view.messageLine(), std::string(SceneView::kMessageLineLength, 'x'));
    h.scene.SetMessage(std::nullopt);
    h.tick();
    h.device().frameLog.clear();
    EXPECT_TRUE(h.tick());
    EXPECT_TRUE(h.device().logged("text").empty());
}

TEST(SceneViewDraw, StatisticsLineFormatAndStartValues) {
    struct Case {
        float fps;
        int free;
        const char* line;
    };
    // The rate fills at least seven places with two decimals; 1234.567 is rounded to 1234.57 and
    // fills them exactly.
    for (const Case c : {Case{30.0f, 5, "  30.00 fps [640x480x32]  Free 5ms"},
                         Case{0.0f, 0, "   0.00 fps [640x480x32]  Free 0ms"},
                         Case{1234.567f, 12, "1234.57 fps [640x480x32]  Free 12ms"}}) {
        EXPECT_EQ(statisticsLine(c.fps, RenderTargetDescription{640, 480, 32}, c.free), c.line);
    }

    // A clock that has run for days gives a first line about this view, not about the uptime.
    ViewHarness h;
    // 3,000,000,000 ms is nearly 35 days and above the signed 32-bit range. If the first interval
    // were counted from 0, the averages below would be far off.
    h.clock.now = 3'000'000'000u;
    h.view.setShowStats(true);
    h.start();
    h.load();
    fixture::makePerFrame(h.scene.characters[0].animation, 100);
    h.countFrames(40);
    EXPECT_NEAR(h.view.statistics().framesPerSecond(), 1000.0f / 33.0f, 0.5f);
    EXPECT_LT(h.view.statistics().averageFree(), 34);
    h.device().frameLog.clear();
    h.tick();
    ASSERT_EQ(h.device().logged("text 0 0 ").size(), 1u);
    // 18 characters are skipped: 9 for the word and the two zeros with their spaces, 8 for the
    // colour and one more space.
    EXPECT_EQ(h.device().logged("text 0 0 ")[0].substr(18), "  30.30 fps [640x480x32]  Free 33ms");
}

TEST(SceneViewDraw, BackdropOnlyWhileUsePictureIsOn) {
    ViewHarness h;
    h.start();
    // The picture has to be known to the recording device before the tick that loads it.
    h.device().backdropPictures["/pics/sky.bmp"] = {64, 32};
    h.scene.addBackdropPicture("/pics/sky.bmp");
    h.tick();
    // Loaded, and the page learns of it; but nothing is drawn while loading.
    EXPECT_TRUE(h.view.hasBackdrop());
    EXPECT_TRUE(h.scene.lights().settings[kBackgroundSetting].flag);
    EXPECT_TRUE(h.scene.TakeChangeFlag(SceneChange::BackdropResult));
    h.device().frameLog.clear();
    h.load();
    EXPECT_EQ(h.device().logged("backdrop").size(), 1u);  // the sixteenth frame
    h.device().frameLog.clear();
    change(h.scene, kBackgroundSetting, [](ViewSetting& s) { s.flag = false; });
    h.tick();
    EXPECT_TRUE(h.device().logged("backdrop").empty());
    EXPECT_EQ(h.device().logged("clear").size(), 1u);

    // A new device reloads the picture after its countdown.
    h.view.ContextLost();
    h.view.StartDevice(false);
    // The list belongs to the device, so the new one needs its own entry, made before the
    // countdown ends.
    h.device().backdropPictures["/pics/sky.bmp"] = {64, 32};
    h.load();
    EXPECT_TRUE(h.view.hasBackdrop());
    EXPECT_EQ(h.device().logged("load backdrop").size(), 1u);
}

TEST(SceneViewDraw, ABackdropThatDoesNotLoadIsReported) {
    ViewHarness h;
    h.start();
    h.scene.addBackdropPicture("/pics/broken.bmp");
    // The device does not list this picture, so loading fails. The path is dropped as well as the
    // picture, and the prompt carries it as its heading.
    h.tick();
    EXPECT_FALSE(h.view.hasBackdrop());
    EXPECT_TRUE(h.view.backdropPath().empty());
    EXPECT_FALSE(h.scene.lights().backdropLoaded);
    EXPECT_EQ(h.prompts.shown,
              (std::vector<ScriptedPrompts::Shown>{
                  {"Failed to load backdrop", "/pics/broken.bmp", PromptIcon::Warning}}));
}

TEST(SceneViewDraw, InitFailureNeverDrawsFigures) {
    ViewHarness h;
    // Set before start(), so that the first tick ends the countdown at once instead of counting
    // down from 15.
    h.view.setInitFailed(true);
    h.start();
    h.tick();
    EXPECT_FALSE(h.view.loading());
    EXPECT_EQ(h.view.loadCountdown(), 0);
    // Messages are still drawn in this state, so the failure can be told to the user.
    h.scene.SetMessage("Load failed - please close program");
    h.tick();
    h.device().frameLog.clear();
    h.tick();
    EXPECT_EQ(h.device().logged("text"),
              std::vector<std::string>{"text 10 240 00000000 Load failed - please close program"});
}

}  // namespace
}  // namespace kinemor::test
