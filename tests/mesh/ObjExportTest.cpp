/*
 * Checks the OBJ export of a character figure by writing files to a scratch folder and reading
 * them back as text, or through the importer. Each export also produces a companion with the same
 * stem and the extension .rev, holding bone names and matrix rows. The fixture supplies a small
 * skeleton, a bent pose and an empty figure; a test fills some slots with meshes, exports, then
 * compares lines, error messages or what is left on disk.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <sstream>
#include <string>
#include <vector>

#include "mesh/CharacterFigure.h"
#include "mesh/Mesh.h"
#include "mesh/ObjExport.h"
#include "mesh/ObjImport.h"
#include "mesh/SkinDeformer.h"
#include "skeleton/Skeleton.h"
#include "support/MeshFixture.h"
#include "support/SkeletonFixture.h"

namespace kinemor {
namespace {

using test::MeshFile;
using test::ScratchFolder;

// Keeps file order, so callers can check sequence as well as number. The prefix needs its trailing
// space where keywords overlap: "v " leaves out the "vt" lines.
std::vector<std::string> linesStartingWith(const std::string& text, const std::string& prefix) {
    std::vector<std::string> out;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        if (line.rfind(prefix, 0) == 0)
            out.push_back(line);
    }
    return out;
}

// The small mesh without its blend vertex.
MeshFile unblendedMesh() {
    // The record, the blend list and the vertex list have to change together: record 2 now covers
    // two vertices from index 2 with no blends, so the last vertex would belong to nothing. Four
    // vertices and two faces remain, which the counts in the tests rely on.
    MeshFile file = test::smallMeshFile();
    file.records[2] = {2, 2, 2, -1, 0};
    file.blends.clear();
    file.vertices.pop_back();
    return file;
}

// googletest builds a new fixture object for each test, so meshes placed in the figure and changes
// to the pose don't carry over.
class ObjExportTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(test::loadSmallSkeleton(skeleton, folder));
        skeleton.restPose(pose);
        // Quaternions with w first: 0.9238795 is cos 22.5° and 0.3826834 is sin 22.5°, so joint 1
        // turns 45° about y and joint 2 turns 45° about x. These are set after restPose, which
        // fills the pose they modify.
        pose.joints[1] = {0.9238795f, 0.0f, 0.3826834f, 0.0f};
        pose.joints[2] = {0.9238795f, 0.3826834f, 0.0f, 0.0f};
    }

    // Goes through a real file, since Mesh::load takes a path. ASSERT_EQ needs a function
    // returning void, hence the mesh is filled through a reference.
    void load(Mesh& mesh, const MeshFile& file) {
        test::writeFile(folder / "m.skn", file.skn());
        ASSERT_EQ(mesh.load(folder / "m.skn", skeleton), std::nullopt);
    }

    ScratchFolder folder;
    Skeleton skeleton;
    Pose pose;
    CharacterFigure figure;
};

TEST_F(ObjExportTest, MeshesGoRightHandLeftHandBodyHeadThenProps) {
    // Slot 4 stays empty and must add nothing to the output: five meshes give five usemtl lines, 5
    // * 4 = 20 positions and 5 * 2 = 10 faces.
    for (const int slot : {0, 1, 2, 3, 5})
        load(figure.parts[static_cast<std::size_t>(slot)].edit(), unblendedMesh());
    ASSERT_EQ(exportObj(figure, folder / "out.obj", pose), std::nullopt);
    const std::string obj = test::readFile(folder / "out.obj");
    EXPECT_EQ(linesStartingWith(obj, "usemtl"),
              (std::vector<std::string>{"usemtl RightHand", "usemtl LeftHand", "usemtl Body",
                                        "usemtl Head", "usemtl Prop1"}));
    EXPECT_EQ(linesStartingWith(obj, "v ").size(), 20u);
    const auto faces = linesStartingWith(obj, "f ");
    ASSERT_EQ(faces.size(), 10u);
    // OBJ indices start at 1 and run on across meshes. Face 6 is the first of the fourth mesh,
    // after 3 * 4 = 12 vertices, so it starts at 13.
    EXPECT_EQ(faces[0], "f 1/1/1 2/2/2 3/3/3");
    EXPECT_EQ(faces[6], "f 13/13/13 14/14/14 15/15/15");  // the head after three meshes
    // Texture coordinates are written as 1 - v.
    EXPECT_EQ(linesStartingWith(obj, "vt ")[2], "vt 0.00000 0.00000");
    EXPECT_EQ(linesStartingWith(obj, "vt ")[0], "vt 0.00000 1.00000");
    // Each mesh writes a record per binding and one for the root: name and eight matrix rows.
    const std::string rev = test::readFile(folder / "out.rev");
    // ROOT appears twice per mesh, as a binding and as the extra root record, while SPINE appears
    // once.
    EXPECT_EQ(linesStartingWith(rev, "ROOT").size(), 10u);
    EXPECT_EQ(linesStartingWith(rev, "SPINE").size(), 5u);
}

TEST_F(ObjExportTest, FacesGoToTheBoneTheirLastTwoCornersShare) {
    // Bindings 0..7, two vertices each; faces with corners on bindings 2,5,5 then 2,5,7 then
    // 2,2,2.
    Skeleton humanoid;
    ASSERT_EQ(humanoid.loadFile(kAdult, fixture::writeHumanoidSkeleton(folder.path(), kAdult)),
              std::nullopt);
    MeshFile file;
    for (int b = 0; b < 8; ++b) {
        file.bones.emplace_back(humanoid.boneName(b));
        // Binding b owns vertices 2b and 2b + 1, matching the two pushed below, so a vertex index
        // halved gives its binding.
        file.records.push_back({b, 2 * b, 2, -1, 0});
        for (int k = 0; k < 2; ++k) {
            file.uvs.push_back({0, 0});
            file.vertices.push_back({float(b), float(k), 0, 0, 1, 0});
        }
    }
    // Vertices 4, 10, 11 lie on bindings 2, 5, 5, so the first face opens the group of bone 5. The
    // last face lies wholly on binding 2. The middle one ends on 5 and 7, which differ, and must
    // not open a group for bone 7.
    file.faces = {{4, 10, 11}, {4, 10, 14}, {4, 5, 4}};
    Mesh mesh;
    test::writeFile(folder / "b.skn", file.skn());
    ASSERT_EQ(mesh.load(folder / "b.skn", humanoid), std::nullopt);
    figure.parts[kBodySlot] = SharedMesh(std::move(mesh));
    Pose rest;
    humanoid.restPose(rest);
    ASSERT_EQ(exportObj(figure, folder / "b.obj", rest), std::nullopt);
    const std::string obj = test::readFile(folder / "b.obj");
    EXPECT_EQ(linesStartingWith(obj, "g "),
              (std::vector<std::string>{"g " + std::string(humanoid.boneName(5)),
                                        "g " + std::string(humanoid.boneName(2))}));
}

TEST_F(ObjExportTest, ImportOfTheExportGivesTheMeshInItsBoneSpacesAgain) {
    load(figure.parts[kHeadSlot].edit(), unblendedMesh());
    ASSERT_EQ(exportObj(figure, folder / "round.obj", pose), std::nullopt);
    Mesh imported;
    ASSERT_EQ(importObj(imported, folder / "round.obj", skeleton), std::nullopt);
    Mesh& original = figure.parts[kHeadSlot].edit();
    ASSERT_EQ(imported.faceCount, original.faceCount);
    // Both meshes are posed the same way before comparing, which fills the renderVertices read
    // below.
    deform(original, &pose, nullptr, true);
    deform(imported, &pose, nullptr, true);
    for (int f = 0; f < original.faceCount; ++f) {
        for (int k = 0; k < 3; ++k) {
            // Corners are matched through the faces, so the check doesn't depend on both meshes
            // numbering their vertices alike.
            const RenderVertex& a = original.renderVertices[original.faces[f].index[k]];
            const RenderVertex& b = imported.renderVertices[imported.faces[f].index[k]];
            EXPECT_NEAR(a.x, b.x, 1e-4f);
            EXPECT_NEAR(a.y, b.y, 1e-4f);
            EXPECT_NEAR(a.z, b.z, 1e-4f);
            EXPECT_NEAR(a.nx, b.nx, 1e-4f);
            EXPECT_NEAR(a.tu, b.tu, 1e-5f);
            // The export writes 1 - v and the import keeps that value, so a v of 0.25 comes back
            // as 0.75.
            EXPECT_NEAR(1.0f - a.tv, b.tv, 1e-5f);  // mirrored in v
        }
    }
    // Vertex 0 lies on the root both times: its bone-space position comes back.
    EXPECT_NEAR(imported.positions[0].x, original.positions[0].x, 1e-4f);
    EXPECT_NEAR(imported.positions[0].y, original.positions[0].y, 1e-4f);
}

TEST_F(ObjExportTest, FailedExportsLeaveTheOldFilesAlone) {
    load(figure.parts[kHeadSlot].edit(), unblendedMesh());
    test::writeFile(folder / "keep.obj", std::string("old obj"));
    // The companion cannot be put in place: a folder stands where it belongs.
    std::filesystem::create_directories(folder / "keep.rev" / "inside");
    // The folder "inside" keeps keep.rev from being empty, so a plain remove could not clear it
    // either. The old OBJ must survive although only its companion is blocked.
    EXPECT_EQ(exportObj(figure, folder / "keep.obj", pose), "Failed to open output file");
    EXPECT_EQ(test::readFile(folder / "keep.obj"), "old obj");
    EXPECT_EQ(exportObj(figure, "", pose), "Failed to open output file");
    EXPECT_EQ(exportObj(figure, folder / "no" / "such" / "x.obj", pose),
              "Failed to open output file");
    // The export doesn't create missing parent folders.
    EXPECT_FALSE(std::filesystem::exists(folder / "no"));
}

TEST_F(ObjExportTest, ATargetThatIsItsOwnCompanionIsRefused) {
    load(figure.parts[kHeadSlot].edit(), unblendedMesh());
    test::writeFile(folder / "keep.rev", std::string("old rev"));
    // Swapping the extension of keep.rev for .rev gives the same path, so the OBJ and its
    // companion would overwrite each other.
    EXPECT_EQ(exportObj(figure, folder / "keep.rev", pose), "Failed to open output file");
    EXPECT_EQ(test::readFile(folder / "keep.rev"), "old rev");
    // Nor when a link makes the OBJ name and the companion name one file.
    std::filesystem::create_symlink("keep.rev", folder / "link.obj");
    // The link targets are relative and resolve from the links' own folder. The two names differ
    // as text, so comparing the paths alone would not reveal the clash.
    std::filesystem::create_symlink("keep.rev", folder / "link.rev");
    EXPECT_EQ(exportObj(figure, folder / "link.obj", pose), "Failed to open output file");
    EXPECT_EQ(test::readFile(folder / "keep.rev"), "old rev");
    // A new name whose companion does not exist yet is written as usual.
    EXPECT_EQ(exportObj(figure, folder / "new.obj", pose), std::nullopt);
    EXPECT_TRUE(std::filesystem::exists(folder / "new.rev"));
}

TEST_F(ObjExportTest, ASingularBoneMatrixEndsTheExport) {
    load(figure.parts[kHeadSlot].edit(), unblendedMesh());
    // With w = 0 and x² = 0.5, the y and z diagonal terms 1 - 2x² become 0, so the matrix has no
    // inverse.
    pose.joints[0] = {0.0f, 0.70710678f, 0.0f, 0.0f};  // not a rotation: flattens y and z
    EXPECT_EQ(exportObj(figure, folder / "s.obj", pose), "Cannot invert a singular matrix");
    EXPECT_TRUE(std::filesystem::exists(folder / "s.rev"));
    // Unlike a target that can't be opened, this failure comes midway: the first bone name is
    // already written, its matrix rows are not, and the partial companion stays on disk.
    EXPECT_EQ(test::readFile(folder / "s.rev"), "ROOT\n");
}

}  // namespace
}  // namespace kinemor
