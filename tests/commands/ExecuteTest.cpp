/*
 * Runs commands through execute, or asks touches and stepName about them, and checks the scene,
 * the CommandResult and the prompts shown. The result tells the panel what to redraw, while change
 * flags raised in the scene wait for the view to take them. Taking a flag lowers it, so a test
 * clears the flags after its setup and before the command it examines. ScriptedPrompts stands in
 * for the dialogs: answers are queued before a command runs and messages are read back afterwards.
 */
#include "commands/Execute.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "commands/MenuFixture.h"
#include "commands/StepNames.h"
#include "scene/Scene.h"
#include "support/GameDataTreeFixture.h"
#include "support/KeyframeFixture.h"
#include "support/ScratchFolder.h"
#include "support/ScriptedPrompts.h"

namespace kinemor {
namespace {

using testing::ScratchFolder;
using testing::ScriptedPrompts;

void clearFlags(Scene& scene) {
    // Relies on the SceneChange values running from 0 to kSceneChangeCount - 1; a value outside
    // that range would stay raised.
    for (int i = 0; i < kSceneChangeCount; ++i)
        scene.TakeChangeFlag(static_cast<SceneChange>(i));
}

TEST(ExecuteTest, PanelCodesReachTheScene) {
    // check gets both the scene and the result, since one can change without the other: a joint
    // slider alters the figure but asks for no redraw of its page.
    struct Case {
        const char* what;
        std::vector<Command> before;  // run first, results ignored
        Command command;
        std::function<void(const Scene&, const CommandResult&)> check;
    };
    const Case cases[] = {
        {"viewpoint preset while the camera is shown",
         {ShowViewSetting{kCameraSetting}},
         ChooseViewpoint{5},
         [](const Scene& scene, const CommandResult& r) {
             // Preset 5 sets the camera direction to 270. The setup shows the camera setting
             // first, so the page on display is one that the preset changes.
             EXPECT_TRUE(r.change.lightsCameraPage);
             EXPECT_EQ(scene.lights().viewpoint, 5);
             EXPECT_EQ(scene.lights().settings[kCameraSetting].direction, 270);
             EXPECT_TRUE(r.change.raised.contains(SceneChange::CameraSetting));
             EXPECT_TRUE(r.change.viewRefresh());
         }},
        {"camera sliders make the viewpoint hand-set",
         {ShowViewSetting{kCameraSetting}},
         SetViewSlider{ViewSlider::Zoom, 77},
         [](const Scene& scene, const CommandResult& r) {
             // A zoom set by hand belongs to no preset, so the viewpoint goes back to 0.
             EXPECT_TRUE(r.change.lightsCameraPage);
             EXPECT_EQ(scene.lights().settings[kCameraSetting].zoom, 77);
             EXPECT_EQ(scene.lights().viewpoint, 0);
         }},
        {"turntable",
         {},
         SetTurntable{Turntable::Fast},
         [](const Scene& scene, const CommandResult& r) {
             // Fast is stored as 2, and the lights page is not asked to redraw for it.
             EXPECT_FALSE(r.change.lightsCameraPage);
             EXPECT_EQ(scene.lights().rotation, 2);
         }},
        {"arrangement",
         {},
         SetArrangement{kSim2Only},
         [](const Scene& scene, const CommandResult& r) {
             // Showing Sim2 alone hides figure 0 and makes figure 1 the controlled one, so both
             // the character page and the lists have to follow.
             EXPECT_TRUE(r.change.characterPage);
             EXPECT_TRUE(r.change.refillLists);
             EXPECT_EQ(scene.currentCharacter, 1);
             EXPECT_TRUE(scene.characters[0].hidden);
         }},
        {"figure choice ignored while one figure is shown",
         {SetArrangement{kSim2Only}},
         ControlFigure{0},
         [](const Scene& scene, const CommandResult& r) {
             // The setup leaves figure 1 as the one shown, so asking for figure 0 must change
             // neither the controlled figure nor the page.
             EXPECT_FALSE(r.change.characterPage);
             EXPECT_EQ(scene.currentCharacter, 1);
         }},
        {"joint slider",
         {ChooseJoint{10}},
         SetJointSlider{JointAxis::First, 80},
         [](const Scene& scene, const CommandResult& r) {
             // The slider stays at 80 while the edit is pending. Joint 10 gives edit channel 8, so
             // the two numbers are not interchangeable.
             EXPECT_FALSE(r.change.characterPage);
             EXPECT_EQ(scene.characters[0].sliderPositions[0], 80);
             EXPECT_EQ(scene.characters[0].animation.editChannel(), 8);
         }},
        {"backdrop picture",
         {},
         AddBackdropPicture{"/pictures/sky.bmp"},
         [](const Scene& scene, const CommandResult& r) {
             EXPECT_TRUE(r.change.raised.contains(SceneChange::BackdropChanged));
             EXPECT_EQ(scene.backdropPath, "/pictures/sky.bmp");
         }},
        {"skin tone",
         {},
         SetSkinTone{SkinTone::Dark},
         [](const Scene& scene, const CommandResult& r) {
             // Dark reaches the catalog's filter as 2, and a changed filter means that the lists
             // must be filled again.
             EXPECT_TRUE(r.change.refillLists);
             EXPECT_EQ(scene.meshCatalog.filter().skinTone, 2);
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // A new scene for each case keeps one command's changes out of the next.
        Scene scene;
        ScriptedPrompts prompts;
        for (const auto& command : c.before)
            execute(scene, prompts, command);
        // Setup commands can raise flags too; left standing, they would be counted against the
        // command under test.
        clearFlags(scene);
        const CommandResult result = execute(scene, prompts, c.command);
        c.check(scene, result);
        // What the result names stays raised for the view's poll.
        for (int i = 0; i < kSceneChangeCount; ++i) {
            // The comparison works both ways over all flags: one raised but not named in the
            // result fails, as does one named but not raised.
            const auto flag = static_cast<SceneChange>(i);
            EXPECT_EQ(scene.TakeChangeFlag(flag), result.change.raised.contains(flag)) << i;
        }
        EXPECT_TRUE(prompts.shown.empty());
    }
}

TEST(ExecuteTest, SpeedMenuStepsAndReleasesAWait) {
    Scene scene;
    ScriptedPrompts prompts;
    auto& sequencer = scene.sequencer;
    // The Wait goes under node 1, the root. It is built directly on the sequencer, so the speed
    // command is the first to go through execute.
    const int wait = sequencer.AddChild(1)->id;
    sequencer.ChangeKind(wait, static_cast<int>(CommandKind::Wait));
    sequencer.SetRunning(true);
    // Starting is not enough: it takes one step for the run to stand on the Wait and hold there.
    scene.AdvanceTime();
    ASSERT_EQ(sequencer.current()->id, wait);
    ASSERT_TRUE(sequencer.AwaitingStep());

    const CommandResult result = execute(scene, prompts, SetSpeedCommand{Speed::SingleStep});
    EXPECT_EQ(scene.speedChoice, kSpeedSingleStep);
    EXPECT_EQ(scene.framesToSkip, 10000);
    EXPECT_TRUE(result.renderNow);
    EXPECT_FALSE(sequencer.AwaitingStep());  // the Wait is released
    EXPECT_TRUE(scene.TakeChangeFlag(SceneChange::Refresh));
}

TEST(ExecuteTest, MenuSettingsToggleAndRebuildThePanel) {
    Scene scene;
    ScriptedPrompts prompts;
    // A pending joint edit is committed when the slider order changes.
    execute(scene, prompts, SetJointSlider{JointAxis::First, 80});
    ASSERT_EQ(scene.characters[0].sliderPositions[0], 80);
    CommandResult result = execute(scene, prompts, ToggleOldSliderOrderCommand{});
    EXPECT_TRUE(scene.oldSliderOrder);
    EXPECT_TRUE(result.rebuildPanel);
    // Back from 80 to the centre at 50, which shows that the pending edit was committed.
    EXPECT_EQ(scene.characters[0].sliderPositions[0], 50);

    result = execute(scene, prompts, ToggleShowBlendCommand{});
    EXPECT_FALSE(scene.showBlend);
    EXPECT_TRUE(result.redrawView);

    // The slider acts on the setting on display, so the camera is shown first. Zoom 77 then gives
    // the reset something to undo.
    execute(scene, prompts, ShowViewSetting{kCameraSetting});
    execute(scene, prompts, SetViewSlider{ViewSlider::Zoom, 77});
    result = execute(scene, prompts, ResetViewDefaultsCommand{});
    EXPECT_TRUE(result.rebuildPanel);
    EXPECT_EQ(scene.lights().settings, defaultViewSettings());

    result = execute(scene, prompts, ReloadFileListsCommand{});
    EXPECT_TRUE(result.change.refillLists);
    EXPECT_TRUE(prompts.shown.empty());
}

TEST(ExecuteTest, SequencingPageEditsTheSelectedTree) {
    Scene scene;
    ScriptedPrompts prompts;
    CommandResult r = execute(scene, prompts, SelectTreeCommand{SequencerTree::Both});
    EXPECT_TRUE(r.rebuildTree);
    EXPECT_EQ(scene.sequencer.selected(), 2);

    // The flag chooses a child (true) or a sibling (false). The tree holds just the root, node 1,
    // so the child gets id 2. A sibling of the root is refused, and the 0 returned means that
    // there is no node to select.
    r = execute(scene, prompts, AddNodeCommand{1, true});
    const int loop = r.selectNode;
    ASSERT_EQ(loop, 2);
    EXPECT_EQ(execute(scene, prompts, AddNodeCommand{1, false}).selectNode, 0);  // not on the Root
    // A node turned into a loop starts with a count of 5, kept in high and shown in the label.
    execute(scene, prompts, ChangeNodeKindCommand{loop, CommandKind::Loop});
    EXPECT_EQ(scene.sequencer.FindNode(loop)->label, "Loop *5");

    // A negative count is refused with the page's message; the node keeps its count.
    r = execute(scene, prompts, SetLoopValueCommand{loop, false, -4});
    EXPECT_EQ(r.message, Message(kLoopCountNegative));
    ASSERT_EQ(prompts.shown.size(), 1u);
    EXPECT_EQ(prompts.shown[0].text, kLoopCountNegative);
    EXPECT_EQ(prompts.shown[0].caption, kValueErrorCaption);
    EXPECT_EQ(scene.sequencer.FindNode(loop)->high, 5);
    r = execute(scene, prompts, SetLoopValueCommand{loop, false, 3});
    EXPECT_TRUE(r.refreshNode);
    EXPECT_EQ(scene.sequencer.FindNode(loop)->label, "Loop *3");

    // A loop without children cannot run: the message names it and the page selects it.
    prompts.shown.clear();
    r = execute(scene, prompts, RunSequenceCommand{});
    EXPECT_FALSE(scene.sequencer.running());
    EXPECT_EQ(r.selectNode, loop);
    ASSERT_EQ(prompts.shown.size(), 1u);
    EXPECT_EQ(prompts.shown[0].text, Sequencer::kNeedsChildren);
    EXPECT_EQ(prompts.shown[0].caption, kStructureErrorCaption);

    // A Both action: the first figure's own animation, the second an entry the catalog lacks.
    const int action = execute(scene, prompts, AddNodeCommand{loop, true}).selectNode;
    execute(scene, prompts, ChangeNodeKindCommand{action, CommandKind::Action});
    // true addresses the second figure. The catalog has no entry 7, so high stays at -1 and both
    // halves of the label read <Edit>.
    execute(scene, prompts, SetNodeActionCommand{action, true, 7});
    EXPECT_EQ(scene.sequencer.FindNode(action)->high, -1);
    EXPECT_EQ(scene.sequencer.FindNode(action)->label, "<Edit>:<Edit>");

    r = execute(scene, prompts, RemoveNodeCommand{action});
    // The selection moves to the parent, so the page is not left pointing at a node that is gone.
    EXPECT_EQ(r.selectNode, loop);
    EXPECT_TRUE(r.rebuildTree);
    EXPECT_EQ(scene.sequencer.FindNode(action), nullptr);
}

TEST(ExecuteTest, EveryWayARunEndsAsksTheViewForAFrame) {
    // A figure with no animation of its own shows its rest pose again only when a frame is drawn.
    struct Case {
        const char* what;
        // The command that stops the run, given the node it stands on.
        std::function<Command(int node)> stop;
    };
    // The commands are built by functions because the id of the Wait is not known until the scene
    // of the pass exists. Halt has no use for the id.
    const Case cases[] = {
        {"Halt", [](int) -> Command { return HaltSequenceCommand{}; }},
        {"deleting the node the run stands on",
         [](int wait) -> Command { return RemoveNodeCommand{wait}; }},
        {"retyping the node the run stands on",
         [](int wait) -> Command {
             return ChangeNodeKindCommand{wait, CommandKind::Action};
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Scene scene;
        ScriptedPrompts prompts;
        const int wait = execute(scene, prompts, AddNodeCommand{1, true}).selectNode;
        execute(scene, prompts, ChangeNodeKindCommand{wait, CommandKind::Wait});
        execute(scene, prompts, RunSequenceCommand{});
        ASSERT_TRUE(scene.sequencer.running());
        // This step puts the run on the Wait, without which the last two cases would change a node
        // the run had not reached.
        scene.AdvanceTime();
        ASSERT_EQ(scene.sequencer.current()->id, wait);
        // Drops whatever starting and stepping raised, so the Refresh below can come just from the
        // stop.
        clearFlags(scene);
        execute(scene, prompts, c.stop(wait));
        EXPECT_FALSE(scene.sequencer.running());
        EXPECT_TRUE(scene.TakeChangeFlag(SceneChange::Refresh));
        EXPECT_TRUE(prompts.shown.empty());
    }
    // Commands that leave a run going, or find none, ask for nothing.
    Scene scene;
    ScriptedPrompts prompts;
    clearFlags(scene);
    execute(scene, prompts, HaltSequenceCommand{});
    EXPECT_FALSE(scene.TakeChangeFlag(SceneChange::Refresh));
    const int wait = execute(scene, prompts, AddNodeCommand{1, true}).selectNode;
    execute(scene, prompts, ChangeNodeKindCommand{wait, CommandKind::Wait});
    // The flags are not cleared after this, so the final check covers the start of the run as well
    // as the sibling added during it.
    execute(scene, prompts, RunSequenceCommand{});
    execute(scene, prompts, AddNodeCommand{wait, false});
    EXPECT_TRUE(scene.sequencer.running());
    EXPECT_FALSE(scene.TakeChangeFlag(SceneChange::Refresh));
}

TEST(ExecuteTest, AnActionFileThatFailsToLoadIsNamedOnce) {
    testing::GameDataTree tree;
    // Both files end after their header line, so the catalog lists them but loading them fails.
    tree.addKeyframeFile("broken.kfd", "KeyFrame 9 9 9");
    tree.addKeyframeFile("wave.kfd", "KeyFrame 9 9 9");
    Scene scene;
    // The folder is set before the scan, and pathOf below resolves the entries against the same
    // folder.
    scene.dataFolder = tree.dataFolder();
    scene.animationCatalog.scan(scene.dataFolder);
    ASSERT_EQ(scene.animationCatalog.count(), 2);
    ScriptedPrompts prompts;
    // Both nodes play the first file, the second node's second figure the other one.
    execute(scene, prompts, SelectTreeCommand{SequencerTree::Both});
    std::vector<int> actions;
    for (int i = 0; i < 2; ++i) {
        actions.push_back(execute(scene, prompts, AddNodeCommand{1, true}).selectNode);
        execute(scene, prompts, ChangeNodeKindCommand{actions.back(), CommandKind::Action});
        execute(scene, prompts, SetNodeActionCommand{actions.back(), false, 0});
    }
    execute(scene, prompts, SetNodeActionCommand{actions[1], true, 1});
    // Choosing entries reports nothing; the failures come out when the sequence is run.
    ASSERT_TRUE(prompts.shown.empty());

    execute(scene, prompts, RunSequenceCommand{});
    ASSERT_TRUE(scene.sequencer.running());
    // Three uses of two bad files give two messages, in catalog order, each with the file's path
    // as its caption.
    ASSERT_EQ(prompts.shown.size(), 2u);
    for (std::size_t i = 0; i < 2; ++i) {
        const auto path = scene.animationCatalog.pathOf(scene.dataFolder, static_cast<int>(i));
        ASSERT_TRUE(path.has_value());
        EXPECT_EQ(prompts.shown[i].caption, path->string());
        EXPECT_FALSE(prompts.shown[i].text.empty());
        EXPECT_EQ(prompts.shown[i].icon, PromptIcon::Warning);
    }
    // The run goes on past both nodes instead of standing on the first.
    scene.AdvanceTime();
    scene.AdvanceTime();
    EXPECT_TRUE(scene.sequencer.running());
    EXPECT_NE(scene.sequencer.current(), nullptr);
    // Binding again while running says nothing new; another Run says it again.
    execute(scene, prompts, SelectTreeCommand{SequencerTree::Sim1});
    execute(scene, prompts, SelectTreeCommand{SequencerTree::Both});
    // The entry given here is a bad file as well. If binding during a run reported it, editing the
    // tree while it plays would bring up a message each time.
    execute(scene, prompts, SetNodeActionCommand{actions[0], true, 1});
    EXPECT_EQ(prompts.shown.size(), 2u);
    // The sequence is still running at this point; asking for it again reports both files afresh,
    // which takes the count from 2 to 4.
    execute(scene, prompts, RunSequenceCommand{});
    EXPECT_EQ(prompts.shown.size(), 4u);
}

TEST(ExecuteTest, StateFilesGoThroughTheDialogs) {
    ScratchFolder folder;
    Scene scene;
    ScriptedPrompts prompts;
    const int added = scene.sequencer.AddChild(1)->id;
    scene.sequencer.ChangeKind(added, static_cast<int>(CommandKind::Wait));

    // Cancel writes nothing.
    prompts.saveAnswers = {std::nullopt, folder / "s.kms", folder / "missing" / "s.kms"};
    execute(scene, prompts, WriteStateFileCommand{});
    EXPECT_FALSE(std::filesystem::exists(folder / "s.kms"));
    // A cancelled dialog is still recorded as a request, so the extension it offered can be
    // checked.
    ASSERT_EQ(prompts.fileRequests.size(), 1u);
    EXPECT_EQ(prompts.fileRequests[0].defaultExtension, "kms");
    EXPECT_EQ(execute(scene, prompts, WriteStateFileCommand{}).message, std::nullopt);
    EXPECT_TRUE(std::filesystem::exists(folder / "s.kms"));
    // A file that cannot be written is reported.
    const CommandResult failed = execute(scene, prompts, WriteStateFileCommand{});
    ASSERT_TRUE(failed.message.has_value());
    ASSERT_EQ(prompts.messages().size(), 1u);
    EXPECT_EQ(prompts.messages()[0].text, *failed.message);
    EXPECT_EQ(prompts.messages()[0].caption, kWriteStateFileCaption);

    // The reset drops the Wait, so finding it below proves that it came from the file. It is
    // looked up by its old id, which the file therefore has to keep.
    scene.sequencer.ResetTree();
    // The failed write left a message behind, which would otherwise be taken for a failure of the
    // load.
    prompts.shown.clear();
    prompts.openAnswers = {folder / "s.kms"};
    const CommandResult loaded = execute(scene, prompts, LoadStateFileCommand{});
    EXPECT_TRUE(prompts.shown.empty());
    EXPECT_TRUE(loaded.rebuildTree);
    EXPECT_TRUE(loaded.change.refillLists);
    ASSERT_NE(scene.sequencer.FindNode(added), nullptr);
    EXPECT_EQ(scene.sequencer.FindNode(added)->kind, CommandKind::Wait);
}

// Each control's command names its step and the parts it touches, with Sim2 controlled: the
// figure's parts are Sim2's, the lights page shows the background.
TEST(ExecuteTest, EachControlCommandNamesItsStepAndItsParts) {
    Scene scene;
    ScriptedPrompts prompts;
    execute(scene, prompts, SetArrangement{kSim2Only});
    // Bits, so that a row can join parts: kLights | kBoth | kSettings is 1 + 8 + 16 = 25 and
    // expects the lights, the appearance of both figures and the settings. kAnimation and
    // kAppearance mean the controlled figure, index 1.
    enum Parts { kLights = 1, kAnimation = 2, kAppearance = 4, kBoth = 8, kSettings = 16 };
    struct Case {
        Command command;
        const char* name;
        int parts;
    };
    const Case cases[] = {
        {SetTurntable{Turntable::Slow}, "Turntable", kLights},
        {ChooseViewpoint{1}, "Viewpoint Top", kLights},
        {ShowViewSetting{kLight2Setting}, "Show Light-2", kLights},
        {SetViewSlider{ViewSlider::Elevation, 10}, "Move Background", kLights},
        {SetViewFlag{true}, "Use picture", kLights},
        {SetViewColour{0x123456}, "Background colour", kLights | kAppearance},
        {KeepViewEdit{}, "Background colour", kLights | kAppearance},
        {AddBackdropPicture{"/pictures/sky.bmp"}, "Add Picture", kLights},
        {SetArrangement{kTwoFacing}, "Arrangement", kLights | kBoth | kSettings},
        {ControlFigure{1}, "Control Sim2", kLights | kBoth | kSettings},
        {SetCharacterType{kBoy}, "Character type", kAnimation | kAppearance},
        {ChoosePart{PartList::BodyTexture, "body"}, "Body texture", kAppearance},
        {SetTextureFilter{false}, "Filter", kSettings},
        {SetBodyShape{BodyShape::Fat}, "Body shape", kSettings},
        {SetSkinTone{SkinTone::Dark}, "Skin tone", kSettings},
        {ChooseJoint{0}, "Select joint", kAnimation | kSettings},
        {SetStepSize{StepSize::Fine}, "Step size", kAnimation | kSettings},
        {SetJointSlider{JointAxis::Third, 70}, "Turn joint", kAnimation | kSettings},
        {SetEditTime{12}, "Animation time", kAnimation | kSettings},
        {SetEditSpread{SpreadPart::Post, 30}, "Post", kAnimation | kSettings},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Parts not set from the row's bits, such as the sequencer trees, keep their defaults and
        // so are expected untouched.
        CommandScope expected;
        expected.lightsCamera = (c.parts & kLights) != 0;
        expected.animation[1] = (c.parts & kAnimation) != 0;
        expected.appearance[1] = (c.parts & (kAppearance | kBoth)) != 0;
        expected.appearance[0] = (c.parts & kBoth) != 0;
        expected.settings = (c.parts & kSettings) != 0;
        // The commands are asked about, not executed, so a row such as SetArrangement does not
        // change the scene for the rows after it.
        EXPECT_EQ(touches(scene, c.command), expected);
        EXPECT_EQ(stepName(scene, c.command), c.name);
    }
}

TEST(ExecuteTest, EachCommandStatesWhatItTouches) {
    Scene scene;
    ScriptedPrompts prompts;
    execute(scene, prompts, SetArrangement{kSim2Only});
    // A tree edit touches the selected tree, so this makes index 1 the expected one. With index 0,
    // an answer that ignored the selection could pass by chance.
    execute(scene, prompts, SelectTreeCommand{SequencerTree::Sim2});
    // Hands a fresh scope to the caller's function, so a row names just the parts it expects.
    auto scope = [](auto fill) {
        CommandScope s;
        fill(s);
        return s;
    };
    struct Case {
        const char* what;
        Command command;
        CommandScope expected;
    };
    const Case cases[] = {
        {"joint slider: the controlled figure's animation", SetJointSlider{JointAxis::Second, 60},
         scope([](CommandScope& s) {
             s.animation[1] = true;
             s.settings = true;
         })},
        {"head mesh: the controlled figure's appearance", ChoosePart{PartList::HeadMesh, "head"},
         scope([](CommandScope& s) { s.appearance[1] = true; })},
        {"colour: lights and the figure's own background", SetViewColour{},
         scope([](CommandScope& s) {
             s.lightsCamera = true;
             s.appearance[1] = true;
         })},
        {"tree edit: the selected tree", AddNodeCommand{1, true},
         scope([](CommandScope& s) { s.sequencerTree[1] = true; })},
        {"state file load: trees, playback, figures, background and arrangement",
         LoadStateFileCommand{}, scope([](CommandScope& s) {
             // Loading replaces all three trees, not just the selected one, and the appearance of
             // both figures, though one of them is hidden here.
             s.sequencerTree = {true, true, true};
             s.sequencerPlayback = true;
             s.appearance = {true, true};
             s.lightsCamera = true;
             s.settings = true;
         })},
        {"write and capture change nothing", WriteStateFileCommand{}, CommandScope{}},
        {"capture", CaptureCommand{true}, CommandScope{}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(touches(scene, c.command), c.expected) << c.what;
    EXPECT_TRUE(touches(scene, WriteStateFileCommand{}).empty());
}

using ExecuteMenuTest = testing::MenuTest;

// Committing the pending joint edit centres the figure's sliders; every path out of a command
// (here each dialog cancelled) says so, so the panel draws them there again.
TEST_F(ExecuteMenuTest, CommandsThatCommitReportTheJointSlidersOnEveryPath) {
    struct Case {
        int id;
        AnimationMode mode;  // the animation the item is enabled for
    };
    using enum AnimationMode;
    using namespace menu_id;
    const Case cases[] = {
        {kNewPoseLibrary, Static},    {kLoadPoseLibrary, Static},  {kSavePoseLibrary, Static},
        {kSaveAsPoseLibrary, Static}, {kSelectPose, Static},       {kSavePoseToLibrary, Static},
        {kLoadKeyframes, Keyframed},  {kSaveKeyframes, Keyframed}, {kSaveAsKeyframes, Keyframed},
        {kConvertToCfp, Keyframed},   {kNewBounce, Static},        {kNewTranslation, Keyframed},
        {kAddKeyframe, Keyframed},    {kMoveKeyframe, Keyframed},  {kScaleAnimation, Keyframed},
        {kLoadSkill, PerFrame},       {kSaveSkill, PerFrame},      {kSaveAsSkill, PerFrame},
        {kChangeLeftHand, Static},    {kChangeRightHand, Static},  {kAddProps, Static},
        {kClearProps, Static},        {kExportObj, Static},        {kImportObj, Static},
        {kExportHeadSkn, Static},     {kExportPropSkn, PerFrame},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        // The figure is shared by all passes, so its animation is put into the needed mode each
        // time, whatever the pass before left.
        switch (c.mode) {
            case Static:
                animation().setStaticPose(nullptr, std::nullopt);
                break;
            case Keyframed:
                fixture::makeKeyed(animation(), {0, 10, 29}, false);
                // Time 10 is the middle one of the three keys, so the current frame is itself a
                // key.
                scene.animationTime = 10;
                break;
            case PerFrame:
                fixture::makePerFrame(animation(), 20);
                break;
        }
        // Stops if the item is not enabled in this mode, since running it would then say nothing
        // about the menu.
        ASSERT_TRUE(menuEnabled(scene, c.id));
        // Leaves an edit pending with the slider at 90, away from its centre at 50, so the commit
        // has something to put back.
        run(SetJointSlider{JointAxis::Second, 90});
        const CommandResult r = run(*menuCommand(c.id));
        EXPECT_TRUE(r.jointSliders);
        EXPECT_EQ(scene.characters[0].sliderPositions[1], 50);
    }

    // Nothing moved: nothing to draw again.
    EXPECT_FALSE(run(*menuCommand(kExportObj)).jointSliders);
    // An edit is pending again, yet help, capture and the turntable do not commit it and so must
    // not report the sliders.
    run(SetJointSlider{JointAxis::Second, 90});
    EXPECT_FALSE(run(*menuCommand(kHelp)).jointSliders);
    EXPECT_FALSE(run(*menuCommand(kCaptureFull)).jointSliders);
    EXPECT_FALSE(run(SetTurntable{Turntable::Slow}).jointSliders);
}

}  // namespace
}  // namespace kinemor
