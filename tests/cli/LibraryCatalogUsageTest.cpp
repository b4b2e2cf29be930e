/*
 * Checks what the tool prints and returns for pose libraries, the game data catalog, help and
 * wrong command lines. Each test writes its inputs to disk, starts the tool through run or runRaw,
 * and compares the exit status and the two captured streams. run puts the scratch data folder in
 * front of the arguments; runRaw is for tests that choose the data folder themselves or leave it
 * out. The expected status is 0 for success, 1 for a failure while working and 2 for a wrong
 * command line.
 */
#include <algorithm>
#include <string>
#include <vector>

#include "CliRunner.h"
#include "support/GameDataTreeFixture.h"
#include "support/SkillFixture.h"

namespace kinemor::clitest {
namespace {

// Builds the text of one pose: the time line, two rows of three numbers and 29 rotations, where 0
// 0 0 1 is the quaternion that turns nothing. The pose's name isn't included; callers put it on
// the line before.
std::string identityPose(int time) {
    std::string t = "Time " + std::to_string(time) + "\n| 0 0 0 |\n| 0 3 0 |\n";
    for (int j = 0; j < 29; ++j)
        t += "| 0 0 0 1 |\n";
    return t;
}

using LibraryCommand = CliTest;

TEST_F(LibraryCommand, PrintsPosesAndSubsets) {
    // 32 ones in all.
    const std::string mask = "1" + std::string(31, '1');
    // The header's 2 matches the two poses. Its 4 goes with two subsets of two lines each, a name
    // and a mask, which the tool reports as "subsets 2".
    write("lib.psl", "POSELIBRARY2 2 4\n  my pose\n" + identityPose(0) + "Kid\n" + identityPose(1) +
                         "All\n" + mask + "\nArms\n" + mask + "\n");
    const CliResult r = run({"library", file("lib.psl")});
    EXPECT_EQ(r.status, 0) << r.err;
    // Pose lines hold the index, the time and the name. The spaces in front of "my pose" must
    // survive the reading.
    EXPECT_EQ(r.out, "poses 2\n0\t0\t  my pose\n1\t1\tKid\nsubsets 2\nAll\t" + mask + "\nArms\t" +
                         mask + "\n");
    // The older format tags its poses for any body and has no subsets.
    write("old.psl", "POSELIBRARY 1\nOld\n" + identityPose(0));
    EXPECT_EQ(run({"library", file("old.psl")}).out, "poses 1\n0\t-1\tOld\nsubsets 0\n");
}

TEST_F(LibraryCommand, DamagedLibrariesGiveTheirMessages) {
    // Four kinds of damage: no header at all, a header with one count instead of two, a
    // well-formed library of zero poses, and a pose that ends after its first row.
    write("empty.psl", "");
    write("counts.psl", "POSELIBRARY2 1\n");
    write("none.psl", "POSELIBRARY2 0 0\n");
    write("cut.psl", "POSELIBRARY2 1 0\nPose\nTime 0\n| 0 0 0 |\n");
    EXPECT_CLI_FAILS(run({"library", file("empty.psl")}),
                     "Load Poses:\nFile is not a Pose library");
    EXPECT_CLI_FAILS(run({"library", file("counts.psl")}), "Load Poses:\nData error");
    EXPECT_CLI_FAILS(run({"library", file("cut.psl")}), "Load Poses:\nData error");
    // An empty but well-formed library has its own message, distinct from the data error of a
    // broken one.
    EXPECT_CLI_FAILS(run({"library", file("none.psl")}),
                     "Load Poses:\nPose library contains no data");
    EXPECT_CLI_FAILS(run({"library", file("absent.psl")}), "Load Poses:\nPose library not found");
}

using CatalogCommand = CliTest;

TEST_F(CatalogCommand, ListsSkillsThenMeshesAndTexturesByRange) {
    // The tree is a data folder of its own, apart from the fixture's, so the command below goes
    // through runRaw with its own --data.
    testing::GameDataTree tree;
    tree.addKeyframeFile("walk.kfd", "KeyFrame 2 12 12");
    // The length is listed halved: 60 here becomes 30, and the container's 10 and 20 become 5 and
    // 10. The keyframe file's 12 is listed as it is.
    tree.addTextSkill("sit.cmx", "sitting", 60);
    tree.addContainer("pack.cmx.bcf", {{"a", 10}, {"b", 20}});
    tree.addFile("Obj/props/hat.skn");
    tree.addFile("Obj/xskin-c000ma_00001-HEAD-HEAD.skn");
    tree.addFile("Tex/C000MAlgt_00001.bmp");
    // The container loses its last three bytes, yet both its skills must still be listed, with
    // lengths 4 and 3. With walk, sitting, a and b that makes the six animations.
    const std::vector<unsigned char> cut = testing::containerBytes({{"c", 8}, {"d", 6}});
    tree.addBytes("Animation/zcut.cmx.bcf", std::vector<unsigned char>(cut.begin(), cut.end() - 3));
    const CliResult result = runRaw({"--data", tree.dataFolder().string(), "catalog"});
    ASSERT_EQ(result.status, 0) << result.err;
    const auto l = lines(result.out);
    ASSERT_FALSE(l.empty());
    // Folder listing order is the system's: compare the entries as a set.
    EXPECT_EQ(l[0], "animations 6");
    std::vector<std::string> entries(l.begin() + 1, l.begin() + 7);
    // Drops everything up to the first tab, so the first field takes no part in the comparison:
    // "N\t0\t5\ta" becomes "0\t5\ta".
    for (std::string& e : entries)
        e = e.substr(e.find('\t') + 1);
    // The order is that of text, not numbers: "1\t10\tb" comes before "1\t3\td" because the
    // character 1 is less than 3.
    std::sort(entries.begin(), entries.end());
    EXPECT_EQ(entries, (std::vector<std::string>{"-1\t30\tsitting", "-2\t12\twalk", "0\t4\tc",
                                                 "0\t5\ta", "1\t10\tb", "1\t3\td"}));
    // The order of these lines is fixed, unlike that of the animations. The hat was added first
    // but comes last, since its leading number is 4 and the others have 0.
    EXPECT_EQ(std::vector<std::string>(l.begin() + 7, l.end()),
              (std::vector<std::string>{"0\tmesh\t0\txskin-c000ma_00001-HEAD-HEAD",
                                        "0\ttexture\t0\tC000MAlgt_00001", "4\tmesh\t0\that"}));
}

TEST_F(CatalogCommand, AFolderWithoutGameDataIsAFailureThatNamesIt) {
    // The fixture's own folder already contains GameData, so a second, empty one is needed.
    const testing::ScratchFolder empty("nogamedata");
    EXPECT_CLI_FAILS(runRaw({"--data", empty.path().string(), "catalog"}),
                     "No GameData folder in " + empty.path().string());
    // GameData without an animation folder is an empty game, not a wrong folder.
    testing::GameDataTree tree;
    // The mesh must still be listed after an animation count of zero.
    tree.addFile("Obj/props/hat.skn");
    const CliResult r = runRaw({"--data", tree.dataFolder().string(), "catalog"});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, "animations 0\n4\tmesh\t0\that\n");
}

using Usage = CliTest;

TEST_F(Usage, HelpDocumentsEveryCommand) {
    // No --data is passed: help has to work without it.
    const CliResult r = runRaw({"--help"});
    EXPECT_EQ(r.status, 0);
    for (const char* word :
         {"--data",      "--body",       "skills",    "frames",        "to-kfd",
          "to-skill",    "mesh",         "to-skn",    "export-obj",    "import-obj",
          "library",     "catalog",      "--samples", "--skill-index", "--body-mesh",
          "--left-hand", "--right-hand", "--prop",    "--frame",       "--pose"}) {
        EXPECT_NE(r.out.find(word), std::string::npos) << word;
    }
    for (const char* command : {"skills", "frames", "to-kfd", "to-skill", "mesh", "to-skn",
                                "export-obj", "import-obj", "library", "catalog"}) {
        // Each command also answers --help itself, with a usage line that carries its own name.
        const CliResult sub = runRaw({command, "--help"});
        EXPECT_EQ(sub.status, 0) << command;
        EXPECT_NE(sub.out.find(std::string("Usage: kinemor-cli ") + command), std::string::npos);
    }
}

TEST_F(Usage, UsageErrorsExitWithTwo) {
    // The relative names used here are never written by the test. Status 2 rather than 1 thus
    // shows that the arguments are refused before an input is missed. Some cases are incomplete
    // pairs, such as --pose without --library or --skill without --frame, and one has five props.
    const std::vector<std::vector<std::string>> cases = {
        {},
        {"dance"},
        {"--body", "teen", "catalog"},
        {"frames"},
        {"frames", "a.cmx", "--skill", "x"},
        {"frames", "a.cmx", "--skill", "-1"},
        {"to-kfd", "a.cmx"},
        {"to-kfd", "a.cmx", "--samples", "0", "-o", "b.kfd"},
        {"to-skill", "a.kfd"},
        {"to-skn", "a.skn"},
        {"export-obj", "--pose", "Bent", "-o", "x.obj"},
        {"export-obj", "--skill", "a.cmx", "-o", "x.obj"},
        {"export-obj", "--prop", "a", "--prop", "b", "--prop", "c", "--prop", "d", "--prop", "e",
         "-o", "x.obj"},
        {"import-obj", "a.obj"},
        {"library"},
        {"library", "a.psl", "b.psl"},
    };
    for (const auto& args : cases) {
        std::string shown;
        for (const auto& a : args)
            shown += a + " ";
        // Adds the arguments to any failure message of this round, as the checks below don't show
        // them.
        SCOPED_TRACE(shown);
        const CliResult r = run(args);
        EXPECT_EQ(r.status, 2);
        EXPECT_NE(r.err.find("Usage:"), std::string::npos);
        EXPECT_EQ(r.out, "");
    }
}

// The tool builds only the named command's parser when the command line plainly names it, and
// every command's otherwise (here when --body is written joined to its value): help, usage
// errors and failures must read the same either way.
TEST_F(Usage, HelpAndErrorsDoNotDependOnHowTheCommandLineIsSpelt) {
    // The list mixes help, usage errors and real failures. The missing files are given by full
    // scratch paths, so both runs of a case name the same path in their messages.
    const std::vector<std::vector<std::string>> cases = {
        {"skills", "--help"},
        {"frames", "--help"},
        {"to-kfd", "--help"},
        {"to-skill", "--help"},
        {"mesh", "--help"},
        {"to-skn", "--help"},
        {"export-obj", "--help"},
        {"import-obj", "--help"},
        {"library", "--help"},
        {"catalog", "--help"},
        {"frames"},
        {"frames", "a.cmx", "--skill", "x"},
        {"frames", "a.cmx", "b.cmx"},
        {"frames", "a.cmx", "--samples", "3"},
        {"to-kfd", "a.cmx"},
        {"to-kfd", "a.cmx", "--samples", "0", "-o", "b.kfd"},
        {"to-skill", "a.kfd"},
        {"to-skill", file("missing.kfd"), "-o", file("out.cmx")},
        {"to-skill", "a.kfd", "-o", "b.cmx", "--jobs"},
        {"to-skn", "a.skn"},
        {"export-obj", "--pose", "Bent", "-o", "x.obj"},
        {"import-obj", "a.obj"},
        {"library"},
        {"library", "a.psl", "b.psl"},
        {"library", file("missing.psl")},
        {"catalog", "extra"},
        {"catalog", "--nothing"},
    };
    for (const auto& args : cases) {
        std::string shown;
        for (const auto& a : args)
            shown += a + " ";
        SCOPED_TRACE(shown);
        // The same option in two spellings, as two arguments and as one; everything after it is
        // identical.
        std::vector<std::string> spaced = {"--body", "adult"};
        std::vector<std::string> joined = {"--body=adult"};
        spaced.insert(spaced.end(), args.begin(), args.end());
        joined.insert(joined.end(), args.begin(), args.end());
        const CliResult named = run(spaced);
        const CliResult every = run(joined);
        EXPECT_EQ(named.status, every.status);
        EXPECT_EQ(named.out, every.out);
        EXPECT_EQ(named.err, every.err);
        // Two silent runs would compare equal and prove nothing, so some output is required.
        EXPECT_FALSE(named.out.empty() && named.err.empty());
    }
}

TEST_F(Usage, DataDefaultsToTheExecutablesFolder) {
    // The build generates the demo GameData beside the tool.
    write("walkdata.cfp", skillfixture::cfpBytes(std::vector<float>(12, 0.5f), 3));
    // The data file above has 12 values, four for each of 3 frames, and its name must match
    // "walkdata". The listing below shows the index, those 3 frames and the skill's name.
    write("walk.cmx", skillfixture::cmxText("walk", "walkdata", 6, {{"root", 3, 0, 1}}));
    // runRaw is essential here, as run would add --data and hide the default.
    const CliResult r = runRaw({"skills", file("walk.cmx")});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, "0\t3\twalk\n");
    // A folder named explicitly isn't replaced by the default when it has no skeletons: the
    // command fails, although the same skill was read a moment ago.
    EXPECT_CLI_FAILS(runRaw({"--data", file("nowhere"), "skills", file("walk.cmx")}),
                     "Skeleton Load:\n\tSkeleton files not found\n\nCHECK INSTALLATION "
                     "INSTRUCTIONS!!!");
}

}  // namespace
}  // namespace kinemor::clitest
