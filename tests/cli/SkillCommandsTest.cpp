/*
 * Runs the command line's skills, frames, to-kfd and to-skill commands on small files and checks
 * their status, output and error text. armValues supplies the rotations put in a data file,
 * cmxText or containerSkill describes the skill that refers to it, and armLine gives the row a
 * frame should print. A skill names its data file without the extension, and a command that reads
 * poses needs both on disk, so tests write the two together. Listing gets by without the data
 * file.
 */
#include <string>
#include <vector>

#include "CliRunner.h"
#include "animation/BcfWriter.h"
#include "support/SkillFixture.h"

namespace kinemor::clitest {
namespace {

using skillfixture::cfpBytes;
using skillfixture::CmxMotion;
using skillfixture::cmxText;

// l_upperarm is joint 10: its line in a pose block is line 13 (after Time, root and pelvis).
constexpr int kArmLine = 13;

// Rotation values of the upper arm for frames 0..n-1: x grows by 0.1 per frame, w stays 1.
std::vector<float> armValues(int frames) {
    // Values are stored component by component, not frame by frame: all x, then all y, z and w.
    // Two frames give 0.1, 0.2, 0, 0, 0, 0, 1, 1.
    std::vector<float> v;
    for (int c = 0; c < 4; ++c)
        for (int f = 0; f < frames; ++f)
            v.push_back(c == 0 ? 0.1f * static_cast<float>(f + 1) : c == 3 ? 1.0f : 0.0f);
    return v;
}

// Expected arm row of a printed pose, in step with armValues: frame 2 has x = 0.1 * 3 and prints
// as 0.300000. Six decimals hide the difference between this double and the stored float.
std::string armLine(int frame) {
    char text[80];
    std::snprintf(text, sizeof text, "| %9.6f %9.6f %9.6f %9.6f |", 0.1 * (frame + 1), 0.0, 0.0,
                  1.0);
    return text;
}

// Describes a skill with one arm motion but writes no data file. The length is set in two places
// that must agree: four frames give 4 in the motion and 8 in doubleFrames.
BcfSkill containerSkill(const std::string& name, const std::string& animation, int frames) {
    BcfSkill s;
    s.name = name;
    s.animation = animation;
    s.doubleFrames = 2 * frames;
    BcfMotion m;
    m.bone = "l_upperarm";
    m.frames = frames;
    s.motions.push_back(m);
    return s;
}

class SkillCommands : public CliTest {
  protected:
    // A text skill "walk" of four frames moving the upper arm, with its data file.
    std::string writeWalk(const std::string& name = "walk.cmx") {
        // The data file keeps its name whatever the skill file is called. The 8 below is twice the
        // four frames, the same doubling containerSkill does.
        write("walkdata.cfp", cfpBytes(armValues(4), 4));
        return write(name, cmxText("walk", "walkdata", 8, {{"l_upperarm", 4, 0, 1}})).string();
    }
    // A container of two skills with their data files: "wave" (4 frames) and "nod" (2 frames).
    std::string writePack() {
        BcfContents c;
        c.skills = {containerSkill("wave", "wavedata", 4), containerSkill("nod", "noddata", 2)};
        write("wavedata.cfp", cfpBytes(armValues(4), 4));
        write("noddata.cfp", cfpBytes(armValues(2), 2));
        const auto bytes = BcfWriter::toBytes(c);
        return write("pack.cmx.bcf", std::string(bytes.begin(), bytes.end())).string();
    }
};

TEST_F(SkillCommands, SkillsListsATextSkill) {
    const CliResult r = run({"skills", writeWalk()});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, "0\t4\twalk\n");
    EXPECT_EQ(r.err, "");
}

TEST_F(SkillCommands, SkillsListsEveryContainerSkillWithItsFrameCount) {
    BcfContents c;
    // No data file "d" is written, so the list must come from the container alone. Frame counts
    // run one ahead of the numbers to keep the two columns apart, and twelve skills reach
    // two-digit numbers.
    for (int i = 0; i < 12; ++i)
        c.skills.push_back(containerSkill("s" + std::to_string(i), "d", i + 1));
    const auto bytes = BcfWriter::toBytes(c);
    const auto file = write("many.cmx.bcf", std::string(bytes.begin(), bytes.end()));
    const CliResult r = run({"skills", file.string()});
    EXPECT_EQ(r.status, 0) << r.err;
    std::string expected;
    for (int i = 0; i < 12; ++i)
        expected +=
            std::to_string(i) + "\t" + std::to_string(i + 1) + "\ts" + std::to_string(i) + "\n";
    EXPECT_EQ(r.out, expected);
}

TEST_F(SkillCommands, DamagedContainerPrintsTheSkillsBeforeTheDamageThenItsMessage) {
    BcfContents c;
    c.skills = {containerSkill("a", "d", 3), containerSkill("b", "d", 5)};
    auto bytes = BcfWriter::toBytes(c);
    struct Case {
        std::string name;
        std::string bytes;
        std::string out;
        std::string message;
    };
    const std::string whole(bytes.begin(), bytes.end());
    // Cutting four bytes or adding one leaves both skills readable, so their lines still come out
    // before the error. The status of 1 is what tells such a partial list from a full one.
    const std::vector<Case> cases = {
        {"cut.cmx.bcf", whole.substr(0, whole.size() - 4), "0\t3\ta\n1\t5\tb\n",
         "Run off end of file"},
        {"long.cmx.bcf", whole + "x", "0\t3\ta\n1\t5\tb\n", "Not all file read"},
        {"empty.cmx.bcf", "", "", "Run off end of file"},
        {"missing.cmx.bcf", "", "", "Failed to open file"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        if (k.name != "missing.cmx.bcf")
            write(k.name, k.bytes);
        const CliResult r = run({"skills", file(k.name)});
        EXPECT_EQ(r.status, 1);
        EXPECT_EQ(r.out, k.out);
        EXPECT_EQ(r.err, k.message + "\n");
    }
}

TEST_F(SkillCommands, FramesPrintsEveryPoseWithItsIndexAsTime) {
    const CliResult r = run({"frames", writeWalk()});
    ASSERT_EQ(r.status, 0) << r.err;
    const auto l = lines(r.out);
    ASSERT_EQ(l.size(), 1u + 4u * 32u);
    EXPECT_EQ(l[0], "Frames 4 4");
    for (int f = 0; f < 4; ++f) {
        EXPECT_EQ(l[1 + 32 * f], "Time " + std::to_string(f));
        EXPECT_EQ(l[1 + 32 * f + kArmLine], armLine(f));
    }
}

TEST_F(SkillCommands, FramesReadsTheChosenSkillOfAContainer) {
    const std::string pack = writePack();
    const CliResult first = run({"frames", pack});
    ASSERT_EQ(first.status, 0) << first.err;
    EXPECT_EQ(lines(first.out)[0], "Frames 4 4");
    const CliResult second = run({"frames", pack, "--skill", "1"});
    ASSERT_EQ(second.status, 0) << second.err;
    const auto l = lines(second.out);
    ASSERT_EQ(l.size(), 1u + 2u * 32u);
    EXPECT_EQ(l[0], "Frames 2 2");
    EXPECT_EQ(l[1 + 32 + kArmLine], armLine(1));
}

TEST_F(SkillCommands, FramesFailsWithTheReadersMessages) {
    // The returned path is not needed, but the files are: the last check reads walk.cmx, and
    // walkdata.cfp stands behind the unknown and short skills so that their failures come from the
    // skill text.
    writeWalk();
    write("unknown.cmx", cmxText("u", "walkdata", 8, {{"tail", 4, 0, 1}}));
    write("short.cmx", cmxText("s", "walkdata", 8, {{"l_upperarm", 4, 0, 1}}).substr(0, 40));
    write("longdata.cfp", cfpBytes(armValues(4), 4) + "x");
    write("long.cmx", cmxText("l", "longdata", 8, {{"l_upperarm", 4, 0, 1}}));
    write("nodata.cmx", cmxText("n", "nothere", 8, {{"l_upperarm", 4, 0, 1}}));
    const std::string pack = writePack();
    EXPECT_CLI_FAILS(run({"frames", file("unknown.cmx")}), "Unknown part name");
    EXPECT_CLI_FAILS(run({"frames", file("short.cmx")}), "Unexpected EOF");
    EXPECT_CLI_FAILS(run({"frames", file("long.cmx")}), "Unexpected CFP length");
    EXPECT_CLI_FAILS(run({"frames", file("nodata.cmx")}), "Failed to open CFP file");
    EXPECT_CLI_FAILS(run({"frames", file("absent.cmx")}), "Failed to open file");
    // A skill number the file does not hold.
    EXPECT_CLI_FAILS(run({"frames", pack, "--skill", "2"}), "Run off end of file");
    // walk.cmx holds just skill 0, so asking for 1 fails with the same message as going past the
    // end of a container.
    EXPECT_CLI_FAILS(run({"frames", file("walk.cmx"), "--skill", "1"}), "Run off end of file");
}

TEST_F(SkillCommands, SkeletonFailureStopsSkillCommands) {
    const std::string walk = writeWalk();
    std::filesystem::remove(path("GameData/child-skeleton.cmx"));
    EXPECT_CLI_FAILS(run({"frames", walk}),
                     "Skeleton Load:\n\tSkeleton files not found\n\nCHECK INSTALLATION "
                     "INSTRUCTIONS!!!");
    write("GameData/child-skeleton.cmx", "a\nb\nc\nd\n2\nroot\n");
    EXPECT_CLI_FAILS(run({"to-kfd", walk, "-o", file("w.kfd")}),
                     "Skeleton Load:\nFile format error");
    EXPECT_FALSE(std::filesystem::exists(path("w.kfd")));
}

TEST_F(SkillCommands, ToKfdSamplesTheSkill) {
    const std::string walk = writeWalk();
    const CliResult all = run({"to-kfd", walk, "-o", file("all.kfd")});
    ASSERT_EQ(all.status, 0) << all.err;
    EXPECT_EQ(all.out, "");
    auto l = lines(read("all.kfd"));
    // Three header lines come before the poses here, against one in the output of frames. The arm
    // of frame 2 is therefore at 3 + 64 + 13 = 80.
    ASSERT_EQ(l.size(), 3u + 4u * 32u);
    EXPECT_EQ(l[0], "KeyFrame 4 4 4");
    EXPECT_EQ(l[1], "s ");
    EXPECT_EQ(l[2], "e ");
    EXPECT_EQ(l[3 + 32 * 2 + kArmLine], armLine(2));

    const CliResult two = run({"to-kfd", walk, "--samples", "2", "-o", file("two.kfd")});
    ASSERT_EQ(two.status, 0) << two.err;
    l = lines(read("two.kfd"));
    // Asking for 2 gives three keys, at times 0, 2 and 3, so the motion still ends on the skill's
    // last frame. The first header number follows the key count, while the two 4s stay.
    ASSERT_EQ(l.size(), 3u + 3u * 32u);
    EXPECT_EQ(l[0], "KeyFrame 3 4 4");
    EXPECT_EQ(l[3], "Time 0");
    EXPECT_EQ(l[3 + 32], "Time 2");
    EXPECT_EQ(l[3 + 64], "Time 3");
    EXPECT_EQ(l[3 + 64 + kArmLine], armLine(3));
}

TEST_F(SkillCommands, ToKfdFailures) {
    const std::string walk = writeWalk();
    // The old content shows whether the target is touched: a load that fails must not have emptied
    // the user's file first.
    write("old.kfd", "keep");
    EXPECT_CLI_FAILS(run({"to-kfd", file("absent.cmx"), "-o", file("old.kfd")}),
                     "Failed to open file");
    EXPECT_EQ(read("old.kfd"), "keep");
    EXPECT_CLI_FAILS(run({"to-kfd", walk, "-o", file("no/such/folder/w.kfd")}), "Save failed");
}

TEST_F(SkillCommands, ToSkillRewritesASkillThatReadsBackTheSame) {
    const std::string walk = writeWalk();
    // The space tests the naming: the output path keeps it, while the skill name and the data file
    // name get an underscore in its place.
    const CliResult w = run({"to-skill", walk, "-o", file("my walk.cmx")});
    ASSERT_EQ(w.status, 0) << w.err;
    EXPECT_TRUE(std::filesystem::exists(path("xskill-my_walk.cfp")));
    const auto description = lines(read("my walk.cmx"));
    ASSERT_GE(description.size(), 7u);
    EXPECT_EQ(description[5], "my_walk");
    EXPECT_EQ(description[6], "xskill-my_walk");
    const CliResult original = run({"frames", walk});
    const CliResult copy = run({"frames", file("my walk.cmx")});
    ASSERT_EQ(copy.status, 0) << copy.err;
    EXPECT_EQ(copy.out, original.out);

    const CliResult fromPack =
        run({"to-skill", writePack(), "--skill", "1", "-o", file("nod.cmx")});
    ASSERT_EQ(fromPack.status, 0) << fromPack.err;
    EXPECT_EQ(run({"skills", file("nod.cmx")}).out, "0\t2\tnod\n");
}

// A pose block with the given upper-arm rotation and every other joint at the identity.
std::string poseBlock(int time, const std::string& arm) {
    // Produces the same 32-line layout that frames prints. The arm row is passed without its line
    // break, which is added at joint 10.
    std::string t = "Time " + std::to_string(time) + "\n| 0 0 0 |\n| 0 3 0 |\n";
    for (int j = 0; j < 29; ++j)
        t += j == 10 ? arm + "\n" : "| 0 0 0 1 |\n";
    return t;
}

TEST_F(SkillCommands, ToSkillConvertsAKeyframeFileWithTheLibraryPoses) {
    // Both key poses have the arm at the identity, so an x of 0.6 in the result can come just from
    // the library entry called Wave.
    write("wave.kfd", "KeyFrame 2 3 3\ns Wave\ne Default\n" + poseBlock(0, "| 0 0 0 1 |") +
                          poseBlock(2, "| 0 0 0 1 |"));
    // 0.6 and 0.8 make a unit rotation (0.36 + 0.64 = 1), so normalising would not change the
    // printed values.
    write("lib.psl", "POSELIBRARY2 2 2\nWave\n" + poseBlock(0, "| 0.6 0 0 0.8 |") + "Default\n" +
                         poseBlock(0, "| 0 0 0 1 |") + "All\n01111111111111111111111111111111\n");
    const CliResult w =
        run({"to-skill", file("wave.kfd"), "--library", file("lib.psl"), "-o", file("wave.cmx")});
    ASSERT_EQ(w.status, 0) << w.err;
    const CliResult f = run({"frames", file("wave.cmx")});
    ASSERT_EQ(f.status, 0) << f.err;
    const auto l = lines(f.out);
    ASSERT_EQ(l.size(), 1u + 3u * 32u);
    EXPECT_EQ(l[0], "Frames 3 3");
    EXPECT_EQ(l[1 + kArmLine], "|  0.600000  0.000000  0.000000  0.800000 |");
    EXPECT_EQ(l[1 + 64 + kArmLine], "|  0.000000  0.000000  0.000000  1.000000 |");

    // Without a library the file's names are looked up among the two "Default" poses.
    const CliResult d = run({"to-skill", file("wave.kfd"), "-o", file("plain.cmx")});
    ASSERT_EQ(d.status, 0) << d.err;
    EXPECT_EQ(lines(run({"frames", file("plain.cmx")}).out)[1 + kArmLine],
              "|  0.000000  0.000000  0.000000  1.000000 |");
}

TEST_F(SkillCommands, ToSkillFailures) {
    // This file holds the one pose its header announces and fails all the same, while cut.kfd
    // announces two and stops after the second time line.
    write("one.kfd", "KeyFrame 1 3 3\ns \ne \n" + poseBlock(0, "| 0 0 0 1 |"));
    write("cut.kfd", "KeyFrame 2 3 3\ns \ne \n" + poseBlock(0, "| 0 0 0 1 |") + "Time 2\n");
    write("ok.kfd",
          "KeyFrame 2 3 3\ns \ne \n" + poseBlock(0, "| 0 0 0 1 |") + poseBlock(2, "| 0 0 0 1 |"));
    write("bad.psl", "POSELIBRARY2 1\n");
    EXPECT_CLI_FAILS(run({"to-skill", file("one.kfd"), "-o", file("x.cmx")}), "Load failed");
    EXPECT_CLI_FAILS(run({"to-skill", file("cut.kfd"), "-o", file("x.cmx")}), "Load failed");
    // The library is an input of its own: its failure names it, once, however many files
    // would have used it, and nothing is converted.
    EXPECT_CLI_FAILS(
        run({"to-skill", file("ok.kfd"), "--library", file("absent.psl"), "-o", file("x.cmx")}),
        file("absent.psl") + ": Load Poses:\nPose library not found");
    EXPECT_CLI_FAILS(
        run({"to-skill", file("ok.kfd"), "--library", file("bad.psl"), "-o", file("x.cmx")}),
        file("bad.psl") + ": Load Poses:\nData error");
    EXPECT_CLI_FAILS(run({"to-skill", file("ok.kfd"), file("one.kfd"), "--library", file("bad.psl"),
                          "-o", file("many")}),
                     file("bad.psl") + ": Load Poses:\nData error");
    // is_empty throws for a path that does not exist, so this also checks that the folder was
    // made. one.kfd would fail by itself, yet the library's message is the one expected.
    EXPECT_TRUE(std::filesystem::is_empty(path("many")));
    EXPECT_CLI_FAILS(run({"to-skill", file("ok.kfd"), "-o", file("no/such/x.cmx")}),
                     "Failed to write");
    // Four of the runs above named x.cmx as their output, so one check covers them.
    EXPECT_FALSE(std::filesystem::exists(path("x.cmx")));
}

}  // namespace
}  // namespace kinemor::clitest
