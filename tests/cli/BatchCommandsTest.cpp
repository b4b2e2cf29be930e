// Converting several files in one run: the converting commands given many inputs and a folder.
#include <string>
#include <vector>

#include "CliRunner.h"
#include "support/MeshFixture.h"
#include "support/SkillFixture.h"

namespace kinemor::clitest {
namespace {

using skillfixture::cfpBytes;
using skillfixture::cmxText;

// Rotation values of the upper arm over `frames` frames, growing by `step` per frame.
std::vector<float> armValues(int frames, float step) {
    // Values are stored component by component, not frame by frame: all frames of x, then y, z and
    // w. For 3 frames and a step of 0.1 the twelve floats are 0.1 0.2 0.3, six zeros and three
    // ones.
    std::vector<float> v;
    for (int c = 0; c < 4; ++c)
        for (int f = 0; f < frames; ++f)
            v.push_back(c == 0 ? step * static_cast<float>(f + 1) : c == 3 ? 1.0f : 0.0f);
    return v;
}

class BatchCommands : public CliTest {
  protected:
    // A text skill moving the upper arm, with its data file.
    std::string writeSkill(const std::string& name, int frames, float step) {
        // The text skill refers to its data by name, so this file must be called what cmxText is
        // told below, plus ".cfp": skill "a" goes with "adata.cfp".
        write(name + "data.cfp", cfpBytes(armValues(frames, step), frames));
        return write(name + ".cmx",
                     cmxText(name, name + "data", 2 * frames, {{"l_upperarm", frames, 0, 1}}))
            .string();
    }

    // The extension of the name picks the format, and the shift moves every vertex along x so that
    // meshes in one test differ in content.
    std::string writeMesh(const std::string& name, float shift) {
        test::MeshFile m = test::smallMeshFile();
        // Meshes are bound to the skeleton by bone name, so these have to be names the humanoid
        // skeleton knows.
        m.bones = {"root", "pelvis", "spine1"};
        for (auto& v : m.vertices)
            v[0] += shift;
        // The match is case-sensitive and looks at the very end only; any other name gets BMF
        // bytes.
        if (name.ends_with(".skn"))
            return write(name, m.skn()).string();
        const auto bytes = m.bmf();
        // Copying by range keeps zero bytes, at which a C string would end.
        return write(name, std::string(bytes.begin(), bytes.end())).string();
    }
};

TEST_F(BatchCommands, ManyFilesGiveWhatSingleRunsGive) {
    std::vector<std::string> skills;
    // Lengths run from 3 to 8 frames and steps from 0.05 to 0.30, so no two skills are alike and a
    // result stored under another's name would show up.
    for (int i = 0; i < 6; ++i)
        skills.push_back(writeSkill("skill" + std::to_string(i), 3 + i, 0.05f * (i + 1)));
    std::vector<std::string> args = {"to-kfd"};
    args.insert(args.end(), skills.begin(), skills.end());
    for (const char* jobs : {"1", "2", "4"}) {
        // A folder for each job count keeps the files of an earlier round from passing for this
        // one's.
        const std::string folder = std::string("kfd-") + jobs;
        std::vector<std::string> batch = args;
        batch.insert(batch.end(), {"--jobs", jobs, "-o", file(folder)});
        const CliResult r = run(batch);
        ASSERT_EQ(r.status, 0) << r.err;
        // No progress line when standard error is not a terminal.
        EXPECT_EQ(r.err, "");
        EXPECT_EQ(r.out, "");
        // The single runs are the reference: each output must match byte for byte, whatever the
        // number of jobs.
        for (int i = 0; i < 6; ++i) {
            const std::string name = "skill" + std::to_string(i);
            ASSERT_EQ(run({"to-kfd", skills[static_cast<std::size_t>(i)], "-o",
                           file("single-" + name + ".kfd")})
                          .status,
                      0);
            EXPECT_EQ(read(folder + "/" + name + ".kfd"), read("single-" + name + ".kfd"))
                << jobs << " " << name;
        }
    }

    // The third name has two extensions, and only the last is replaced: "foot.SKN.skn" must come
    // out as "foot.SKN.skn" again.
    const std::vector<std::string> meshes = {
        writeMesh("head.bmf", 0.0f), writeMesh("hand.skn", 0.5f), writeMesh("foot.SKN.skn", 1.5f)};
    const CliResult r = run({"to-skn", meshes[0], meshes[1], meshes[2], "-o", file("meshes")});
    ASSERT_EQ(r.status, 0) << r.err;
    const std::vector<std::string> names = {"head", "hand", "foot.SKN"};
    for (std::size_t i = 0; i < meshes.size(); ++i) {
        // one.skn is overwritten in each round, so it has to be compared before the next mesh is
        // converted.
        ASSERT_EQ(run({"to-skn", meshes[i], "-o", file("one.skn")}).status, 0);
        EXPECT_EQ(read("meshes/" + names[i] + ".skn"), read("one.skn")) << names[i];
    }
}

TEST_F(BatchCommands, FailuresAreNamedInInputOrderAndTheRestIsConverted) {
    const std::string good1 = writeSkill("good1", 4, 0.1f);
    const std::string good2 = writeSkill("good2", 5, 0.1f);
    const std::string damaged = write("damaged.cmx", "not a skill\n").string();
    const std::string absent = file("absent.cmx");
    // The bad inputs stand first and third, so a good file follows each failure and shows that the
    // run goes on.
    const CliResult r = run({"to-kfd", absent, good1, damaged, good2, "-o", file("out")});
    EXPECT_EQ(r.status, 1);
    const auto err = lines(r.err);
    // Stops the test here if the count is off, since both elements are indexed below.
    ASSERT_EQ(err.size(), 2u) << r.err;
    EXPECT_EQ(err[0], absent + ": Failed to open file");
    // rfind from position 0 is a starts-with test: the line must begin with the input's path,
    // while the message itself is left open.
    EXPECT_EQ(err[1].rfind(damaged + ": ", 0), 0u) << err[1];
    EXPECT_NE(read("out/good1.kfd"), "");
    EXPECT_NE(read("out/good2.kfd"), "");
    EXPECT_FALSE(std::filesystem::exists(path("out/absent.kfd")));
}

TEST_F(BatchCommands, OutputFolderRules) {
    const std::string a = writeSkill("a", 3, 0.1f);
    const std::string b = writeSkill("b", 3, 0.2f);

    // One file and an existing folder: the file goes inside, named after the input.
    std::filesystem::create_directories(path("existing"));
    ASSERT_EQ(run({"to-kfd", a, "-o", file("existing")}).status, 0);
    EXPECT_NE(read("existing/a.kfd"), "");

    // A missing folder is created.
    ASSERT_EQ(run({"to-skill", a, b, "-o", file("made/skills")}).status, 0);
    EXPECT_NE(read("made/skills/a.cmx"), "");
    // A skill becomes two files, the text one and its data, which is named "xskill-" plus the
    // skill's name.
    EXPECT_NE(read("made/skills/xskill-b.cfp"), "");

    struct Case {
        const char* name;
        std::vector<std::string> args;
    };
    write("plain.txt", "keep");
    // Both inputs would be written as "x.skn" in the same folder, so one would overwrite the
    // other.
    const std::string clash = writeMesh("x.skn", 0.0f);
    const std::string clashToo = writeMesh("x.bmf", 0.0f);
    const std::vector<Case> usage = {
        {"several files into a file", {"to-kfd", a, b, "-o", file("plain.txt")}},
        {"two inputs, one output name", {"to-skn", clash, clashToo, "-o", file("clash")}},
    };
    // Status 2 marks a wrong command line, as opposed to 1 for a conversion that failed.
    for (const Case& c : usage) {
        const CliResult r = run(c.args);
        EXPECT_EQ(r.status, 2) << c.name;
        EXPECT_EQ(r.out, "") << c.name;
    }
    // The refusal has to come before anything is written: the existing file keeps its text and the
    // folder isn't even created.
    EXPECT_EQ(read("plain.txt"), "keep");
    EXPECT_FALSE(std::filesystem::exists(path("clash")));
}

}  // namespace
}  // namespace kinemor::clitest
