// The undo history: steps of the commands, gestures, saved flags, bounds.
#include "commands/UndoHistory.h"

#include <gtest/gtest.h>

#include <malloc.h>

#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "animation/KeyframeFile.h"
#include "commands/MenuFixture.h"
#include "commands/StepNames.h"
#include "support/KeyframeFixture.h"
#include "support/RecordingDevice.h"
#include "support/SkillFixture.h"

namespace kinemor::testing {
namespace {

// Everything an undo must put back, as text: the files the scene's savers write (library,
// keyframes, state file) byte for byte, and the rest field by field.
class ModelImage {
  public:
    ModelImage(Scene& scene, const ScratchFolder& scratch) : scene_(scene), scratch_(scratch) {}

    // Builds one long string, so that two states can be compared with a plain string comparison.
    // The files it writes have fixed names in the scratch folder and are overwritten at each call.
    std::string operator()() {
        std::string out;
        for (std::size_t f = 0; f < 2; ++f)
            out += animationText(f);
        // Saving is done on a copy, so the scene's own library keeps its path and modified flag
        // whatever the save does to them. Both are put into the text before the save for the same
        // reason.
        PoseLibrary library = scene_.poseLibrary;
        out += "library " + library.path().string() + (library.isModified() ? " modified\n" : "\n");
        library.save(scratch_.path() / "image.psl");
        out += ScratchFolder::read(scratch_.path() / "image.psl");
        const LightsCameraState& lights = scene_.lights();
        out += "viewpoint " + std::to_string(lights.viewpoint) + " backdrop " +
               scene_.backdropPath + "\n";
        for (const ViewSetting& s : lights.settings) {
            out += std::to_string(s.direction) + " " + std::to_string(s.elevation) + " " +
                   std::to_string(s.zoom) + " " + std::to_string(s.offset) + " " +
                   std::to_string(s.colour) + " " + std::to_string(s.flag) + "\n";
        }
        out += "arrangement " + std::to_string(scene_.arrangement) + " controlled " +
               std::to_string(scene_.currentCharacter) + "\n";
        // The selected joint and slider positions are part of the image, so an undo must bring
        // them back too, although changing them alone makes no step.
        for (const Character& c : scene_.characters) {
            out += "figure hidden " + std::to_string(c.hidden) + " placement " +
                   std::to_string(c.placementStep) + " background " +
                   std::to_string(c.backgroundColour) + " joint " +
                   std::to_string(c.selectedJoint) + " sliders " +
                   std::to_string(c.sliderPositions[0]) + "," +
                   std::to_string(c.sliderPositions[1]) + "," +
                   std::to_string(c.sliderPositions[2]) + "\n";
        }
        for (const Character& c : scene_.characters) {
            out += "type " + std::to_string(c.characterType) + " skeleton " +
                   std::to_string(c.skeletonIndex) + "\n";
            // A mesh slot is described by its loaded flag, names, texture path and vertex count.
            // The vertices themselves are not in the image, so a change of positions alone would
            // not show here.
            for (const SharedMesh& part : c.parts) {
                out += " slot " + std::to_string(part->loaded) + " " + part->skinName + " " +
                       part->texturePath + " " + std::to_string(part->realVertexCount);
                for (const std::string& name : part->meshNameByType)
                    out += " " + name;
                for (const std::string& name : part->textureNameByType)
                    out += " " + name;
                out += "\n";
            }
        }
        // A failed write has to be reported, because an image.kms from an earlier call would
        // otherwise be read as if it were the present state.
        EXPECT_EQ(scene_.WriteStateFile(scratch_.path() / "image.kms"), std::nullopt);
        out += ScratchFolder::read(scratch_.path() / "image.kms");
        return out;
    }

  private:
    // The poses are written for both kinds of animation, and the keyframe file is added only in
    // Keyframed mode. The pending edit's channel is included, so an edit not yet made permanent
    // tells two images apart.
    std::string animationText(std::size_t f) {
        const KeyframeAnimation& a = scene_.characters[f].animation;
        std::string out = "animation " + std::to_string(static_cast<int>(a.mode())) + " " +
                          std::to_string(a.totalFrames()) + " " +
                          std::to_string(a.forwardFrames()) + (a.saved() ? " saved" : "") +
                          " edit " + std::to_string(a.editChannel()) + "\n";
        char* buffer = nullptr;
        std::size_t size = 0;
        // open_memstream gives a FILE that grows a buffer in memory, so Pose::write can be used
        // without a file on disk.
        std::FILE* memory = open_memstream(&buffer, &size);
        for (int i = 0; i < a.poses().size(); ++i)
            a.poses().get(i)->write(memory);
        // buffer and size are only brought up to date by a flush or a close, so this must come
        // before the append.
        std::fclose(memory);
        out.append(buffer, size);
        // The stream leaves its buffer to the caller, even after it is closed.
        std::free(buffer);
        if (a.mode() == AnimationMode::Keyframed) {
            // The save gets a copy, so that the scene's animation keeps its own saved flag and
            // file names while its image is taken.
            KeyframeAnimation copy = a;
            const auto file = scratch_.path() / "image.kfd";
            EXPECT_EQ(KeyframeFile::save(copy, file, a.totalFrames()), std::nullopt);
            out += ScratchFolder::read(file);
        }
        return out;
    }

    // Both are references: an image must be declared after the scene and the scratch folder it
    // reads, and must not outlive them.
    Scene& scene_;
    const ScratchFolder& scratch_;
};

// The library pose "Wave" for the adult figures, besides the defaults, and both figures
// standing in their rest poses.
void addWave(Scene& scene) {
    for (Character& c : scene.characters) {
        Pose rest;
        scene.skeletonOf(c).restPose(rest);
        c.animation.setStaticPose(&rest, std::nullopt);
        // Set after the pose, so that each figure starts out as saved whatever placing the pose
        // did to the flag. Otherwise later commands would stop to ask about it.
        c.animation.setSaved(true);
    }
    Pose wave;
    scene.skeletons[0].restPose(wave);
    // The real part comes first. 0.8 and 0.6 give a unit quaternion (0.64 + 0.36 = 1), a turn of
    // about 74 degrees around x that clearly differs from the rest pose.
    wave.joints[11] = {0.8f, 0.6f, 0.0f, 0.0f};
    scene.poseLibrary.addPose("Wave", wave, 0, false);
    // The added pose belongs to the starting state, so commands that replace the library must not
    // ask whether to save it.
    scene.poseLibrary.setModified(false);
}

// A scene as MenuTest sets it up, with its own prompts, history and files, so that a table
// of cases starts each from the same state.
struct World {
    explicit World(GameDataTree& data) : tree(data) {
        EXPECT_EQ(scene.LoadSkeletons(tree.dataFolder()), std::nullopt);
        for (Character& c : scene.characters)
            c.animation.setSkeleton(&scene.skeletonOf(c));
        addWave(scene);
        scene.setDevice(&device);
        scene.meshCatalog.filter().filterOn = false;
    }

    // Goes through the history, so a change of content becomes a step, or joins the step of an
    // open gesture.
    CommandResult act(const Command& command) { return history.run(scene, prompts, command); }
    // Run outside the history: the state a case starts from.
    CommandResult direct(const Command& command) { return execute(scene, prompts, command); }
    // However many commands are sent between the two calls, they make one step at most.
    void drag(const std::vector<Command>& commands) {
        history.beginGesture();
        for (const Command& c : commands)
            act(c);
        history.endGesture();
    }
    // The dialog's answer must be queued before the command runs. It runs outside the history, so
    // the new animation is part of the starting state. A failed ASSERT only leaves this function,
    // not the test that called it.
    void newTranslation(int length) {
        prompts.newKeyFrameAnswers.push_back(NewKeyFrameResult{length, "Default", "Default"});
        direct(NewAnimationCommand{false});
        ASSERT_EQ(animation(0).mode(), AnimationMode::Keyframed);
    }
    KeyframeAnimation& animation(int figure) {
        return scene.characters[static_cast<std::size_t>(figure)].animation;
    }

    // A skill container with one skill of `frames` frames whose pelvis values are all 0.5.
    std::filesystem::path skill(const std::string& name, int frames) {
        const auto count = static_cast<std::size_t>(frames);
        // Seven values for each frame: a skill of 6 frames gets 42 floats, all 0.5.
        const std::string bytes =
            skillfixture::cfpBytes(std::vector<float>(7 * count, 0.5f), count);
        tree.addBytes("Animation/" + name + "-anim.cfp",
                      std::vector<unsigned char>(bytes.begin(), bytes.end()));
        return tree.addContainer(name + ".cmx.bcf", {{name, 2 * frames}});
    }

    GameDataTree& tree;
    // The members are built in this order and destroyed in reverse. The device outlives the scene
    // that is given its address, and the image and the loader come after the scene they refer to.
    test::RecordingDevice device;
    Scene scene;
    ScriptedPrompts prompts;
    UndoHistory history;
    ScratchFolder user{"undo-user"};
    ScratchFolder scratch{"undo-image"};
    ModelImage image{scene, scratch};
    RecordingSlotLoader loader{scene};
};

// The first line where two images differ, with its neighbours; empty when they are equal.
std::string firstDifference(const std::string& a, const std::string& b) {
    if (a == b)
        return {};
    std::size_t at = 0;
    while (at < a.size() && at < b.size() && a[at] == b[at])
        ++at;
    // Searches backwards for the line's start from just before the difference; at 0 there is no
    // earlier position to step to. For "x\nab" and "x\nac" the difference is at 3, the newline at
    // 1, and both excerpts start at 2.
    const std::size_t from = a.rfind('\n', at == 0 ? 0 : at - 1);
    const std::size_t start = from == std::string::npos ? 0 : from + 1;
    return "\n  got:  " + a.substr(start, 120) + "\n  want: " + b.substr(start, 120);
}

// Runs on the scene of MenuTest, prepared with the same pose "Wave" as World. Tests that need a
// single scene use this, while the table of commands builds a World for each case.
class UndoTest : public MenuTest {
  protected:
    void SetUp() override {
        // The base set-up comes first, because addWave needs the loaded skeletons.
        MenuTest::SetUp();
        addWave(scene);
    }

    CommandResult act(const Command& command) { return history.run(scene, prompts, command); }
    // One gesture of many commands, as a slider drag sends them.
    void drag(const std::vector<Command>& commands) {
        history.beginGesture();
        for (const Command& c : commands)
            act(c);
        history.endGesture();
    }
    // A history with nothing to undo has no name, and "-" stands for that in the comparisons.
    std::string undoName() const { return std::string(history.undoName().value_or("-")); }

    UndoHistory history;
    ScratchFolder scratch{"undo-image"};
    ModelImage image{scene, scratch};
};

// k chooses the axis and must be 0, 1 or 2; it indexes the table unchecked.
SetJointSlider slider(int k, int value) {
    constexpr JointAxis kAxes[] = {JointAxis::First, JointAxis::Second, JointAxis::Third};
    return {kAxes[k], value};
}

// Each case takes an image before and after its commands, then goes undo, redo, undo and compares
// the image each time. A new undoable command should get a row here, with a set-up that makes it
// change something.
TEST_F(UndoTest, EachCommandIsOneStepThatUndoesAndRedoesExactly) {
    struct Case {
        const char* name;  // the step's name
        // Set up outside the history, then the commands of the step (one gesture).
        std::function<void(World&)> setUp;
        // Sent as one gesture, so several slider events in a row must still give a single step.
        std::vector<Command> commands;
    };
    const auto selectJoint = [](int entry) {
        return [entry](World& t) { t.direct(ChooseJoint{entry}); };
    };
    // Starting point for the keyframe commands: a translation of 30 frames, made outside the
    // history.
    const auto keyed = [](World& t) { t.newTranslation(30); };
    const Case cases[] = {
        {"Turn left forearm", selectJoint(2 + 11), {slider(0, 60), slider(0, 75), slider(1, 40)}},
        {"Move root", selectJoint(0), {slider(2, 70)}},
        {"Select Pose",
         [](World& t) {
             // "Wave" is entry 2 of the library, after the two defaults at 0 and 1.
             t.prompts.selectPoseAnswers.push_back(SelectPoseResult{"Wave", 2, "", -1});
         },
         {SelectPoseCommand{}}},
        {"Save Pose To Library",
         [](World& t) {
             // The turn is made outside the history, so it belongs to the starting state and the
             // recorded step is the store alone.
             t.direct(slider(0, 80));
             t.prompts.selectPoseAnswers.push_back(SelectPoseResult{"Stored", -1, "", -1});
         },
         {SavePoseToLibraryCommand{}}},
        {"New Pose Library", nullptr, {NewPoseLibraryCommand{}}},
        {"Load Pose Library",
         [](World& t) {
             // The extra pose goes into a copy, so only the file holds "Sit" and loading it
             // changes the scene's library.
             PoseLibrary other = t.scene.poseLibrary;
             Pose p;
             t.scene.skeletons[0].restPose(p);
             other.addPose("Sit", p, 0, false);
             ASSERT_EQ(other.save(t.user / "other.psl"), std::nullopt);
             t.prompts.openAnswers.push_back(t.user / "other.psl");
         },
         {LoadPoseLibraryCommand{}}},
        {"New Animation: Bounce",
         [](World& t) {
             t.prompts.newKeyFrameAnswers.push_back(NewKeyFrameResult{20, "Wave", ""});
         },
         {NewAnimationCommand{true}}},
        {"New Animation: Tranlation",
         [](World& t) {
             t.prompts.newKeyFrameAnswers.push_back(NewKeyFrameResult{25, "Default", "Wave"});
         },
         {NewAnimationCommand{false}}},
        {"Add Keyframe",
         [keyed](World& t) {
             keyed(t);
             t.prompts.addKeyFrameAnswers.push_back(AddKeyFrameResult{12, true, "Wave", ""});
         },
         {AddKeyframeCommand{}}},
        {"Move Keyframe",
         [keyed](World& t) {
             keyed(t);
             t.prompts.addKeyFrameAnswers.push_back(AddKeyFrameResult{12, true, "Wave", ""});
             t.direct(AddKeyframeCommand{});
             // The keyframe added at 12 must be the current one before it can be moved, here to 8,
             // still inside the 30 frames.
             t.direct(SetEditTime{12});
             t.prompts.inputValueAnswers.push_back(8);
         },
         {MoveKeyframeCommand{}}},
        {"Scale Animation",
         [keyed](World& t) {
             keyed(t);
             t.prompts.inputValueAnswers.push_back(60);
         },
         {ScaleAnimationCommand{}}},
        {"Convert to CFP",
         [keyed](World& t) {
             keyed(t);
             t.animation(0).setSaved(true);
         },
         {ConvertToCfpCommand{}}},
        {"Load Keyframe Animation",
         [](World& t) {
             KeyframeAnimation other;
             other.setSkeleton(&t.scene.skeletons[0]);
             // A separate animation of 40 frames between poses 0 and 2 is written to the file, so
             // the scene meets it only through the load.
             other.newAnimation(t.scene.poseLibrary, 0, 2, 40);
             ASSERT_EQ(KeyframeFile::save(other, t.user / "other.kfd", 40), std::nullopt);
             t.prompts.openAnswers.push_back(t.user / "other.kfd");
         },
         {LoadKeyframesCommand{}}},
        {"Load CFP Animation",
         [](World& t) { t.prompts.openAnswers.push_back(t.skill("walk", 6)); },
         {LoadSkillCommand{}}},
        {"Turn left forearm",
         [](World& t) {
             // An animation with a pose for each frame. The step's last command chooses another
             // joint, which makes the pending turn permanent within the gesture, so the undo has
             // to restore the poses as well as the edit.
             t.prompts.openAnswers.push_back(t.skill("wave", 8));
             t.direct(LoadSkillCommand{});
             ASSERT_EQ(t.animation(0).mode(), AnimationMode::PerFrame);
             t.direct(ChooseJoint{2 + 11});
             t.direct(SetEditSpread{SpreadPart::Pre, 80});
         },
         {slider(1, 70), slider(1, 80), ChooseJoint{4}}},
        {"Move Camera",
         [](World& t) { t.direct(ShowViewSetting{kCameraSetting}); },
         {SetViewSlider{ViewSlider::Zoom, 30}, SetViewSlider{ViewSlider::Zoom, 20}}},
        {"Background colour", nullptr, {SetViewColour{0x123456}}},
        {"Viewpoint Top", nullptr, {ChooseViewpoint{1}}},
        {"Reset Defaults",
         [](World& t) { t.direct(SetViewColour{0x654321}); },
         {ResetViewDefaultsCommand{}}},
        {"Arrangement", nullptr, {SetArrangement{kTwoFacing}}},
        {"Character type", nullptr, {SetCharacterType{kBoy}}},
        {"Head mesh",
         [](World& t) { t.scene.meshCatalog.scan(); },
         {ChoosePart{PartList::HeadMesh, "xskin-c007fa_zed-HEAD-HEAD"}}},
        {"Add Props",
         [](World& t) {
             t.prompts.changePropAnswers.push_back(ChangePropResult{"lamp", 0, "Cloth", 0});
         },
         {ChangeSlotCommand{SlotChoice::AddProp}}},
        {"Clear Props",
         [](World& t) {
             t.prompts.changePropAnswers.push_back(ChangePropResult{"lamp", 0, "Cloth", 0});
             t.direct(ChangeSlotCommand{SlotChoice::AddProp});
         },
         {ClearPropsCommand{}}},
        {"Add child node", nullptr, {AddNodeCommand{1, true}}},
        {"Delete node",
         [](World& t) {
             // The first node added under node 1 gets id 2, the id the recorded commands of this
             // and the next cases use.
             t.direct(AddNodeCommand{1, true});
         },
         {RemoveNodeCommand{2}}},
        {"Change node type",
         [](World& t) {
             t.direct(AddNodeCommand{1, true});
         },
         {ChangeNodeKindCommand{2, CommandKind::Wait}}},
        {"Loop count",
         [](World& t) {
             t.direct(AddNodeCommand{1, true});
             t.direct(ChangeNodeKindCommand{2, CommandKind::Loop});
         },
         {SetLoopValueCommand{2, false, 7}}},
        {"Load State File",
         [](World& t) {
             t.direct(SelectTreeCommand{SequencerTree::Sim2});
             t.direct(AddNodeCommand{1, true});
             t.direct(ChangeNodeKindCommand{2, CommandKind::Wait});
             t.direct(SetArrangement{kTwoOffset});
             t.direct(SetCharacterType{kGirl});
             ASSERT_EQ(t.scene.WriteStateFile(t.user / "state.kms"), std::nullopt);
             // Moves the scene away from what was just written: the node, type, arrangement and
             // selected tree all change. Without this, loading the file would change nothing and
             // there would be no step.
             t.direct(RemoveNodeCommand{2});
             t.direct(SetCharacterType{kAdultFemale});
             t.direct(SetArrangement{kSim1Only});
             t.direct(SelectTreeCommand{SequencerTree::Sim1});
             t.prompts.openAnswers.push_back(t.user / "state.kms");
         },
         {LoadStateFileCommand{}}},
    };
    // The prop files go into the data tree that the worlds share, so they must be there before the
    // first case runs.
    for (const char* file :
         {"Props/lamp.skn", "Props/Hat.skn", "Props/lamp.bmp", "Props/Cloth.bmp"})
        tree.addFile(file);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        World w(tree);
        // Cases without a set-up hold an empty std::function, and calling that would throw.
        if (c.setUp)
            c.setUp(w);
        ASSERT_EQ(w.history.size(), 0u);
        const std::string before = w.image();
        w.drag(c.commands);
        const std::string after = w.image();
        // Guards the table itself: if the commands changed nothing the image shows, the undo and
        // redo checks below would pass without proving anything.
        ASSERT_NE(firstDifference(before, after), "");
        ASSERT_EQ(w.history.size(), 1u);
        EXPECT_EQ(w.history.undoName().value_or("-"), c.name);

        w.history.undo(w.scene);
        EXPECT_EQ(firstDifference(w.image(), before), "");
        EXPECT_FALSE(w.history.canUndo());
        EXPECT_EQ(w.history.redoName().value_or("-"), c.name);
        w.history.redo(w.scene);
        EXPECT_EQ(firstDifference(w.image(), after), "");
        // A second undo shows that the redo left the step complete and usable in both directions.
        w.history.undo(w.scene);
        EXPECT_EQ(firstDifference(w.image(), before), "");
    }
}

// None of these changes content the history counts: the dialogs have no queued answer and are
// cancelled, and the others touch playback, selection, capture or the view. An entry that started
// to make a step would push real work out of the bounded history.
TEST_F(UndoTest, CommandsThatChangeNothingAreNoSteps) {
    const Command commands[] = {
        NewAnimationCommand{false},  // dialog cancelled
        SelectPoseCommand{},         // dialog cancelled
        WriteStateFileCommand{},     // dialog cancelled
        CaptureCommand{false},
        SetSpeedCommand{Speed::Half},
        ToggleShowBlendCommand{},
        SelectTreeCommand{SequencerTree::Sim2},
        ChooseJoint{5},
        ShowViewSetting{kLight1Setting},
        SetTurntable{Turntable::Slow},
        HelpCommand{},
    };
    for (const Command& c : commands)
        act(c);
    EXPECT_EQ(history.size(), 0u);
    EXPECT_FALSE(history.canUndo());
    EXPECT_FALSE(history.undoName());
}

TEST_F(UndoTest, MakingAPendingEditPermanentIsPartOfTheDragNotAStep) {
    act(ChooseJoint{2 + 11});
    // Taken after the joint was chosen, since the image contains the selected joint and the undo
    // returns to the moment just before the drag.
    const std::string before = image();
    drag({slider(0, 70), slider(0, 90)});
    // Choosing another joint keeps the turned forearm: no second step.
    act(ChooseJoint{4});
    EXPECT_EQ(history.size(), 1u);
    EXPECT_EQ(undoName(), "Turn left forearm");
    history.undo(scene);
    EXPECT_EQ(firstDifference(image(), before), "");
}

// The first drag takes the zoom from 50 down to 10 in 41 events, the second from 10 up to 90 in
// 17. Undoing one step must land on 10, where the first drag ended, and not on some value in
// between.
TEST_F(UndoTest, EachDragIsItsOwnStepAndANewStepDropsTheRedoSteps) {
    act(ShowViewSetting{kCameraSetting});
    std::vector<Command> first, second;
    for (int zoom = 50; zoom >= 10; --zoom)
        first.push_back(SetViewSlider{ViewSlider::Zoom, zoom});
    for (int zoom = 10; zoom <= 90; zoom += 5)
        second.push_back(SetViewSlider{ViewSlider::Zoom, zoom});
    drag(first);
    drag(second);
    EXPECT_EQ(history.size(), 2u);
    history.undo(scene);
    EXPECT_EQ(scene.lights().settings[kCameraSetting].zoom, 10);
    EXPECT_TRUE(history.canRedo());

    act(ChooseViewpoint{2});
    // Still 2: the undone second drag was dropped and the viewpoint took its place after the
    // first.
    EXPECT_EQ(history.size(), 2u);
    EXPECT_FALSE(history.canRedo());
    EXPECT_EQ(undoName(), "Viewpoint Faceing");
}

TEST_F(UndoTest, AGestureJoinsTheChangesItsFirstCommandBrings) {
    // A type change and the part lists it refills: one step named by the change.
    const std::string before = image();
    history.beginGesture();
    act(SetArrangement{kTwoOffset});
    act(ChooseViewpoint{3});
    history.endGesture();
    EXPECT_EQ(history.size(), 1u);
    // The step takes its name from the first command that changed something, even when later ones
    // in the gesture change other parts.
    EXPECT_EQ(undoName(), "Arrangement");
    history.undo(scene);
    EXPECT_EQ(firstDifference(image(), before), "");
}

TEST_F(UndoTest, UndoingBackToTheSavedAnimationAsksNothing) {
    newTranslation(30);
    prompts.saveAnswers.push_back(user / "walk.kfd");
    act(SaveKeyframesCommand{true});
    ASSERT_TRUE(animation(0).saved());
    // The animation was made outside this history and saving is no step, so the drag below becomes
    // the first one.
    EXPECT_EQ(history.size(), 0u);

    drag({slider(0, 80)});
    // Choosing another joint makes the pending turn permanent in the poses, and it belongs to the
    // drag's step. One undo therefore has to take back both.
    act(ChooseJoint{4});
    EXPECT_FALSE(animation(0).saved());
    history.undo(scene);
    EXPECT_TRUE(animation(0).saved());
    // Undoing restores the content, but the animation must still know the file it was saved to.
    EXPECT_EQ(animation(0).currentFileName().value_or(""), (user / "walk.kfd").string());

    // Replacing the animation now asks nothing: it is what the file holds.
    prompts.shown.clear();
    prompts.newKeyFrameAnswers.push_back(NewKeyFrameResult{10, "Default", "Default"});
    act(NewAnimationCommand{false});
    EXPECT_TRUE(prompts.shown.empty());
}

TEST_F(UndoTest, UndoingPastASaveAsksAgain) {
    newTranslation(30);
    drag({slider(0, 80)});
    act(ChooseJoint{4});
    prompts.saveAnswers.push_back(user / "walk.kfd");
    act(SaveKeyframesCommand{true});
    ASSERT_TRUE(animation(0).saved());
    EXPECT_EQ(history.size(), 1u);  // saving keeps the steps and is none itself
    // The step's own copy after the drag is what was saved; before it, not.
    history.undo(scene);
    // The state before the drag was never written to walk.kfd, so it counts as unsaved although
    // the save came later than the step.
    EXPECT_FALSE(animation(0).saved());
    history.redo(scene);
    EXPECT_TRUE(animation(0).saved());
    EXPECT_EQ(animation(0).currentFileName().value_or(""), (user / "walk.kfd").string());

    history.undo(scene);
    prompts.shown.clear();
    prompts.newKeyFrameAnswers.push_back(NewKeyFrameResult{10, "Default", "Default"});
    act(NewAnimationCommand{false});
    // The undone animation is in no file, so replacing it has to ask.
    EXPECT_EQ(shownTexts(), std::vector<std::string>{kKeyframeChanged});
}

// The modified flag is a matter of whether the content equals the last saved file, not of how many
// steps were undone. The path is different: a save is no step, so mine.psl stays the library's
// file on both sides of it.
TEST_F(UndoTest, TheLibrarySavedFlagFollowsTheSavedFile) {
    prompts.selectPoseAnswers.push_back(SelectPoseResult{"Stored", -1, "", -1});
    act(SavePoseToLibraryCommand{});
    prompts.saveAnswers.push_back(user / "mine.psl");
    act(SavePoseLibraryCommand{true});
    ASSERT_FALSE(scene.poseLibrary.isModified());
    prompts.selectPoseAnswers.push_back(SelectPoseResult{"Second", -1, "", -1});
    act(SavePoseToLibraryCommand{});
    EXPECT_TRUE(scene.poseLibrary.isModified());

    history.undo(scene);  // back to what mine.psl holds
    EXPECT_FALSE(scene.poseLibrary.isModified());
    EXPECT_EQ(scene.poseLibrary.path(), user / "mine.psl");
    history.undo(scene);  // before the first store: not in any file
    EXPECT_TRUE(scene.poseLibrary.isModified());
    EXPECT_EQ(scene.poseLibrary.path(), user / "mine.psl");
}

// A library file holding the defaults and `poses` more adult poses named after the file.
std::filesystem::path writeLibrary(const Scene& scene, const std::filesystem::path& file,
                                   int poses) {
    PoseLibrary library;
    // The two defaults come first, so a file written with 7 poses holds 9.
    library.resetToDefaults(scene.skeletons[0], scene.skeletons[1]);
    for (int i = 0; i < poses; ++i) {
        Pose p;
        scene.skeletons[0].restPose(p);
        // Shifts each pose by its number, so that no two of the added poses are equal.
        p.root.x = static_cast<float>(i);
        library.addPose(file.stem().string() + std::to_string(i), p, 0, false);
    }
    EXPECT_EQ(library.save(file), std::nullopt);
    return file;
}

TEST_F(UndoTest, EveryUndoStepPutsTheLibrarysFileBackWithItsContent) {
    const auto a = writeLibrary(scene, user / "a.psl", 2);
    const auto b = writeLibrary(scene, user / "b.psl", 7);
    // Kept to prove at the end of the first part that no save wrote into this file.
    const std::string bBytes = ScratchFolder::read(b);
    const std::string atStart = image();
    prompts.openAnswers.push_back(a);
    act(LoadPoseLibraryCommand{});
    const std::string withA = image();
    prompts.openAnswers.push_back(b);
    act(LoadPoseLibraryCommand{});
    ASSERT_EQ(scene.poseLibrary.poseCount(), 9);

    history.undo(scene);
    EXPECT_EQ(firstDifference(image(), withA), "");
    // The path has to go back together with the content. If it stayed at b.psl, a plain save would
    // overwrite that file with the poses of a.psl.
    EXPECT_EQ(scene.poseLibrary.path(), a);
    EXPECT_FALSE(scene.poseLibrary.isModified());
    history.undo(scene);
    EXPECT_EQ(firstDifference(image(), atStart), "");
    EXPECT_TRUE(scene.poseLibrary.path().empty());

    // Saving what the undo brought back never lands in b.psl.
    act(SavePoseLibraryCommand{false});
    EXPECT_EQ(ScratchFolder::read(b), bBytes);

    // A new library, undone, is the loaded one under its own file again.
    history.redo(scene);
    // The save above made no step, so the load of a.psl could still be redone. This store now
    // marks that library modified under a.psl's path.
    prompts.selectPoseAnswers.push_back(SelectPoseResult{"Stored", -1, "", -1});
    act(SavePoseToLibraryCommand{});
    const std::string stored = image();
    prompts.yesNoAnswers.push_back(false);  // "Library changed": do not save
    act(NewPoseLibraryCommand{});
    history.undo(scene);
    // The image includes the path and the modified flag, so undoing the new library must bring
    // back the unsaved store as well, not just the file's poses.
    EXPECT_EQ(firstDifference(image(), stored), "");
    EXPECT_EQ(scene.poseLibrary.path(), a);
    EXPECT_TRUE(scene.poseLibrary.isModified());
    history.undo(scene);
    EXPECT_EQ(firstDifference(image(), withA), "");
}

// The save happens inside the load command, between the two ends of one step. The state to return
// to is therefore the one just written to c.psl, clean and under that path, and not the modified
// library the command began with.
TEST_F(UndoTest, ASaveInTheLibraryPromptBeforeALoadMarksTheSavedCopyClean) {
    const auto a = writeLibrary(scene, user / "a.psl", 2);
    const auto b = writeLibrary(scene, user / "b.psl", 3);
    prompts.openAnswers.push_back(a);
    act(LoadPoseLibraryCommand{});
    prompts.selectPoseAnswers.push_back(SelectPoseResult{"Stored", -1, "", -1});
    act(SavePoseToLibraryCommand{});
    // "Library changed": Yes, saved as c.psl, then b.psl is loaded.
    prompts.openAnswers.push_back(b);
    prompts.yesNoAnswers.push_back(true);
    prompts.saveAnswers.push_back(user / "c.psl");
    act(LoadPoseLibraryCommand{});
    ASSERT_EQ(scene.poseLibrary.path(), b);

    history.undo(scene);  // what c.psl now holds
    EXPECT_EQ(scene.poseLibrary.path(), user / "c.psl");
    EXPECT_FALSE(scene.poseLibrary.isModified());
    EXPECT_GE(scene.poseLibrary.findPose("Stored", 0), 0);
    // Redoing switches to b.psl's content and path, also clean, without asking or loading again
    // from a dialog.
    history.redo(scene);
    EXPECT_EQ(scene.poseLibrary.path(), b);
    EXPECT_FALSE(scene.poseLibrary.isModified());
}

TEST_F(UndoTest, TheOldestStepsGoFirstAtEitherBound) {
    // Eight colours, 1 to 8, make eight steps, and a bound of five drops the first three. The
    // oldest step left goes from colour 3 to colour 4, so going to position 0 gives 3.
    UndoHistory small(5);
    for (int zoom = 0; zoom < 8; ++zoom) {
        ViewSetting light = defaultViewSettings()[kBackgroundSetting];
        light.colour = static_cast<std::uint32_t>(zoom + 1);
        small.run(scene, prompts, SetViewColour{light.colour});
    }
    EXPECT_EQ(small.size(), 5u);
    EXPECT_EQ(small.position(), 5u);
    small.goTo(scene, 0);
    // Three colours were dropped: undoing everything reaches the third colour, not white.
    EXPECT_EQ(scene.lights().settings[kBackgroundSetting].colour, 3u);
    EXPECT_FALSE(small.canUndo());

    // A memory bound of a few steps' copies keeps only as many.
    UndoHistory tight(200, 1);
    // The bound here is a single byte, which no step fits into. The newest step is kept
    // regardless, so the last command can still be undone.
    for (int i = 0; i < 4; ++i) {
        ViewSetting light = defaultViewSettings()[kBackgroundSetting];
        light.colour = static_cast<std::uint32_t>(i + 10);
        tight.run(scene, prompts, SetViewColour{light.colour});
    }
    EXPECT_EQ(tight.size(), 1u);  // the newest stays
    EXPECT_EQ(tight.undoName().value_or("-"), "Background colour");
}

// glibc's count of the bytes malloc has handed out; blocks it maps separately are not in it. The
// caller treats 0 as no measurement and then skips the comparison.
std::size_t heapInUse() {
    return mallinfo2().uordblks;
}

TEST_F(UndoTest, TwoHundredPoseStepsStayWithinTheMemoryBound) {
    // A library of 100 poses makes each step's copies large enough to measure.
    for (int i = 0; i < 100; ++i) {
        Pose p;
        scene.skeletons[0].restPose(p);
        scene.poseLibrary.addPose("Pose" + std::to_string(i), p, 0, false);
    }
    // Measured after the poses were added, so the growth covers the steps and not the library they
    // start from.
    const std::size_t heapBefore = heapInUse();
    for (int i = 0; i < 250; ++i) {
        // Alternates between two different poses, so that choosing one changes the figure. Each
        // store uses a new name and so changes the library.
        prompts.selectPoseAnswers.push_back(SelectPoseResult{i % 2 ? "Wave" : "Pose7", 0, "", -1});
        act(SelectPoseCommand{});
        prompts.selectPoseAnswers.push_back(
            SelectPoseResult{"Stored" + std::to_string(i), -1, "", -1});
        act(SavePoseToLibraryCommand{});
    }
    const std::size_t heapAfter = heapInUse();
    // About 500 commands were run, far more than the history keeps, so the count must sit exactly
    // at the bound.
    EXPECT_EQ(history.size(), UndoHistory::kMaxSteps);
    EXPECT_LE(history.byteSize(), UndoHistory::kMaxBytes);
    // The estimate is the real cost within a margin (blocks of poses are pooled, never freed).
    if (heapBefore != 0 && heapAfter > heapBefore) {
        const std::size_t grown = heapAfter - heapBefore;
        EXPECT_LE(grown, UndoHistory::kMaxBytes);
        // The estimate and the measured growth may differ by a factor of two plus 8 MiB either
        // way. With an estimate of 20 MiB, a growth between 6 and 48 MiB passes.
        EXPECT_LE(grown, 2 * history.byteSize() + (std::size_t{8} << 20));
        EXPECT_GE(2 * grown + (std::size_t{8} << 20), history.byteSize());
    }
    // Undoing all 200 is still exact: the last stored pose goes first.
    EXPECT_EQ(undoName(), "Save Pose To Library");
    history.goTo(scene, 0);
    // Each round makes two steps, so the last 200 cover rounds 150 to 249. Undoing them all leaves
    // the store of round 149 in place and takes away that of round 150.
    EXPECT_GE(scene.poseLibrary.findPose("Stored149", 0), 0);
    EXPECT_LT(scene.poseLibrary.findPose("Stored150", 0), 0);
}

TEST_F(UndoTest, DragsOnALongAnimationHoldItsPosesOnce) {
    KeyframeAnimation& animation = scene.characters[0].animation;
    fixture::makePerFrame(animation, 3000);
    scene.currentCharacter = 0;
    act(ChooseJoint{2 + 11});
    const std::string before = image();
    // The size of one list of 3000 poses, the unit in which the bounds below are given.
    const std::size_t poses = std::as_const(animation).poses().byteSize();
    for (int d = 0; d < 3; ++d) {
        std::vector<Command> events;
        for (int v = 0; v < 10; ++v)
            events.push_back(slider(1, 30 + 10 * d + v));
        drag(events);
    }
    ASSERT_EQ(history.size(), 3u);
    // Every copy of the three steps shares the one list of poses, and it counts once.
    EXPECT_GE(history.byteSize(), poses);
    // Less than one and a half lists: a copy for each step would come to several.
    EXPECT_LT(history.byteSize(), poses + poses / 2);
    // Made permanent, the edit gives the animation poses of its own; the next drag's copies hold
    // those too.
    act(ChooseJoint{4});
    act(ChooseJoint{2 + 11});
    drag({slider(0, 70), slider(0, 75)});
    ASSERT_EQ(history.size(), 4u);
    // Two lists are alive now, the original one and the one with the turn made permanent, and each
    // must count once.
    EXPECT_GE(history.byteSize(), 2 * poses);
    EXPECT_LT(history.byteSize(), 2 * poses + poses / 2);
    history.goTo(scene, 0);
    EXPECT_EQ(firstDifference(image(), before), "");
    // A new step drops the four to redo, and their poses leave the count.
    act(slider(2, 80));
    ASSERT_EQ(history.size(), 1u);
    // Only the list from before the drags is still held, so the count falls back to about one. A
    // count that stayed at two would make the memory bound drop steps too early.
    EXPECT_LT(history.byteSize(), poses + poses / 2);
}

// A running sequence works on the trees and figures that an undo replaces, so it must be stopped
// before the step is applied. Running it is no step: the redo below still finds the undone
// viewpoint.
TEST_F(UndoTest, UndoAndRedoHaltARunningSequenceFirst) {
    act(AddNodeCommand{1, true});
    act(ChangeNodeKindCommand{2, CommandKind::Wait});
    act(ChooseViewpoint{1});
    act(RunSequenceCommand{});
    ASSERT_TRUE(scene.sequencer.running());
    const CommandResult undone = history.undo(scene);
    EXPECT_FALSE(scene.sequencer.running());
    // The result tells the caller to show the node again, as the halted sequence no longer marks
    // one as running.
    EXPECT_TRUE(undone.refreshNode);

    act(RunSequenceCommand{});
    ASSERT_TRUE(scene.sequencer.running());
    history.redo(scene);
    EXPECT_FALSE(scene.sequencer.running());
}

TEST_F(UndoTest, UndoingWhileRunningRedrawsTheFigures) {
    // Steps that touch only a tree, which stays valid both ways: nothing else would ask the view
    // for a frame.
    act(AddNodeCommand{1, true});
    act(ChangeNodeKindCommand{2, CommandKind::Loop});
    act(AddNodeCommand{2, true});
    act(ChangeNodeKindCommand{3, CommandKind::Wait});
    act(SetLoopValueCommand{2, false, 7});
    // The same step, the loop count, is undone in the first pass and redone in the second, each
    // time from a running sequence.
    for (const bool undo : {true, false}) {
        SCOPED_TRACE(undo ? "undo" : "redo");
        act(RunSequenceCommand{});
        ASSERT_TRUE(scene.sequencer.running());
        // Taking the flag also clears it, so a refresh seen after the undo or redo comes from that
        // call and not from starting the sequence.
        scene.TakeChangeFlag(SceneChange::Refresh);
        if (undo)
            history.undo(scene);
        else
            history.redo(scene);
        EXPECT_FALSE(scene.sequencer.running());
        EXPECT_TRUE(scene.TakeChangeFlag(SceneChange::Refresh));
    }
}

TEST_F(UndoTest, UnrecordedCommandsRunButLeaveTheStepsAlone) {
    act(ChooseViewpoint{1});
    history.undo(scene);
    {
        // Recording is off for the lifetime of this object, so the block's end switches it on
        // again.
        UndoHistory::Unrecorded quiet(history);
        act(ChooseViewpoint{4});
    }
    EXPECT_EQ(scene.lights().viewpoint, 4);
    // The viewpoint really changed to 4, yet the step undone before is still there to redo. A
    // recorded command would have dropped it.
    EXPECT_EQ(history.size(), 1u);
    EXPECT_TRUE(history.canRedo());
}

TEST_F(UndoTest, ADragsStepEndsAtItsLastRecordedCommand) {
    // The copy after a drag is taken when the drag ends, yet holds the figure as the drag's last
    // recorded command left it: a refresh run unrecorded in between is not part of the step.
    act(ChooseJoint{2 + 11});
    // The gesture stays open across the unrecorded command; the guard is gone again before
    // endGesture takes the final copy.
    history.beginGesture();
    act(slider(0, 60));
    act(slider(0, 70));
    {
        UndoHistory::Unrecorded quiet(history);
        act(slider(0, 90));
    }
    history.endGesture();
    ASSERT_EQ(history.size(), 1u);
    history.undo(scene);
    EXPECT_EQ(scene.characters[0].sliderPositions[0], 50);
    history.redo(scene);
    // 70 is the last recorded value. Getting 90 here would mean the copy was taken from the scene
    // at the end of the gesture.
    EXPECT_EQ(scene.characters[0].sliderPositions[0], 70);
    // Undone in the middle of a drag, the step holds what the drag did so far.
    history.beginGesture();
    act(slider(1, 30));
    act(slider(1, 20));
    history.undo(scene);
    // The gesture's step was already closed by the undo, so ending it now must neither add a step
    // nor replace the copy that the redo needs.
    history.endGesture();
    history.redo(scene);
    EXPECT_EQ(scene.characters[0].sliderPositions[1], 20);
}

TEST_F(UndoTest, AGesturesLaterCommandsBringTheirOwnPartsIntoItsStep) {
    // A drag, then in the same gesture a command that touches parts the drag did not (the
    // background colour: lights and the figure's appearance), then the drag again.
    act(ChooseJoint{2 + 11});
    // Taken before the gesture. The colour's parts join the step only at the second command, so
    // their old state has to be captured then, before that command changes them.
    const std::string before = image();
    history.beginGesture();
    act(slider(0, 60));
    act(SetViewColour{0x123456u});
    act(slider(0, 65));
    history.endGesture();
    const std::string after = image();
    ASSERT_EQ(history.size(), 1u);
    EXPECT_EQ(undoName(), "Turn left forearm");
    history.undo(scene);
    EXPECT_EQ(firstDifference(image(), before), "");
    history.redo(scene);
    EXPECT_EQ(firstDifference(image(), after), "");
}

// A leading l_ or r_ in either case becomes left or right, other underscores become spaces and
// letters become lower case. A bare "l" has no underscore after it and stays as it is.
TEST(StepNamesTest, BoneNamesReadAsWords) {
    EXPECT_EQ(readableBoneName("l_forearm"), "left forearm");
    EXPECT_EQ(readableBoneName("R_Upper_Arm"), "right upper arm");
    EXPECT_EQ(readableBoneName("spine1"), "spine1");
    EXPECT_EQ(readableBoneName("l"), "l");
}

}  // namespace
}  // namespace kinemor::testing
