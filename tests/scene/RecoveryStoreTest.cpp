/*
 * Saves a scene with unsaved work to a recovery folder, restores it into a fresh scene, and checks
 * what happens when that folder is damaged, absent or impossible to make. UnsavedScene builds the
 * work and keeps the ids of two sequencer nodes, so a test can look for the same nodes in the
 * restored scene. Work flows from that scene through RecoveryStore::save to files in a scratch
 * folder, and from there through restore into a second Scene. A separate scratch folder stands for
 * the user's own files, which the first round trip must leave as they were.
 */
#include "scene/RecoveryStore.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "scene/Scene.h"
#include "support/KeyframeFixture.h"
#include "support/ScratchFolder.h"
#include "support/ScriptedPrompts.h"

namespace kinemor {
namespace {

namespace fs = std::filesystem;
using testing::ScratchFolder;
using testing::ScriptedPrompts;

// Both values are passed in as arguments, so the cases run without touching the process
// environment. Null, empty and relative values are treated alike: the state home is then skipped
// in favour of the home folder, and if that is unusable too there is no folder.
TEST(RecoveryStoreTest, FolderFollowsTheStateHomeElseTheHomeFolder) {
    struct Case {
        const char* stateHome;
        const char* home;
        // Empty when neither value is an absolute path.
        std::optional<fs::path> folder;
    };
    const Case cases[] = {
        {"/data/state", "/home/ann", fs::path("/data/state/kinemor/recovery")},
        {nullptr, "/home/ann", fs::path("/home/ann/.local/state/kinemor/recovery")},
        {"", "/home/ann", fs::path("/home/ann/.local/state/kinemor/recovery")},
        // Relative values are not to be used.
        {"state", "/home/ann", fs::path("/home/ann/.local/state/kinemor/recovery")},
        {nullptr, "home/ann", std::nullopt},
        {nullptr, nullptr, std::nullopt},
        {"", "", std::nullopt},
    };
    for (const Case& c : cases) {
        // A std::string cannot be built from a null pointer, so unset values are given a printable
        // text first.
        SCOPED_TRACE(std::string(c.stateHome ? c.stateHome : "(unset)") + " / " +
                     (c.home ? c.home : "(unset)"));
        EXPECT_EQ(recoveryFolder(c.stateHome, c.home), c.folder);
    }
}

// A scene with unsaved work of every kind: the first figure's keys (belonging to a file of the
// user's), a modified pose library whose file is the user's, a tree and an appearance change.
struct UnsavedScene {
    // The scene is given paths inside the user's folder; a test that wants files at those paths
    // writes them itself.
    explicit UnsavedScene(const ScratchFolder& user) {
        KeyframeAnimation& a = scene.characters[0].animation;
        fixture::makeKeyed(a, {0, 6, 13}, true);
        a.names().addPath((user / "walk.kfd").string());
        // One third has no exact float value, so comparing it for equality after a restore shows
        // that the file keeps the full precision.
        a.poses().get(1)->root.x = 1.0f / 3.0f;
        a.setSaved(false);
        scene.poseLibrary.setPath(user / "library.psl");
        Pose p;
        p.pelvis.y = 0.25f;
        scene.poseLibrary.addPose("crouch", p, kAdult, false);
        scene.poseLibrary.setModified(true);
        Sequencer& s = scene.sequencer;
        s.Select(2);
        // Ids are kept rather than node pointers, because the tests look the nodes up again in
        // another scene's sequencer.
        loop = s.AddChild(1)->id;
        s.ChangeKind(loop, static_cast<int>(CommandKind::Loop));
        // The count of 3 is what the restored node must show as its high value.
        s.FindNode(loop)->MakeLoop(3);
        wait = s.AddChild(loop)->id;
        s.ChangeKind(wait, static_cast<int>(CommandKind::Wait));
        scene.characters[1].hidden = true;
    }
    Scene scene;
    int loop = 0;
    int wait = 0;
};

// The full round trip: the kept work returns still marked as unsaved and still tied to the user's
// file names, while the files themselves keep their old content.
TEST(RecoveryStoreTest, UnsavedWorkComesBackWithoutTouchingTheUsersFiles) {
    ScratchFolder user("user");
    user.write("walk.kfd", "the user's keys");
    user.write("library.psl", "the user's library");
    ScratchFolder state("state");
    RecoveryStore store(state / "kinemor" / "recovery");
    UnsavedScene before(user);
    ASSERT_TRUE(RecoveryStore::hasUnsavedWork(before.scene));
    EXPECT_FALSE(store.hasRecovery());
    ASSERT_EQ(store.save(before.scene), std::nullopt);
    EXPECT_TRUE(store.hasRecovery());
    // The saved second figure is not kept; the scene's own state is untouched by the save.
    EXPECT_FALSE(fs::exists(store.folder() / "figure-2.animation"));
    // The recovery copy of the library is a file of its own, poses.psl, yet the library must go on
    // naming the user's file and counting as modified.
    EXPECT_EQ(before.scene.poseLibrary.path(), user / "library.psl");
    EXPECT_TRUE(before.scene.poseLibrary.isModified());
    EXPECT_FALSE(before.scene.characters[0].animation.saved());

    Scene after;
    ScriptedPrompts prompts;
    const RecoveryResult result = store.restore(after, prompts);
    EXPECT_TRUE(result.restored);
    EXPECT_FALSE(result.setAside);
    EXPECT_TRUE(prompts.shown.empty());

    const KeyframeAnimation& a = after.characters[0].animation;
    EXPECT_EQ(a.mode(), AnimationMode::Keyframed);
    EXPECT_EQ(a.totalFrames(), 28);
    EXPECT_EQ(a.poses().get(1)->root.x, 1.0f / 3.0f);
    // The work came back from the recovery copy and the user's walk.kfd still lacks it, so it must
    // count as unsaved.
    EXPECT_FALSE(a.saved());
    EXPECT_EQ(a.currentFileName(), std::string_view((user / "walk.kfd").string()));
    // The second figure had nothing unsaved, so it keeps the mode of a new scene.
    EXPECT_EQ(after.characters[1].animation.mode(), AnimationMode::Static);

    EXPECT_EQ(after.poseLibrary.path(), user / "library.psl");
    EXPECT_TRUE(after.poseLibrary.isModified());
    const int crouch = after.poseLibrary.findPose("crouch", kAdult);
    ASSERT_GE(crouch, 0);
    EXPECT_FLOAT_EQ(after.poseLibrary.pose(crouch)->pelvis.y, 0.25f);

    EXPECT_EQ(after.sequencer.selected(), 2);
    ASSERT_NE(after.sequencer.FindNode(before.wait), nullptr);
    EXPECT_EQ(after.sequencer.FindNode(before.loop)->high, 3);
    EXPECT_TRUE(after.characters[1].hidden);

    // Each file holds a marker text that no saver would write, so a write by save or restore would
    // show here.
    EXPECT_EQ(ScratchFolder::read(user / "walk.kfd"), "the user's keys");
    EXPECT_EQ(ScratchFolder::read(user / "library.psl"), "the user's library");

    // A clean exit removes the folder.
    EXPECT_TRUE(store.discard());
    EXPECT_FALSE(fs::exists(store.folder()));
    EXPECT_FALSE(store.hasRecovery());
}

// Saves twice into the same folder, the second time with less to keep, so that leftovers of the
// first save would be noticed.
TEST(RecoveryStoreTest, ALaterSaveReplacesWhatAnEarlierOneKept) {
    ScratchFolder user("user");
    ScratchFolder state("state");
    RecoveryStore store(state / "recovery");
    UnsavedScene work(user);
    ASSERT_EQ(store.save(work.scene), std::nullopt);
    // The figure was saved meanwhile and the library reverted: only the trees remain to keep.
    work.scene.characters[0].animation.setSaved(true);
    work.scene.poseLibrary.setModified(false);
    // The sequencer trees alone do not count as unsaved work, yet the save below still writes
    // them.
    EXPECT_FALSE(RecoveryStore::hasUnsavedWork(work.scene));
    ASSERT_EQ(store.save(work.scene), std::nullopt);
    EXPECT_FALSE(fs::exists(store.folder() / "figure-1.animation"));
    EXPECT_FALSE(fs::exists(store.folder() / "poses.psl"));

    Scene after;
    ScriptedPrompts prompts;
    EXPECT_TRUE(store.restore(after, prompts).restored);
    EXPECT_EQ(after.characters[0].animation.mode(), AnimationMode::Static);
    EXPECT_FALSE(after.poseLibrary.isModified());
    EXPECT_NE(after.sequencer.FindNode(work.wait), nullptr);
}

// Each row spoils one file of a well saved folder. The restore must then refuse the whole folder,
// rename it and leave the scene as it was, even when the damage sits in a file other than the
// list.
TEST(RecoveryStoreTest, DamagedFoldersAreSetAsideAndChangeNothing) {
    struct Case {
        const char* what;
        const char* file;     // replaced in a good folder; none removes the list
        const char* content;  // null removes the file
    };
    const Case cases[] = {
        {"no list", "contents", nullptr},
        {"other list version", "contents", "KinemorRecovery 2\nend\n"},
        {"list without its end", "contents", "KinemorRecovery 1\nsequences.kms\n"},
        {"unknown entry", "contents", "KinemorRecovery 1\nother.file\nend\n"},
        {"figure listed twice", "contents",
         "KinemorRecovery 1\nfigure-1.animation\nfigure-1.animation\nend\n"},
        {"listed figure missing", "figure-1.animation", nullptr},
        {"figure damaged", "figure-1.animation", "KinemorAnimation 1\nmode 1 5 5 1\n"},
        {"library damaged", "poses.psl", "POSELIBRARY2 -4 0\n"},
        {"library path missing", "poses.path", nullptr},
        {"state file damaged", "sequences.kms", "KinemorKMS 1\n|Start\n"},
    };
    ScratchFolder user("user");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ScratchFolder state("state");
        RecoveryStore store(state / "recovery");
        UnsavedScene work(user);
        ASSERT_EQ(store.save(work.scene), std::nullopt);
        if (c.content)
            state.write(fs::path("recovery") / c.file, c.content);
        else
            fs::remove(store.folder() / c.file);

        Scene after;
        // The saved scene hides this figure, so a restore that applied part of the folder before
        // finding the damage would turn this to true.
        after.characters[1].hidden = false;
        ScriptedPrompts prompts;
        const RecoveryResult result = store.restore(after, prompts);
        EXPECT_FALSE(result.restored);
        EXPECT_EQ(result.setAside, state / "recovery-damaged");
        EXPECT_FALSE(fs::exists(store.folder()));
        EXPECT_TRUE(fs::is_directory(state / "recovery-damaged"));
        EXPECT_EQ(after.characters[0].animation.mode(), AnimationMode::Static);
        EXPECT_FALSE(after.poseLibrary.isModified());
        EXPECT_FALSE(after.characters[1].hidden);
        // The loop node exists in the saved scene alone, so finding its id here would mean the
        // trees had been taken over.
        EXPECT_EQ(after.sequencer.FindNode(work.loop), nullptr);

        // A second damaged folder (a save that never wrote its list) gets a name of its own; the
        // first stays as it was.
        ASSERT_EQ(store.save(work.scene), std::nullopt);
        // Without the list the folder looks like that of a save that was cut short, since the list
        // is its last file.
        fs::remove(store.folder() / "contents");
        // A folder without its list still counts as a recovery, otherwise it would never be set
        // aside.
        EXPECT_TRUE(store.hasRecovery());
        // The name recovery-damaged is already taken by the first folder, so a number is added.
        EXPECT_EQ(store.restore(after, prompts).setAside, state / "recovery-damaged-2");
        EXPECT_TRUE(prompts.shown.empty());
    }
}

TEST(RecoveryStoreTest, NothingToRecoverAndFailedSaves) {
    ScratchFolder state("state");
    RecoveryStore missing(state / "recovery");
    Scene scene;
    ScriptedPrompts prompts;
    // A missing folder is not a damaged one: nothing is restored and nothing is set aside.
    const RecoveryResult none = missing.restore(scene, prompts);
    EXPECT_FALSE(none.restored);
    EXPECT_FALSE(none.setAside);
    EXPECT_TRUE(missing.discard());

    // A folder that cannot be made (a file stands in its way) is reported.
    state.write("blocked", "a file");
    // The parent of this folder is a regular file, so creating the folder must fail.
    RecoveryStore blocked(state / "blocked" / "recovery");
    EXPECT_EQ(blocked.save(scene), RecoveryStore::kSaveFailed);
    EXPECT_FALSE(blocked.hasRecovery());
}

}  // namespace
}  // namespace kinemor
