/*
 * Checks the commands that describe, convert, export and import meshes, by running the tool on
 * small generated files. humanoidMesh supplies a sound mesh, tests damage or copy it as needed,
 * and writeMesh stores it as SKN text or BMF bytes. Results are checked through the tool itself,
 * by describing a written mesh again, or by reading the output text. Failure tests also check that
 * no output file is left behind.
 */
#include <string>
#include <vector>

#include "CliRunner.h"
#include "support/MeshFixture.h"

namespace kinemor::clitest {
namespace {

// The small test mesh bound to bones of the humanoid skeleton.
test::MeshFile humanoidMesh() {
    // The bone names are replaced because the tool looks them up in the chosen skeleton and
    // rejects a mesh with an unknown one.
    test::MeshFile m = test::smallMeshFile();
    m.bones = {"root", "pelvis", "spine1"};
    return m;
}

// What the mesh command prints for humanoidMesh. The skin name comes from the mesh's content, so
// the text is the same whatever the file is called.
constexpr const char* kDescription =
    "skin xskin-test-head\ntexture x-test-tex\nbones 3\nbone root\nbone pelvis\nbone spine1\n"
    "faces 2\nvertices 4\nblends 1\n";

class MeshCommands : public CliTest {
  protected:
    // Writes the mesh in the format its extension asks for and returns the full path. Both .skn
    // and .SKN give text; any other name gives BMF, so a mistyped extension would quietly produce
    // binary data.
    std::string writeMesh(const std::string& name, const test::MeshFile& m) {
        if (name.ends_with(".skn") || name.ends_with(".SKN"))
            return write(name, m.skn()).string();
        const auto bytes = m.bmf();
        return write(name, std::string(bytes.begin(), bytes.end())).string();
    }
};

TEST_F(MeshCommands, MeshDescribesSknAndBmfAlike) {
    // The upper-case name checks that the tool, too, recognises the format regardless of case.
    for (const std::string name : {"head.skn", "head.bmf", "HEAD.SKN"}) {
        SCOPED_TRACE(name);
        const CliResult r = run({"mesh", writeMesh(name, humanoidMesh())});
        EXPECT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(r.out, kDescription);
    }
}

TEST_F(MeshCommands, MeshIsBoundToTheChosenBody) {
    // The child skeleton lacks a bone the adult has: the same mesh reads only against one.
    std::vector<std::string> childLines = fixture::humanoidSkeletonLines(kChild);
    for (std::string& line : childLines) {
        // Renames the bone wherever it fills a whole line, so the child skeleton no longer has the
        // "spine1" that the mesh asks for.
        if (line == "spine1")
            line = "chest";
    }
    std::string text;
    for (const std::string& line : childLines)
        text += line + "\n";
    // Replaces the skeleton written by the fixture's constructor, so this has to happen before the
    // tool is run.
    write("GameData/child-skeleton.cmx", text);
    const std::string mesh = writeMesh("m.skn", humanoidMesh());
    EXPECT_EQ(run({"mesh", mesh}).status, 0);
    EXPECT_CLI_FAILS(run({"--body", "child", "mesh", mesh}), "Unknown part name");
}

TEST_F(MeshCommands, DamagedMeshesGiveTheirMessages) {
    test::MeshFile lying = humanoidMesh();
    // The file claims six vertices, while the sound mesh is described as having four, so reading
    // goes wrong where the counts no longer fit.
    lying.vertexCount = 6;
    test::MeshFile tail = humanoidMesh();
    // "tail" is no bone of the skeleton; the file is otherwise sound.
    tail.bones = {"root", "pelvis", "tail"};
    const std::string cutBmf = humanoidMesh().skn();
    writeMesh("lying.skn", lying);
    writeMesh("tail.bmf", tail);
    const auto bmf = humanoidMesh().bmf();
    // Both formats are cut in half to show that each has its own message for a file that ends
    // early. The cast gives the iterator a signed offset.
    write("cut.bmf", std::string(bmf.begin(), bmf.begin() + static_cast<long>(bmf.size() / 2)));
    write("cut.skn", cutBmf.substr(0, cutBmf.size() / 2));
    EXPECT_CLI_FAILS(run({"mesh", file("lying.skn")}), "Unexpected name");
    EXPECT_CLI_FAILS(run({"mesh", file("tail.bmf")}), "Unknown part name");
    EXPECT_CLI_FAILS(run({"mesh", file("cut.bmf")}), "Invalid data");
    EXPECT_CLI_FAILS(run({"mesh", file("cut.skn")}), "Unexpected EOF");
    EXPECT_CLI_FAILS(run({"mesh", file("absent.skn")}), "Failed to open file");
    // The input fails before the output is begun, so out.skn must not exist afterwards.
    EXPECT_CLI_FAILS(run({"to-skn", file("cut.bmf"), "-o", file("out.skn")}), "Invalid data");
    EXPECT_FALSE(std::filesystem::exists(path("out.skn")));
}

TEST_F(MeshCommands, ToSknWritesAMeshThatReadsBackTheSame) {
    const std::string bmf = writeMesh("head.bmf", humanoidMesh());
    const CliResult w = run({"to-skn", bmf, "-o", file("head.skn")});
    ASSERT_EQ(w.status, 0) << w.err;
    EXPECT_EQ(w.out, "");
    EXPECT_EQ(run({"mesh", file("head.skn")}).out, kDescription);
    // SKN stores v mirrored (1 - v): two more rewrites give the same text again.
    ASSERT_EQ(run({"to-skn", file("head.skn"), "-o", file("again.skn")}).status, 0);
    ASSERT_EQ(run({"to-skn", file("again.skn"), "-o", file("third.skn")}).status, 0);
    EXPECT_NE(read("again.skn"), read("head.skn"));
    EXPECT_EQ(read("third.skn"), read("head.skn"));
    // The input was converted before, so the failure concerns the output: missing folders aren't
    // created for a single output file.
    EXPECT_CLI_FAILS(run({"to-skn", bmf, "-o", file("no/such/head.skn")}), "Failed to open file");
}

TEST_F(MeshCommands, ExportObjWritesTheFigureAndItsCompanion) {
    const std::string head = writeMesh("head.skn", humanoidMesh());
    const std::string prop = writeMesh("hat.bmf", humanoidMesh());
    // The same file is given twice as a prop, and each use must get its own material, Prop0 and
    // Prop1.
    const CliResult r =
        run({"export-obj", "--head", head, "--prop", prop, "--prop", prop, "-o", file("fig.obj")});
    ASSERT_EQ(r.status, 0) << r.err;
    const std::string obj = read("fig.obj");
    EXPECT_NE(obj.find("usemtl Head\n"), std::string::npos);
    EXPECT_NE(obj.find("usemtl Prop0\n"), std::string::npos);
    EXPECT_NE(obj.find("usemtl Prop1\n"), std::string::npos);
    // No body mesh was passed, so its material must not appear.
    EXPECT_EQ(obj.find("usemtl Body\n"), std::string::npos);
    // The companion lies beside the OBJ under the same base name and carries the bone names, for
    // which the OBJ format has no place.
    EXPECT_NE(read("fig.rev").find("spine1\n"), std::string::npos);

    // Importing the export with its companion gives a prop of the same vertices and faces.
    const CliResult back = run({"import-obj", file("fig.obj"), "-o", file("fig.skn")});
    ASSERT_EQ(back.status, 0) << back.err;
    const CliResult described = run({"mesh", file("fig.skn")});
    ASSERT_EQ(described.status, 0) << described.err;
    EXPECT_EQ(lines(described.out)[0], "skin fig");
    // The figure was made of three copies of the mesh: 3 times 2 faces gives 6, and 3 times 4
    // vertices gives 12. The blends don't come back, so their count is 0 and not 3.
    EXPECT_NE(described.out.find("faces 6\nvertices 12\nblends 0\n"), std::string::npos);
}

TEST_F(MeshCommands, ExportObjPosesTheFigure) {
    const std::string head = writeMesh("head.skn", humanoidMesh());
    std::string pose = "Time 0\n| 0 0 0 |\n| 0 3 0 |\n";
    for (int j = 0; j < 29; ++j)
        pose += j == 2 ? "| 0 0 0.7071068 0.7071068 |\n" : "| 0 0 0 1 |\n";
    write("lib.psl", "POSELIBRARY2 1 0\nBent\n" + pose);
    // The unposed export is the reference: if the pose had no effect, the two files would be
    // equal.
    ASSERT_EQ(run({"export-obj", "--head", head, "-o", file("rest.obj")}).status, 0);
    const CliResult bent = run({"export-obj", "--head", head, "--library", file("lib.psl"),
                                "--pose", "Bent", "-o", file("bent.obj")});
    ASSERT_EQ(bent.status, 0) << bent.err;
    EXPECT_NE(read("bent.obj"), read("rest.obj"));
    // A mesh and a library are two inputs: the failure names the one it concerns.
    EXPECT_CLI_FAILS(run({"export-obj", "--head", head, "--library", file("lib.psl"), "--pose",
                          "Straight", "-o", file("x.obj")}),
                     file("lib.psl") + ": Pose not found");
    EXPECT_CLI_FAILS(run({"export-obj", "--head", head, "--library", file("none.psl"), "--pose",
                          "Bent", "-o", file("x.obj")}),
                     file("none.psl") + ": Load Poses:\nPose library not found");
    // With a single input the message has no file name in front. An absent BMF is reported as
    // invalid data, whereas an absent SKN gives "Failed to open file".
    EXPECT_CLI_FAILS(run({"export-obj", "--head", file("absent.bmf"), "-o", file("x.obj")}),
                     "Invalid data");
    // Here the output can't be opened, which has a message different from that of an unreadable
    // input.
    EXPECT_CLI_FAILS(run({"export-obj", "--head", head, "-o", file("no/such/x.obj")}),
                     "Failed to open output file");
    EXPECT_FALSE(std::filesystem::exists(path("x.obj")));
}

TEST_F(MeshCommands, ExportObjOfSeveralMeshesNamesTheOneThatFailed) {
    const std::string head = writeMesh("head.skn", humanoidMesh());
    const std::string hat = writeMesh("hat.bmf", humanoidMesh());
    // Three bytes are enough to exist and be opened but not to form a mesh.
    write("cut.bmf", "BMF");
    const CliResult r = run({"export-obj", "--head", head, "--body-mesh", file("absent.skn"),
                             "--prop", hat, "-o", file("x.obj")});
    EXPECT_CLI_FAILS(r, file("absent.skn") + ": Failed to open file");
    // The failing file comes last, after two sound meshes, so the name in the message must be that
    // of the file being read and not of the first input.
    EXPECT_CLI_FAILS(run({"export-obj", "--head", head, "--prop", hat, "--prop", file("cut.bmf"),
                          "-o", file("x.obj")}),
                     file("cut.bmf") + ": Invalid data");
    // A skill counts as an input as well: with only one mesh beside it, the message still names
    // the file.
    EXPECT_CLI_FAILS(run({"export-obj", "--head", head, "--skill", file("absent.cmx"), "--frame",
                          "0", "-o", file("x.obj")}),
                     file("absent.cmx") + ": Failed to open file");
    EXPECT_FALSE(std::filesystem::exists(path("x.obj")));
}

TEST_F(MeshCommands, ImportObjFailures) {
    // One fault in each file: no geometry, a face without normals, and a vertex with two
    // coordinates instead of three.
    write("empty.obj", "# nothing\n");
    write("flat.obj", "v 0 0 0\nv 1 0 0\nv 0 1 0\nf 1 2 3\n");
    write("bad.obj", "v 0 0\nvn 0 0 1\nf 1 1 1\n");
    EXPECT_CLI_FAILS(run({"import-obj", file("empty.obj"), "-o", file("x.skn")}),
                     "No data in OBJ file");
    EXPECT_CLI_FAILS(run({"import-obj", file("flat.obj"), "-o", file("x.skn")}),
                     "OBJ must include normal data");
    EXPECT_CLI_FAILS(run({"import-obj", file("bad.obj"), "-o", file("x.skn")}),
                     "OBJ file data error");
    EXPECT_CLI_FAILS(run({"import-obj", file("absent.obj"), "-o", file("x.skn")}),
                     "Failed to open file");
    // All four imports used the same output name, so one check covers them.
    EXPECT_FALSE(std::filesystem::exists(path("x.skn")));
}

}  // namespace
}  // namespace kinemor::clitest
