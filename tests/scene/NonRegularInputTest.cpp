/*
 * Hands readers and savers names that exist but are not regular files, and compares what they
 * return with a fixed message. Two tests walk a table of ReaderCase rows: create the FIFO under
 * the row's name, make the call, compare the result. Where a read could block, the call goes
 * through returnsWithoutAWriter together with the FIFO paths involved, so the test learns whether
 * it came back by itself. The remaining two tests place FIFOs beside or among ordinary files,
 * where one counts as an absent companion and others are listed as skills without frames.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "animation/BcfReader.h"
#include "animation/KeyframeAnimation.h"
#include "animation/KeyframeFile.h"
#include "animation/SkillReader.h"
#include "gamedata/AnimationCatalog.h"
#include "mesh/BmfReader.h"
#include "mesh/Mesh.h"
#include "mesh/ObjImport.h"
#include "mesh/SknReader.h"
#include "scene/Scene.h"
#include "skeleton/PoseLibrary.h"
#include "skeleton/Skeleton.h"
#include "support/FifoGuard.h"
#include "support/GameDataTreeFixture.h"
#include "support/MeshFixture.h"
#include "support/ScriptedPrompts.h"

// Every reader opens only regular files: a FIFO under a reader's name gives the reader's own
// "cannot open" result at once instead of waiting for a writer that never comes.
namespace kinemor {
namespace {

using testing::GameDataTree;
using testing::makeFifo;
using testing::returnsWithoutAWriter;
using testing::ScratchFolder;

// One row of a table. The saver test uses the same type, with a save call in the read member.
struct ReaderCase {
    const char* name;
    // The names differ within a table, so the FIFOs of all rows can stand in one scratch folder.
    const char* fileName;
    // What the reader gives for a file it cannot open.
    std::function<Message(const std::filesystem::path&)> read;
    // An empty Message means that the call reports nothing.
    Message expected;
};

TEST(NonRegularInputTest, EveryReaderRefusesAFifoAtOnceWithItsOwnMessage) {
    ScratchFolder folder("fifo");
    Skeleton skeleton;
    // The skeleton is needed by the OBJ row, whose import takes one. The other rows build what
    // they need afresh inside their lambda.
    ASSERT_TRUE(test::loadSmallSkeleton(skeleton, folder));
    const PoseLibrary library;
    const std::vector<ReaderCase> cases = {
        {"skeleton", "adult-skeleton.cmx",
         [](const auto& p) { return Skeleton().loadFile(kAdult, p); },
         "Skeleton Load:\n\tSkeleton files not found\n\nCHECK INSTALLATION INSTRUCTIONS!!!"},
        {"pose library", "poses.psl", [](const auto& p) { return PoseLibrary().load(p); },
         "Load Poses:\nPose library not found"},
        {"keyframe file", "walk.kfd",
         [&library](const auto& p) {
             // A new animation for the call, while the empty pose library is shared by reference
             // and outlives the loop.
             KeyframeAnimation animation;
             return KeyframeFile::load(animation, library, p);
         },
         "Load failed"},
        {"state file", "s.kms",
         [](const auto& p) -> Message {
             // ReadStateFile returns a flag, not a Message, so the row translates: a true result
             // or any prompt becomes a text that cannot match the expected empty Message.
             Scene scene;
             testing::ScriptedPrompts prompts;
             // A state file that does not open is passed over without a word.
             if (scene.ReadStateFile(p, prompts) || !prompts.shown.empty())
                 return "read or spoke";
             return std::nullopt;
         },
         std::nullopt},
        {"OBJ file", "prop.obj",
         [&skeleton](const auto& p) {
             Mesh mesh;
             return importObj(mesh, p, skeleton);
         },
         "Failed to open file"},
        {"text skill", "wave.cmx",
         [](const auto& p) {
             KeyframeAnimation animation;
             return readTextSkill(animation, p);
         },
         "Failed to open file"},
        {"CFP data", "wave.cfp",
         [](const auto& p) {
             KeyframeAnimation animation;
             return readCfp(animation, p);
         },
         "Failed to open CFP file"},
        {"BCF container", "pack.cmx.bcf", [](const auto& p) { return BcfReader().listSkills(p); },
         "Failed to open file"},
        {"SKN mesh", "head.skn",
         [](const auto& p) {
             Mesh mesh;
             return readSkn(mesh, p);
         },
         "Failed to open file"},
        {"BMF mesh", "head.bmf",
         [](const auto& p) {
             // For a file that does not open, this reader gives "Invalid data", unlike the SKN
             // reader in the row above.
             Mesh mesh;
             return readBmf(mesh, p);
         },
         "Invalid data"},
    };
    for (const ReaderCase& c : cases) {
        SCOPED_TRACE(c.name);
        const std::filesystem::path fifo = folder / c.fileName;
        ASSERT_TRUE(makeFifo(fifo));
        // Starts with a text that no row expects. An empty Message would pass for the state file
        // row even if the call had never finished.
        Message got = "not returned";
        EXPECT_TRUE(returnsWithoutAWriter(fifo, [&] { got = c.read(fifo); }));
        EXPECT_EQ(got, c.expected);
    }
}

TEST(NonRegularInputTest, AFifoCompanionFileCountsAsNoCompanion) {
    ScratchFolder folder("fifo");
    Skeleton skeleton;
    ASSERT_TRUE(test::loadSmallSkeleton(skeleton, folder));
    // One triangle whose only group is named SPINE. The group matters for the check at the end: it
    // must not decide the bone when there is no usable companion.
    const auto obj = folder.write("prop.obj",
                                  "v 0 0 0\nv 1 0 0\nv 0 2 0\n"
                                  "vn 0 0 1\nvn 0 0 1\nvn 0 0 1\n"
                                  "g SPINE\nf 1 2 3\n");
    // The companion is looked for beside the OBJ file under the same stem, so prop.obj leads to
    // prop.rev.
    const auto rev = folder / "prop.rev";
    ASSERT_TRUE(makeFifo(rev));
    Mesh mesh;
    Message got = "not returned";
    // The path watched is the companion's, because prop.obj is an ordinary file and cannot make
    // the import wait.
    EXPECT_TRUE(returnsWithoutAWriter(rev, [&] { got = importObj(mesh, obj, skeleton); }));
    EXPECT_EQ(got, std::nullopt);
    // Without a companion every corner goes to bone 0, whatever the groups say.
    EXPECT_EQ(mesh.bindingCount, 1);
    EXPECT_EQ(mesh.bindings[0].skeletonBone, 0);
}

TEST(NonRegularInputTest, CatalogScanListsFifoSkillsAsFilesThatDoNotOpen) {
    GameDataTree tree;
    // The last number of this header is the frame count the catalog reports, hence {"walk", 12}
    // below.
    tree.addKeyframeFile("walk.kfd", "KeyFrame 3 20 12");
    tree.addFolder("Animation");
    const auto kfd = tree.gameData() / "Animation" / "stuck.kfd";
    const auto cmx = tree.gameData() / "Animation" / "stuck.cmx";
    ASSERT_TRUE(makeFifo(kfd));
    ASSERT_TRUE(makeFifo(cmx));
    AnimationCatalog catalog;
    EXPECT_TRUE(returnsWithoutAWriter({kfd, cmx}, [&] { catalog.scan(tree.dataFolder()); }));
    // Name and frame count of each entry are collected and sorted, so the check does not depend on
    // the order in which the scan met the files.
    std::vector<std::pair<std::string, int>> entries;
    for (int i = 0; i < catalog.count(); ++i)
        entries.emplace_back(std::string(*catalog.nameOf(i)), catalog.framesOf(i));
    std::sort(entries.begin(), entries.end());
    // Both FIFOs are listed with 0 frames, one as "stuck" and one as "Unknown". Upper case sorts
    // before lower case, which puts "Unknown" first.
    EXPECT_EQ(entries, (std::vector<std::pair<std::string, int>>{
                           {"Unknown", 0}, {"stuck", 0}, {"walk", 12}}));
}

// A save never replaces what is not a regular file: the FIFO or folder stays what it was and the
// saver gives its own write-failure message.
TEST(NonRegularInputTest, SaversRefuseATargetThatIsNotARegularFileWithTheirOwnMessage) {
    ScratchFolder folder("fifo");
    // One pose in the text form of the library: a time line, two vectors and 29 rotations. The
    // library has to load it without an error so that there is something to save.
    std::string pose = "Time 0\n| 0 0 0 |\n| 0 3 0 |\n";
    for (int j = 0; j < 29; ++j)
        pose += "| 0 0 0 1 |\n";
    PoseLibrary library;
    ASSERT_EQ(library.load(folder.write("lib.psl", "POSELIBRARY 1\nOld\n" + pose)), std::nullopt);
    Scene scene;
    const std::vector<ReaderCase> savers = {
        {"pose library", "poses.psl", [&library](const auto& p) { return library.save(p); },
         "Save Poses:\nFailed to open file for write"},
        {"state file", "s.kms", [&scene](const auto& p) { return scene.WriteStateFile(p); },
         "Failed to write state file"},
    };
    for (const ReaderCase& c : savers) {
        SCOPED_TRACE(c.name);
        // The prefixes give three targets for each saver, such as fifo-poses.psl, folder-poses.psl
        // and the plain poses.psl, which does not exist until the last save of the row.
        const std::filesystem::path fifo = folder / ("fifo-" + std::string(c.fileName));
        const std::filesystem::path inside = folder / ("folder-" + std::string(c.fileName));
        ASSERT_TRUE(makeFifo(fifo));
        std::filesystem::create_directory(inside);
        EXPECT_EQ(c.read(fifo), c.expected);
        EXPECT_EQ(c.read(inside), c.expected);
        // The message alone would not show whether the target was swapped for a regular file, so
        // the type on disk is checked as well.
        EXPECT_EQ(std::filesystem::status(fifo).type(), std::filesystem::file_type::fifo);
        EXPECT_TRUE(std::filesystem::is_directory(inside));
        // The saver works as before on an ordinary name.
        EXPECT_EQ(c.read(folder / c.fileName), std::nullopt);
    }
}

}  // namespace
}  // namespace kinemor
