// Every text writer's output, byte for byte, against files kept in tests/data/writer-output.
// The fixtures carry the numbers that formatting gets wrong most easily: negative zero, values
// that round to zero from below, exact halfway cases, the largest and smallest floats, and
// values that are not numbers. Running with KINEMOR_WRITE_EXPECTED=1 rewrites the kept files
// (only ever from a build whose output is known to be right).
#include <gtest/gtest.h>

#include <cfloat>
#include <cstdlib>
#include <limits>
#include <string>
#include <vector>

#include "animation/KeyframeAnimation.h"
#include "animation/KeyframeFile.h"
#include "animation/SkillWriter.h"
#include "mesh/CharacterFigure.h"
#include "mesh/Mesh.h"
#include "mesh/ObjExport.h"
#include "mesh/SknExport.h"
#include "scene/Scene.h"
#include "skeleton/PoseLibrary.h"
#include "skeleton/Skeleton.h"
#include "support/MeshFixture.h"
#include "support/SkeletonFixture.h"

namespace kinemor {
namespace {

namespace fs = std::filesystem;
using test::ScratchFolder;

const fs::path kExpectedFolder = fs::path(KINEMOR_TEST_DATA_DIR) / "writer-output";

// The 48 values are read by position, so their order and number decide what each kept file
// contains. Inserting or moving one shifts the values behind it and changes kept files.
std::vector<float> awkwardValues() {
    const float inf = std::numeric_limits<float>::infinity();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    return {0.0f,         -0.0f,     1e-7f,      -1e-7f,      -0.000004f,  -0.0000049f, 0.000005f,
            0.015625f,    0.046875f, 0.0078125f, -0.0234375f, 0.5f,        -0.5f,       1.0f / 3.0f,
            -2.0f / 3.0f, 0.999995f, -9.999995f, 99999.5f,    123456.789f, 12345678.0f, 16777216.0f,
            1e10f,        1e30f,     -1e30f,     FLT_MAX,     -FLT_MAX,    FLT_MIN,     -FLT_MIN,
            1e-38f,       1e-45f,    -1e-45f,    3.4e-39f,    inf,         -inf,        nan,
            -nan,         0.1f,      0.7f,       1.05f,       -1.005f,     2.675f,      0.00001f,
            -0.00001f,    0.000015f, 0.0000005f, 1234.56789f, -31.415926f, 8388607.5f};
}

// Spreads the values over a pose's floats, in a fixed order, starting at `shift`.
Pose awkwardPose(std::size_t shift, int time) {
    const std::vector<float> values = awkwardValues();
    std::size_t at = shift;
    // Wraps at the end of the list: with 48 values, position 47 gives 8388607.5f and the next call
    // gives 0.0f again.
    auto next = [&]() { return values[at++ % values.size()]; };
    Pose pose;
    // Braced lists evaluate their elements left to right, so the values land in a fixed order.
    // With shift 5 the root gets -0.0000049f, 0.000005f and 0.015625f, the pelvis starts at
    // position 11 and the first joint at position 14.
    pose.root = {next(), next(), next()};
    pose.pelvis = {next(), next(), next()};
    for (Quaternion& q : pose.joints)
        q = {next(), next(), next(), next()};
    pose.time = time;
    return pose;
}

// Each test gets its own fixture object. A failed ASSERT in SetUp keeps the test body from
// running, so the bodies can rely on a loaded skeleton.
class WriterOutputTest : public ::testing::Test {
  protected:
    void SetUp() override { ASSERT_TRUE(test::loadSmallSkeleton(skeleton, folder)); }

    // "nan" for "-nan": which sign a NaN made by arithmetic gets depends on the order in which
    // the compiler passes the operands (optimised and debug builds differ), not on the writer.
    static std::string anySignOfNan(std::string text) {
        // Erasing the minus leaves "nan", which no longer matches, and each pass shortens the
        // text, so the search can restart from the beginning and still end.
        for (std::size_t at = text.find("-nan"); at != std::string::npos; at = text.find("-nan"))
            text.erase(at, 1);
        return text;
    }

    // Compares the written file with the kept one, or replaces the kept one when asked to.
    void expectKept(const fs::path& written, const std::string& keptName,
                    bool madeByArithmetic = false) {
        std::string bytes = test::readFile(written);
        const fs::path kept = kExpectedFolder / keptName;
        const char* rewrite = std::getenv("KINEMOR_WRITE_EXPECTED");
        // Only the exact value "1" rewrites; unset or anything else compares. A rewriting run
        // returns here, before the checks, so its passing says nothing about the output.
        if (rewrite && std::string(rewrite) == "1") {
            fs::create_directories(kExpectedFolder);
            test::writeFile(kept, bytes);
            return;
        }
        // ASSERT leaves only this helper, so a test that checks two files still goes on to the
        // second one.
        ASSERT_TRUE(fs::exists(kept)) << kept;
        std::string expected = test::readFile(kept);
        // Both sides are changed, so the kept file may hold either sign. Writers that only pass
        // their input through keep the strict comparison, where a lost sign of a NaN is a failure.
        if (madeByArithmetic) {
            bytes = anySignOfNan(bytes);
            expected = anySignOfNan(expected);
        }
        // Without this an empty output would pass against an equally empty kept file.
        EXPECT_FALSE(bytes.empty()) << keptName;
        if (bytes == expected)
            return;
        std::size_t at = 0;
        // Stops at the first differing byte, or at the end of the shorter text when one is the
        // start of the other: "1.5" against "1.50" stops at 3.
        while (at < bytes.size() && at < expected.size() && bytes[at] == expected[at])
            ++at;
        const std::size_t from =
            expected.rfind('\n', at) == std::string::npos ? 0 : expected.rfind('\n', at) + 1;
        ADD_FAILURE() << keptName << " differs at byte " << at << ": expected line\n"
                      << expected.substr(from, expected.find('\n', at) - from) << "\nwritten\n"
                      << bytes.substr(from, bytes.find('\n', at) - from);
    }

    // The small mesh with every position, normal and texture coordinate replaced.
    void loadAwkwardMesh(Mesh& mesh, std::size_t shift) {
        // The mesh is loaded from a real file first so that its faces and bindings are consistent;
        // only the numbers are exchanged afterwards.
        test::writeFile(folder / "m.skn", test::smallMeshFile().skn());
        ASSERT_EQ(mesh.load(folder / "m.skn", skeleton), std::nullopt);
        const std::vector<float> values = awkwardValues();
        std::size_t at = shift;
        auto next = [&]() { return values[at++ % values.size()]; };
        // One running position feeds both arrays, six values per vertex, and the texture
        // coordinates go on where the last normal stopped. The loop is bounded by the positions,
        // so there must be at least as many normals.
        for (std::size_t i = 0; i < mesh.positions.size(); ++i) {
            mesh.positions[i] = {next(), next(), next()};
            mesh.normals[i] = {next(), next(), next()};
        }
        for (RenderVertex& v : mesh.renderVertices) {
            v.tu = next();
            v.tv = next();
        }
    }

    ScratchFolder folder;
    Skeleton skeleton;
};

TEST_F(WriterOutputTest, SknMeshes) {
    // Enough meshes that every value lands in every column.
    for (std::size_t shift = 0; shift < 8; ++shift) {
        Mesh mesh;
        // A vertex takes six values and 7 is one more than 6, so each further mesh moves the
        // values on by one column. The first x is value 0 in mesh0.skn, value 7 (0.015625f) in
        // mesh1.skn and value 14 in mesh2.skn.
        loadAwkwardMesh(mesh, shift * 7);
        const std::string name = "mesh" + std::to_string(shift) + ".skn";
        ASSERT_EQ(exportSkn(mesh, folder / name), std::nullopt);
        expectKept(folder / name, name);
    }
}

TEST_F(WriterOutputTest, ObjFigureAndCompanion) {
    CharacterFigure figure;
    loadAwkwardMesh(figure.parts[kBodySlot].edit(), 0);
    // A different start from the body's, so the two parts don't carry the same numbers and mixing
    // them up would show.
    loadAwkwardMesh(figure.parts[kHeadSlot].edit(), 11);
    Pose pose;
    skeleton.restPose(pose);
    // 0.9238795 and 0.3826834 are the cosine and sine of 22.5 degrees, so both quaternions have
    // length 1. They take two joints out of the rest pose, which makes the export really deform
    // the vertices.
    pose.joints[1] = {0.9238795f, 0.0f, 0.3826834f, 0.0f};
    pose.joints[2] = {0.9238795f, 0.3826834f, 0.0f, 0.0f};
    ASSERT_EQ(exportObj(figure, folder / "figure.obj", pose), std::nullopt);
    // Deformed positions and normals, and inverted matrices, are computed values.
    expectKept(folder / "figure.obj", "figure.obj", true);
    expectKept(folder / "figure.rev", "figure.rev", true);
}

TEST_F(WriterOutputTest, KeyframeFiles) {
    KeyframeAnimation keyed;
    keyed.reset(0);
    keyed.setMode(AnimationMode::Keyframed);
    // Three keys at times 0, 4 and 8, so the 9 forward frames set below end just after the last
    // key.
    for (int k = 0; k < 3; ++k)
        keyed.poses().append() = awkwardPose(static_cast<std::size_t>(k) * 5, k * 4);
    keyed.setForwardFrames(9);
    keyed.setTotalFrames(18);
    // One name per key, in key order: an empty one, one with a space and a plain one, the first
    // two being the hard ones for a text format.
    keyed.names().add("");
    keyed.names().add("start pose");
    keyed.names().add("end");
    ASSERT_EQ(KeyframeFile::save(keyed, folder / "keyed.kfd", 9), std::nullopt);
    expectKept(folder / "keyed.kfd", "keyed.kfd");

    KeyframeAnimation frames;
    frames.reset(0);
    frames.setMode(AnimationMode::PerFrame);
    // Here there is one pose per frame, times 0 to 6, and both frame counts equal the number of
    // poses.
    for (int f = 0; f < 7; ++f)
        frames.poses().append() = awkwardPose(static_cast<std::size_t>(f) * 3, f);
    frames.setForwardFrames(7);
    frames.setTotalFrames(7);
    ASSERT_EQ(KeyframeFile::save(frames, folder / "sampled.kfd", 4), std::nullopt);
    expectKept(folder / "sampled.kfd", "sampled.kfd");
}

TEST_F(WriterOutputTest, SkillDescriptionAndData) {
    // Declared before the animation, which keeps a pointer to it, and therefore destroyed after
    // it.
    Skeleton humanoid;
    const fs::path file = folder / "adult.cmx";
    fixture::writeBytes(file, [] {
        std::string text;
        for (const std::string& line : fixture::humanoidSkeletonLines(kAdult))
            text += line + "\n";
        return text;
    }());
    ASSERT_EQ(humanoid.loadFile(kAdult, file), std::nullopt);
    KeyframeAnimation animation;
    animation.setSkeleton(&humanoid);
    animation.reset(0);
    animation.setMode(AnimationMode::PerFrame);
    // Runs, table steps and plain values, besides the awkward numbers.
    for (int f = 0; f < 40; ++f) {
        // From frame 12 on the awkward values stay the same and only root.x moves, by 0.01 a frame
        // from 0.12 to 0.39. That gives long runs of equal values beside one slowly changing
        // channel.
        Pose pose = f < 12 ? awkwardPose(static_cast<std::size_t>(f), f) : awkwardPose(0, f);
        if (f >= 12)
            pose.root.x = 0.01f * static_cast<float>(f);
        animation.poses().append() = pose;
    }
    animation.setForwardFrames(40);
    animation.setTotalFrames(40);
    ASSERT_EQ(writeSkill(animation, folder / "a-skill.cmx"), std::nullopt);
    expectKept(folder / "a-skill.cmx", "a-skill.cmx");
    // writeSkill was given only the .cmx path; the .cfp is written next to it under a name built
    // from the skill's.
    expectKept(folder / "xskill-a-skill.cfp", "xskill-a-skill.cfp");
}

TEST_F(WriterOutputTest, PoseLibrary) {
    PoseLibrary library;
    library.addPose("Default", awkwardPose(0, -1), kAdult, false);
    library.addPose("a pose with spaces", awkwardPose(13, 0), kAdult, false);
    library.addPose("child", awkwardPose(29, 1), kChild, false);
    // Each mask has 32 characters. Arms leaves out only position 0; Legs takes position 0 and
    // positions 16 to 31.
    library.addSubset("Arms", "0" + std::string(31, '1'));
    library.addSubset("Legs", "1" + std::string(15, '0') + std::string(16, '1'));
    ASSERT_EQ(library.save(folder / "poses.psl"), std::nullopt);
    expectKept(folder / "poses.psl", "poses.psl");
}

TEST_F(WriterOutputTest, StateFile) {
    Scene scene;
    auto& s = scene.sequencer;
    s.Select(1);
    // Nodes are kept by id and looked up again, as the sequencer's own calls work on ids.
    const int loop = s.AddChild(1)->id;
    s.ChangeKind(loop, static_cast<int>(CommandKind::RandomLoop));
    s.FindNode(loop)->low = 2;
    s.FindNode(loop)->high = 5;
    const int action = s.AddChild(loop)->id;
    s.ChangeKind(action, static_cast<int>(CommandKind::Action));
    CommandNode* node = s.FindNode(action);
    node->low = 3;
    node->high = 12;
    node->actionName1 = "a-walk forward";
    node->actionName2 = "b-wave";
    // This child stays Unset, so the file must also carry a tree that is not ready to run.
    s.AddChild(loop);
    // A second tree gets a node too, so the file has to keep the nodes of different trees apart.
    s.Select(0);
    s.AddChild(1);
    scene.characters[0].characterType = 2;
    scene.characters[1].hidden = true;
    // Only the flag and the names are set, without loading a mesh; the names have spaces, which a
    // text format must keep whole.
    scene.characters[0].parts[4].edit().loaded = true;
    scene.characters[0].parts[4].edit().meshNameByType[0] = "my hat";
    scene.characters[0].parts[4].edit().textureNameByType[0] = "hat skin";
    ASSERT_EQ(scene.WriteStateFile(folder / "s.kms"), std::nullopt);
    expectKept(folder / "s.kms", "state.kms");
}

}  // namespace
}  // namespace kinemor
