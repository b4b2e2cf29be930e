// Every file dialog of the menus may return a file that is not what it should be, or a place
// that cannot be written: the command reports it, and the figure and the user's files stay.
#include <gtest/gtest.h>

#include "commands/MenuFixture.h"
#include "support/KeyframeFixture.h"
#include "support/MeshFixture.h"

namespace kinemor::testing {
namespace {

// What a refused load must leave unchanged in the first figure. The defaulted comparison covers
// every field, so a field added here is checked wherever snapshots are compared.
struct Snapshot {
    AnimationMode mode;
    int totalFrames;
    int poses;
    bool saved;
    bool prop4Loaded;

    friend bool operator==(const Snapshot&, const Snapshot&) = default;
};

class BadInputMenuTest : public MenuTest {
  protected:
    Snapshot snapshot() {
        return {animation().mode(), animation().totalFrames(), animation().poses().size(),
                animation().saved(), scene.characters[0].parts[4]->loaded};
    }

    // The bad answers a dialog may give, each with a label.
    std::vector<std::pair<std::string, std::filesystem::path>> badFiles(const std::string& ext) {
        // The bytes hold a zero after the third one, so the string is built with an explicit
        // length; from the pointer alone it would end there. sizeof also counts the closing zero,
        // hence the - 1.
        static const char raw[] = "\x01\xff\x7f\x00garbage\n\n\x80\x81";
        const std::string damaged(raw, sizeof raw - 1);
        return {
            {"empty", user.write("empty" + ext, "")},
            {"damaged", user.write("damaged" + ext, damaged)},
            {"foreign", user.write("foreign" + ext, "\x89PNG\r\n\x1a\nnot this kind of file\n")},
            {"folder",
             [&] {
                 // A folder with the right extension matches by name but cannot be read as a file.
                 std::filesystem::create_directories(user / ("folder" + ext));
                 return user / ("folder" + ext);
             }()},
            {"inside a regular file", user.write("blocker", "keep") / ("x" + ext)},
        };
    }
};

TEST_F(BadInputMenuTest, LoadsReportAndLeaveTheFigureAsItWas) {
    struct Case {
        const char* what;
        Command command;
        std::string extension;
        std::string caption;
    };
    const Case cases[] = {
        {"keyframe file", LoadKeyframesCommand{}, ".kfd", "Load KeyFrame Data"},
        {"text skill", LoadSkillCommand{}, ".cmx", "Load CFP Data"},
        {"skill container", LoadSkillCommand{}, ".cmx.bcf", "Load CFP Data"},
        {"OBJ import", ImportObjCommand{}, ".obj", "Import OBJ error"},
        {"pose library", LoadPoseLibraryCommand{}, ".psl", "Library load failed"},
    };
    newTranslation(40);
    const Snapshot before = snapshot();
    // The library holds unsaved work of its own file, which no failed load may take away.
    Pose kept;
    scene.skeletons[0].restPose(kept);
    // Moves the root away from the rest pose, so the comparison below would notice if the entry
    // had been replaced by a plain rest pose.
    kept.root.x = 3.0f;
    kept.time = 0;  // the body type the library stores with it
    scene.poseLibrary.addPose("Kept", kept, 0, false);
    scene.poseLibrary.setPath(user / "mine.psl");
    for (const Case& c : cases) {
        for (const auto& [label, path] : badFiles(c.extension)) {
            SCOPED_TRACE(std::string(c.what) + ", " + label);
            // Messages pile up across passes, so they are dropped here and the count of one below
            // belongs to this file alone.
            prompts.shown.clear();
            prompts.openAnswers.push_back(path);
            // Needed if a container gets as far as asking for a skill. A file refused earlier
            // leaves the answer queued, which is why the queue is cleared at the end of the pass.
            prompts.selectSkillAnswers.push_back(0);
            run(c.command);
            const auto messages = prompts.messages();
            ASSERT_EQ(messages.size(), 1u);
            EXPECT_EQ(messages[0].caption, c.caption);
            EXPECT_FALSE(messages[0].text.empty());
            EXPECT_EQ(snapshot(), before);
            EXPECT_EQ(ScratchFolder::read(user / "blocker"), "keep");
            const PoseLibrary& library = scene.poseLibrary;
            // Two entries come before Kept, so it is found at index 2. Count, content, path and
            // modified flag are checked apart because a load that stops halfway could replace just
            // some of them.
            EXPECT_EQ(library.poseCount(), 3);
            ASSERT_EQ(library.findPose("Kept", 0), 2);
            EXPECT_EQ(*library.pose(2), kept);
            EXPECT_EQ(library.subsetEntryCount(), 4);
            EXPECT_EQ(library.path(), user / "mine.psl");
            EXPECT_TRUE(library.isModified());
            prompts.selectSkillAnswers.clear();
        }
    }
}

TEST_F(BadInputMenuTest, SavesIntoPlacesThatCannotBeWrittenReportAndKeepTheWorkUnsaved) {
    struct Case {
        const char* what;
        Command command;
        bool perFrame;
        std::string message;
        std::string caption;
    };
    // perFrame picks the kind of animation made before the command runs. An empty message means
    // that the text is left unchecked and just the caption counts.
    const Case cases[] = {
        {"library", SavePoseLibraryCommand{true}, false,
         "Save Poses:\nFailed to open file for write", "Library save failed"},
        {"keyframes", SaveKeyframesCommand{true}, false, "Save failed", "Save KeyFrame Data"},
        {"skill", SaveSkillCommand{true}, true, "Failed to write", "Save CFP Data"},
        {"OBJ", ExportObjCommand{}, false, "", "Export error"},
        {"SKN", ExportSknCommand{0}, false, "Failed to open file", "Export error"},
    };
    const auto blocker = user.write("blocker", "keep");
    std::filesystem::create_directories(user / "folder.out");
    // A head to export: a slot without a mesh is refused before any file is asked for.
    const Skeleton& skeleton = scene.skeletonOf(scene.characters[0]);
    test::MeshFile head = test::smallMeshFile();
    // The mesh takes its bone names from the skeleton it is then loaded with, so the two agree. A
    // nullopt from load means success.
    head.bones = {std::string(skeleton.boneName(0)), std::string(skeleton.boneName(1)),
                  std::string(skeleton.boneName(2))};
    test::writeFile(user / "head.skn", head.skn());
    ASSERT_EQ(scene.characters[0].parts[kHeadSlot].edit().load(user / "head.skn", skeleton),
              std::nullopt);
    for (const Case& c : cases) {
        // One target lies beneath a regular file and the other is itself a folder, so neither can
        // be opened for writing.
        for (const auto& target : {blocker / "x.out", user / "folder.out"}) {
            SCOPED_TRACE(std::string(c.what) + " to " + target.string());
            if (c.perFrame)
                fixture::makePerFrame(animation(), 8);
            else
                fixture::makeKeyed(animation(), {0, 10, 29}, false);
            // Both marks are set again in each pass, after the animation is built, so a command
            // that marks its work as saved in spite of the failure is caught.
            animation().setSaved(false);
            scene.poseLibrary.setModified(true);
            prompts.shown.clear();
            prompts.inputValueAnswers.push_back(4);
            prompts.saveAnswers.push_back(target);
            run(c.command);
            const auto messages = prompts.messages();
            ASSERT_EQ(messages.size(), 1u);
            EXPECT_EQ(messages[0].caption, c.caption);
            if (!c.message.empty()) {
                EXPECT_EQ(messages[0].text, c.message);
            }
            EXPECT_FALSE(animation().saved());
            EXPECT_TRUE(scene.poseLibrary.isModified());
            EXPECT_EQ(ScratchFolder::read(blocker), "keep");
            EXPECT_TRUE(std::filesystem::is_directory(user / "folder.out"));
            prompts.inputValueAnswers.clear();
        }
    }
}

TEST_F(BadInputMenuTest, WithoutSkeletonsTheReadersReportInsteadOfCrashing) {
    Scene empty;  // GameData was missing: no skeleton loaded
    ScriptedPrompts script;
    const auto skill = tree.addTextSkill("walk.cmx", "walk", 10);
    // Answers are used in order: the first load gets the text skill, the second the container, for
    // which the queued 1 picks skill b.
    script.openAnswers = {skill, tree.addContainer("two.cmx.bcf", {{"a", 4}, {"b", 4}})};
    script.selectSkillAnswers = {1};
    execute(empty, script, LoadSkillCommand{});
    execute(empty, script, LoadSkillCommand{});
    ASSERT_EQ(script.messages().size(), 2u);
    for (const auto& m : script.messages())
        EXPECT_EQ(m.caption, "Load CFP Data");
    // Two failed loads must leave the figure without an animation, not with one that has no
    // skeleton to pose.
    EXPECT_EQ(empty.characters[0].animation.mode(), AnimationMode::Static);
}

}  // namespace
}  // namespace kinemor::testing
