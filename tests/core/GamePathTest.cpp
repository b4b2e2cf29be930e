/*
 * Checks two path helpers: resolveGamePath, which finds the on-disk spelling of a path whose
 * letter case may differ, and pathFromGameText, which turns text with backslashes into a path. The
 * resolving tests that need files create them in a ScratchFolder, then compare the result with the
 * exact spelling written there. The separator test compares paths only and touches no files.
 */
#include "core/GamePath.h"

#include <gtest/gtest.h>

#include "support/ScratchFolder.h"

namespace kinemor {
namespace {

namespace fs = std::filesystem;
using testing::ScratchFolder;

TEST(GamePathTest, ExistingPathIsReturnedAsWritten) {
    ScratchFolder dir("gamepath");
    const fs::path file = dir.write("GameData/adult-skeleton.cmx", "x");
    EXPECT_EQ(resolveGamePath(file), file);
    EXPECT_EQ(resolveGamePath(fs::path()), fs::path());
}

TEST(GamePathTest, ComponentsAreMatchedWithoutRegardToCase) {
    ScratchFolder dir("gamepath");
    const fs::path file = dir.write("GameData/Obj/Adult/Male/HEAD-01.skn", "x");
    for (const char* written :
         {"gamedata/obj/adult/male/head-01.skn", "GAMEDATA/OBJ/ADULT/MALE/HEAD-01.SKN",
          "GameData/obj/Adult/male/Head-01.Skn", "GameData/Obj/Adult/Male/head-01.SKN"}) {
        EXPECT_EQ(resolveGamePath(dir / written), file) << written;
    }
    // Non-ASCII letters are compared as bytes.
    EXPECT_EQ(resolveGamePath(dir / "gamedata/obj/adult/male/hÉad-01.skn"),
              dir / "gamedata/obj/adult/male/hÉad-01.skn");
}

TEST(GamePathTest, UnresolvablePathIsReturnedAsWritten) {
    ScratchFolder dir("gamepath");
    dir.write("GameData/Tex/a.bmp", "x");
    // In order: the file is absent, a middle folder is absent, a file stands where a folder is
    // needed, and the first folder is absent. A partial match must not leak out: gamedata/tex
    // matches GameData/Tex, yet the result keeps the lowercase spelling.
    for (const char* written : {"gamedata/tex/missing.bmp", "gamedata/nothere/a.bmp",
                                "gamedata/tex/a.bmp/deeper", "other/tex/a.bmp"}) {
        EXPECT_EQ(resolveGamePath(dir / written), dir / written) << written;
    }
}

TEST(GamePathTest, RelativePathsResolveFromTheWorkingFolder) {
    ScratchFolder dir("gamepath");
    dir.write("GameData/Animation/Walk.cmx", "x");
    const fs::path previous = fs::current_path();
    // The working folder is shared by the whole process, so it is put back before the expectations
    // run.
    fs::current_path(dir.path());
    const fs::path resolved = resolveGamePath("gamedata/animation/walk.cmx");
    const fs::path dotted = resolveGamePath("./GAMEDATA/animation/../Animation/WALK.CMX");
    fs::current_path(previous);
    EXPECT_EQ(resolved, fs::path("GameData/Animation/Walk.cmx"));
    // Dot components survive, so the path is corrected name by name but not normalized.
    EXPECT_EQ(dotted, fs::path("./GameData/Animation/../Animation/Walk.cmx"));
    EXPECT_TRUE(fs::exists(dir.path() / resolved));
    EXPECT_TRUE(fs::exists(dir.path() / dotted));
}

TEST(GamePathTest, BackslashesBecomeSeparators) {
    EXPECT_EQ(pathFromGameText("GameData\\Animation\\a.cfp"), fs::path("GameData/Animation/a.cfp"));
    EXPECT_EQ(pathFromGameText("plain.cmx"), fs::path("plain.cmx"));
    EXPECT_EQ(pathFromGameText(""), fs::path());
    EXPECT_EQ(pathFromGameText("a\\b/c"), fs::path("a/b/c"));
}

}  // namespace
}  // namespace kinemor
