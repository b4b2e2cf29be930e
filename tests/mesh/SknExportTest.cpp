/*
 * Loads small meshes, writes them out with exportSkn or writeBmf, and checks the result as text or
 * by loading it again and comparing meshes. A round trip through the text form turns the second
 * texture coordinate, while the BMF form keeps it. The remaining tests cover the conversion of
 * weights to whole units, a mesh that was never loaded, and writes that fail.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <sstream>
#include <string>
#include <vector>

#include "mesh/BmfWriter.h"
#include "mesh/Mesh.h"
#include "mesh/SknExport.h"
#include "skeleton/Skeleton.h"
#include "support/MeshFixture.h"

namespace kinemor {
namespace {

using test::MeshFile;
using test::ScratchFolder;

std::vector<std::string> lines(const std::string& text) {
    std::vector<std::string> result;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        result.push_back(line);
    return result;
}

class SknExportTest : public ::testing::Test {
  protected:
    void SetUp() override { ASSERT_TRUE(test::loadSmallSkeleton(skeleton, folder)); }

    ScratchFolder folder;
    Skeleton skeleton;
};

TEST_F(SknExportTest, WrittenMeshReadsBackWithTheSecondCoordinateTurned) {
    MeshFile file = test::smallMeshFile();
    // An odd count shows a loss of even one unit. 16385 / 32768 is exact in a float, so the same
    // number must come back.
    file.blends[0][1] = 16385;
    test::writeFile(folder / "in.skn", file.skn());
    Mesh mesh;
    ASSERT_EQ(mesh.load(folder / "in.skn", skeleton), std::nullopt);
    ASSERT_EQ(exportSkn(mesh, folder / "out.skn"), std::nullopt);

    const auto written = lines(test::readFile(folder / "out.skn"));
    // After the two names, each block opens with its count. A record holds bone, first vertex,
    // vertex count, first blend and blend count: "2 2 2 0 1" gives bone 2 the vertices 2 and 3 and
    // blend 0. There are five vertices but four coordinate pairs, because the blend vertex has
    // none.
    const std::vector<std::string> expected = {"xskin-test-head",
                                               "x-test-tex",
                                               "3",
                                               "ROOT",
                                               "PELVIS",
                                               "SPINE",
                                               "2",
                                               "0 1 2",
                                               "1 2 3",
                                               "3",
                                               "0 0 2 -1 0",
                                               "1 -1 0 -1 0",
                                               "2 2 2 0 1",
                                               "4",
                                               "0.00000 1.00000",
                                               "1.00000 1.00000",
                                               "0.00000 0.00000",
                                               "0.50000 0.75000",
                                               "1",
                                               "1 16385",
                                               "5",
                                               "0.00000 0.00000 0.00000 0.00000 1.00000 0.00000",
                                               "1.00000 0.00000 0.00000 0.00000 1.00000 0.00000",
                                               "0.00000 1.00000 0.00000 1.00000 0.00000 0.00000",
                                               "1.00000 1.00000 0.00000 0.00000 0.00000 1.00000",
                                               "2.00000 2.00000 2.00000 0.00000 -1.00000 0.00000"};
    EXPECT_EQ(written, expected);

    Mesh again;
    ASSERT_EQ(again.load(folder / "out.skn", skeleton), std::nullopt);
    for (int i = 0; i < 4; ++i) {
        EXPECT_FLOAT_EQ(again.renderVertices[i].tv, 1.0f - mesh.renderVertices[i].tv);
        // Putting the coordinate back leaves it out of the comparison below, which then has to
        // find everything else equal.
        again.renderVertices[i].tv = mesh.renderVertices[i].tv;
    }
    EXPECT_TRUE(test::sameMeshContent(mesh, again));

    // Writing the BMF form of the same mesh reads back unchanged.
    ASSERT_EQ(writeBmf(mesh, folder / "out.bmf"), std::nullopt);
    Mesh bmf;
    ASSERT_EQ(bmf.load(folder / "out.bmf", skeleton), std::nullopt);
    EXPECT_TRUE(test::sameMeshContent(mesh, bmf));
}

// With no records in the input, the single bone takes all four vertices on loading. The export
// leaves the run implied in the same way, and loading the result rebuilds it.
TEST_F(SknExportTest, OneBoneCoveringEverythingWritesNoRecords) {
    MeshFile file = test::smallMeshFile();
    file.bones = {"PELVIS"};
    file.records.clear();
    file.blends.clear();
    file.vertices.pop_back();
    test::writeFile(folder / "in.skn", file.skn());
    Mesh mesh;
    ASSERT_EQ(mesh.load(folder / "in.skn", skeleton), std::nullopt);
    ASSERT_EQ(exportSkn(mesh, folder / "out.skn"), std::nullopt);
    const auto written = lines(test::readFile(folder / "out.skn"));
    ASSERT_GT(written.size(), 7u);
    EXPECT_EQ(written[7], "0");  // record count after the two faces
    Mesh again;
    ASSERT_EQ(again.load(folder / "out.skn", skeleton), std::nullopt);
    EXPECT_EQ(again.bindings[0].vertexCount, 4);
    EXPECT_EQ(again.bindings[0].firstBlend, -1);
    EXPECT_EQ(again.bindings[0].skeletonBone, 1);
}

// The scale is 32768 and the fraction is dropped towards zero: 0.99999 gives 32767.67, cut to
// 32767, and -0.00001 gives -0.33, cut to 0. Too large a value stops at the largest int and NaN
// gives 0, since a plain cast of either is undefined in C++.
TEST_F(SknExportTest, WeightsAreCutToWholeUnits) {
    EXPECT_EQ(weightUnits(0.99999f), 32767);
    EXPECT_EQ(weightUnits(0.5f), 16384);
    EXPECT_EQ(weightUnits(-0.00001f), 0);
    EXPECT_EQ(weightUnits(1e30f), 2147483647);
    EXPECT_EQ(weightUnits(std::nanf("")), 0);
}

TEST_F(SknExportTest, NeverLoadedMeshWritesEmptyNamesAndZeroCounts) {
    Mesh mesh;
    ASSERT_EQ(exportSkn(mesh, folder / "empty.skn"), std::nullopt);
    // Two empty name lines, then a zero for each of the six blocks; the export does not need a
    // loaded mesh.
    EXPECT_EQ(test::readFile(folder / "empty.skn"), "\n\n0\n0\n0\n0\n0\n0\n");
}

TEST_F(SknExportTest, FailureLeavesTheTargetAlone) {
    Mesh mesh;
    EXPECT_EQ(exportSkn(mesh, folder / "missing" / "out.skn"), Message("Failed to open file"));
    EXPECT_EQ(writeBmf(mesh, folder / "missing" / "out.bmf"), Message("Failed to open file"));
    // A folder in the way of the file cannot be replaced.
    std::filesystem::create_directories(folder / "taken.skn" / "inside");
    EXPECT_EQ(exportSkn(mesh, folder / "taken.skn"), Message("Failed to open file"));
    EXPECT_TRUE(std::filesystem::is_directory(folder / "taken.skn" / "inside"));
    // No temporary file stays behind.
    int entries = 0;
    // The iterator does not descend, so the folder inside taken.skn is not counted. A "missing"
    // folder created by the failed writes would be.
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(folder.path())) {
        ++entries;
    }
    EXPECT_EQ(entries, 2);  // the skeleton file and the folder
}

}  // namespace
}  // namespace kinemor
