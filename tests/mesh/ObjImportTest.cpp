/*
 * Writes small OBJ texts into a scratch folder, runs importObj on them with a small skeleton, and
 * compares the resulting mesh or the returned message. Success is std::nullopt with the mesh
 * marked loaded; a failure returns its text and leaves the mesh not loaded. Imports within one
 * test share the mesh and the folder, so a later import has to replace the earlier result, and a
 * companion .rev file stays on disk until it is overwritten or removed.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "mesh/Mesh.h"
#include "mesh/ObjImport.h"
#include "skeleton/Skeleton.h"
#include "support/MeshFixture.h"

namespace kinemor {
namespace {

using test::ScratchFolder;

// Three corner lines, each a position, texture and normal line, and one face.
const char* const kTriangle =
    "v 0 0 0\nv 1 0 0\nv 0 2 0\n"
    "vt 0.25 0.5\nvt 1 0\nvt 0 1\n"
    "vn 0 0 1\nvn 0 0 1\nvn 0 1 0\n";

// One 4x4 matrix as four text rows, with any translation in the fourth. A companion record is a
// bone name followed by two matrices, so tests append this twice; one alone is an error.
const char* const kIdentityRecord = "1 0 0 0\n0 1 0 0\n0 0 1 0\n0 0 0 1\n";

class ObjImportTest : public ::testing::Test {
  protected:
    void SetUp() override { ASSERT_TRUE(test::loadSmallSkeleton(skeleton, folder)); }

    // A null rev writes no companion but does not delete one left by an earlier call in the same
    // test. An empty string is different from null: it writes an empty companion.
    Message import(const std::string& obj, const char* rev = nullptr) {
        const auto path = folder.write("part.obj", obj);
        if (rev)
            folder.write("part.rev", rev);
        return importObj(mesh, path, skeleton);
    }

    std::vector<std::array<int, 3>> faces() const {
        std::vector<std::array<int, 3>> out;
        for (int f = 0; f < mesh.faceCount; ++f) {
            const auto& i = mesh.faces[static_cast<std::size_t>(f)].index;
            out.push_back({i[0], i[1], i[2]});
        }
        return out;
    }

    ScratchFolder folder;
    Skeleton skeleton;
    Mesh mesh;
};

TEST_F(ObjImportTest, FaceLinesBecomeFansAndCornersWithoutTextureHaveNone) {
    // The quad is split from its first corner: 1 2 3 4 gives triangles 1 2 3 and 1 3 4, stored
    // zero-based as 0 1 2 and 0 2 3.
    ASSERT_EQ(import(std::string(kTriangle) + "v 1 2 0\nvn 1 0 0\nf 1//1 2//2 3//3 4//4\n"),
              std::nullopt);
    EXPECT_TRUE(mesh.loaded);
    EXPECT_EQ(faces(), (std::vector<std::array<int, 3>>{{0, 1, 2}, {0, 2, 3}}));
    EXPECT_EQ(mesh.realVertexCount, 4);
    EXPECT_EQ(mesh.blendCount, 0);
    EXPECT_EQ(mesh.skinName, "part");
    EXPECT_EQ(mesh.textureName, "part");
    // No companion: one binding on bone 0, the vertices as written.
    ASSERT_EQ(mesh.bindingCount, 1);
    EXPECT_EQ(mesh.bindings[0].skeletonBone, 0);
    EXPECT_EQ(mesh.bindings[0].vertexCount, 4);
    EXPECT_EQ(mesh.bindings[0].firstBlend, -1);
    EXPECT_EQ(mesh.positions[3], (Vector3{1, 2, 0}));
    EXPECT_EQ(mesh.normals[3], (Vector3{1, 0, 0}));
}

TEST_F(ObjImportTest, NegativeNumbersCountBackFromTheLinesMetSoFar) {
    const std::string base = std::string(kTriangle) + "f 1/1/1 2/2/2 3/3/3\n";
    // A negative number n names line count + n + 1 of its own kind. Four lines of each kind stand
    // before the second face, so -4, -3 and -1 mean 1, 2 and 4. The first two corners equal 1/1/1
    // and 2/2/2 and reuse vertices 0 and 1; the last becomes vertex 3.
    ASSERT_EQ(import(base + "v 5 5 5\nvt 0.5 0.5\nvn 1 0 0\nf -4/-4/-4 -3/-3/-3 -1/-1/-1\n"),
              std::nullopt);
    EXPECT_EQ(faces(), (std::vector<std::array<int, 3>>{{0, 1, 2}, {0, 1, 3}}));
    EXPECT_EQ(mesh.positions[3], (Vector3{5, 5, 5}));
    EXPECT_EQ(mesh.renderVertices[0].tu, 0.25f);

    ASSERT_EQ(import(std::string(kTriangle) + "f -3/-3/-3 -2/-2/-2 -1/-1/-1\n"), std::nullopt);
    EXPECT_EQ(faces(), (std::vector<std::array<int, 3>>{{0, 1, 2}}));
    // Texture coordinates are stored as written.
    EXPECT_EQ(mesh.renderVertices[0].tu, 0.25f);
    EXPECT_EQ(mesh.renderVertices[0].tv, 0.5f);
}

TEST_F(ObjImportTest, OnePositionWithTwoNormalsMakesTwoVertices) {
    // A vertex is identified by all three numbers of its corner. 1/1/1 and 1/1/3 differ in the
    // normal, so the second face opens with a new vertex 3 and then reuses 2 and 1.
    ASSERT_EQ(import(std::string(kTriangle) + "f 1/1/1 2/2/2 3/3/3\nf 1/1/3 3/3/3 2/2/2\n"),
              std::nullopt);
    EXPECT_EQ(mesh.realVertexCount, 4);
    EXPECT_EQ(faces(), (std::vector<std::array<int, 3>>{{0, 1, 2}, {3, 2, 1}}));
    EXPECT_EQ(mesh.positions[3], mesh.positions[0]);
    EXPECT_EQ(mesh.normals[3], (Vector3{0, 1, 0}));
}

TEST_F(ObjImportTest, CornersMayNameLinesFurtherOnAndImportAsIfTheyCameFirst) {
    // The same faces and groups, once after the lines they name and once before them (one
    // position carries ten corners, more than its chain is walked for, and a negative number
    // still counts back from the lines met so far).
    std::string values = std::string(kTriangle) + "v 7 7 7\n";
    // Position 4 gets its ten corners from the loop's nine texture and normal pairs plus 4//3,
    // which has no texture. The twelve faces are the two written here, nine from the loop and the
    // last line.
    std::string faceLines = "g SPINE\nf 1/1/1 2/2/2 3/3/3\ng ROOT\nf 4/1/1 1/2/3 2/3/2\n";
    for (int n = 1; n <= 3; ++n) {
        for (int t = 1; t <= 3; ++t)
            faceLines += "f 4/" + std::to_string(t) + "/" + std::to_string(n) + " 1/1/1 2/2/2\n";
    }
    faceLines += "f 4//3 3//2 1//1\n";
    const std::string rev = std::string("SPINE\n") + kIdentityRecord + kIdentityRecord;
    ASSERT_EQ(import(values + faceLines, rev.c_str()), std::nullopt);
    const Mesh first = mesh;
    const auto firstFaces = faces();
    ASSERT_EQ(firstFaces.size(), 12u);
    ASSERT_EQ(import(faceLines + values, rev.c_str()), std::nullopt);
    EXPECT_EQ(mesh.realVertexCount, first.realVertexCount);
    EXPECT_EQ(faces(), firstFaces);
    EXPECT_EQ(mesh.positions, first.positions);
    EXPECT_EQ(mesh.normals, first.normals);
    EXPECT_EQ(mesh.renderVertices, first.renderVertices);
    ASSERT_EQ(mesh.bindingCount, 2);
    EXPECT_EQ(mesh.bindings[1].vertexCount, first.bindings[1].vertexCount);

    // With no lines met yet, -1 resolves to 0 - 1 + 1 = 0 and names nothing, even though positions
    // follow. After the values it means position 4 and texture and normal 3, so the same face is
    // accepted.
    const std::string backwards = "f -1/-1/-1 1/1/1 2/2/2\n";
    EXPECT_EQ(import(backwards + values), "OBJ file data error");
    EXPECT_EQ(import(values + backwards), std::nullopt);
}

TEST_F(ObjImportTest, WithoutTextureLinesCoordinatesSpanTheXYExtent) {
    // A coordinate is the offset from the smallest value divided by the extent. Here x spans 2 and
    // y spans 4, so the third vertex at (1, 4) gets tu = 1/2 and tv = 4/4.
    ASSERT_EQ(import("v 0 0 0\nv 2 0 0\nv 1 4 0\nvn 0 0 1\nf 1//1 2//1 3//1\n"), std::nullopt);
    EXPECT_EQ(mesh.renderVertices[0].tu, 0.0f);
    EXPECT_EQ(mesh.renderVertices[1].tu, 1.0f);
    EXPECT_EQ(mesh.renderVertices[2].tu, 0.5f);
    EXPECT_EQ(mesh.renderVertices[2].tv, 1.0f);
    // A flat extent counts as 1.
    ASSERT_EQ(import("v 1 3 0\nv 2 3 0\nv 3 3 0\nvn 0 0 1\nf 1//1 2//1 3//1\n"), std::nullopt);
    EXPECT_EQ(mesh.renderVertices[2].tv, 0.0f);
}

TEST_F(ObjImportTest, GroupsSortVerticesByBoneAndTheCompanionTakesThemBack) {
    // Spine faces come first in the file, but bone 0's vertices come first in the mesh. The
    // shared corner 2 stays with the group that met it first.
    const std::string obj = std::string(kTriangle) +
                            "v 9 9 9\nvn 0 0 1\n"
                            "g SPINE\nf 1/1/1 2/2/2 3/3/3\n"
                            "g ROOT\nf 2/2/2 4//4 3/3/3\n"
                            "g NOSUCHBONE\nf 4//4 4//4 4//4\n";
    const std::string rev = std::string("SPINE\n") + "1 0 0 0\n0 1 0 0\n0 0 1 0\n0 -1 0 1\n" +
                            kIdentityRecord + "ROOT\n" + kIdentityRecord + kIdentityRecord +
                            "ELBOW\n" + kIdentityRecord + kIdentityRecord;
    ASSERT_EQ(import(obj, rev.c_str()), std::nullopt);
    // Bones that own no vertices get no binding, so a binding's index is not its bone number: bone
    // 1 is skipped and SPINE, bone 2, is binding 1.
    ASSERT_EQ(mesh.bindingCount, 2);
    EXPECT_EQ(mesh.bindings[0].skeletonBone, 0);
    EXPECT_EQ(mesh.bindings[0].vertexCount, 1);
    EXPECT_EQ(mesh.bindings[1].skeletonBone, 2);
    EXPECT_EQ(mesh.bindings[1].firstVertex, 1);
    EXPECT_EQ(mesh.bindings[1].vertexCount, 3);
    // Sorting renumbers the corners: 4//4, first met under ROOT, becomes vertex 0, and SPINE's
    // three become 1, 2 and 3. The ROOT face 2 4 3 therefore reads 2 0 3. The group with an
    // unknown name keeps its face.
    EXPECT_EQ(faces(), (std::vector<std::array<int, 3>>{{1, 2, 3}, {2, 0, 3}, {0, 0, 0}}));
    // The spine's companion matrix moved its vertices down by one; the root's left them.
    EXPECT_EQ(mesh.positions[1], (Vector3{0, -1, 0}));
    EXPECT_EQ(mesh.positions[3], (Vector3{0, 1, 0}));
    EXPECT_EQ(mesh.positions[0], (Vector3{9, 9, 9}));
}

TEST_F(ObjImportTest, MeshNameIsTheFilesOwnNameUpToItsFirstDot) {
    // Both kinds of slash end the folder part, so the dots in my.props and a.b are passed over
    // before the name is cut.
    EXPECT_EQ(objMeshName("my.props/hat.v2.obj"), "hat");
    EXPECT_EQ(objMeshName("C:\\a.b\\Cap.OBJ"), "Cap");
    EXPECT_EQ(companionPath("my.props/hat.obj"), std::filesystem::path("my.props/hat.rev"));
    EXPECT_EQ(companionPath("my.props/hat"), std::filesystem::path("my.props/hat.rev"));

    std::filesystem::create_directories(folder / "my.props");
    const auto path =
        folder.write("my.props/hat.obj", std::string(kTriangle) + "f 1/1/1 2/2/2 3/3/3\n");
    ASSERT_EQ(importObj(mesh, path, skeleton), std::nullopt);
    EXPECT_EQ(mesh.skinName, "hat");
}

TEST_F(ObjImportTest, DamagedFilesGiveTheirMessagesAndLeaveTheMeshNotLoaded) {
    const std::string t = kTriangle;
    struct Case {
        std::string obj;
        std::optional<std::string> rev;
        const char* message;
    };
    const std::string fourRows = kIdentityRecord;
    // The companion cases are two words on the name line, a name without a matrix, a short row,
    // and one matrix where two are needed. Among the negative numbers, -4 after three positions
    // gives 3 - 4 + 1 = 0, and -2 after one position gives 0 too; the position line that follows
    // does not rescue it.
    const std::vector<Case> cases = {
        {"", std::nullopt, "No data in OBJ file"},
        {"vn 0 0 1\nf 1 1 1\n", std::nullopt, "No data in OBJ file"},
        {t, std::nullopt, "No data in OBJ file"},
        {"v 0 0 0\nf 1 1 1\n", std::nullopt, "OBJ must include normal data"},
        // A face line of fewer than three corners is found before anything else, a missing
        // normal before a corner that names no line, and that before a wrong value line.
        {"v 0 0 0\nf 1 1 1\nf 1 1\n", std::nullopt, "OBJ file data error"},
        {"v 0 0 0\nf 0 1 9\nv 1 2\n", std::nullopt, "OBJ must include normal data"},
        {"f 1//1 2//1 3//1\nvn 0 0 1\n", std::nullopt, "No data in OBJ file"},
        {"f 1//1 2//1 3//1\nv 1 2\nv 0 0 0\nv 0 0 0\nvn 0 0 1\n", std::nullopt,
         "OBJ file data error"},
        {t + "f 1 2\n", std::nullopt, "OBJ file data error"},
        {t + "v 1 2\nf 1 2 3\n", std::nullopt, "OBJ file data error"},
        {t + "v 1 2 3 4\nf 1 2 3\n", std::nullopt, "OBJ file data error"},
        {t + "vn 1 2\nf 1 2 3\n", std::nullopt, "OBJ file data error"},
        {t + "vt 1\nf 1 2 3\n", std::nullopt, "OBJ file data error"},
        {t + "f 1/1/1 2/2/2 4/1/1\n", std::nullopt, "OBJ file data error"},
        {t + "f 1/1/1 2/2/2 3/4/1\n", std::nullopt, "OBJ file data error"},
        {t + "f 1/1/1 2/2/2 3/3/4\n", std::nullopt, "OBJ file data error"},
        {t + "f 0/1/1 2/2/2 3/3/3\n", std::nullopt, "OBJ file data error"},
        {t + "f -4/1/1 2/2/2 3/3/3\n", std::nullopt, "OBJ file data error"},
        {"v 0 0 0\nvn 0 0 1\nf -1//-1 -2//-1 -1//-1\nv 1 1 1\n", std::nullopt,
         "OBJ file data error"},
        {t + "f 1/1/1 2/2/2 3/3/3 /// x\n", std::nullopt, "OBJ file data error"},
        {t + "f 1/1/1 2/2/2 3/3/3\n", "ROOT SPINE\n", "OBJ file data error"},
        {t + "f 1/1/1 2/2/2 3/3/3\n", "ROOT\n", "OBJ file data error"},
        {t + "f 1/1/1 2/2/2 3/3/3\n", "ROOT\n1 0 0 0\n0 1 0\n", "OBJ file data error"},
        {t + "f 1/1/1 2/2/2 3/3/3\n", "ROOT\n" + fourRows, "OBJ file data error"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.obj + " | " + c.rev.value_or("-"));
        // Otherwise the companion written for one case would still be there for the next. Removing
        // an absent file is no error.
        std::filesystem::remove(folder / "part.rev");
        EXPECT_EQ(import(c.obj, c.rev ? c.rev->c_str() : nullptr), c.message);
        EXPECT_FALSE(mesh.loaded);
    }
    EXPECT_EQ(importObj(mesh, folder / "absent.obj", skeleton), "Failed to open file");
    EXPECT_FALSE(mesh.loaded);
}

TEST_F(ObjImportTest, MoreThan65535VerticesAreRefused) {
    std::string obj = "vn 0 0 1\n";
    for (int i = 0; i < 65535; ++i)
        obj += "v " + std::to_string(i) + " 0 0\n";
    std::string faces;
    // Takes the positions in threes, 21845 faces ending with 65533, 65534 and 65535. With a single
    // normal, every position makes exactly one vertex.
    for (int i = 1; i + 2 <= 65535; i += 3)
        faces += "f " + std::to_string(i) + "//1 " + std::to_string(i + 1) + "//1 " +
                 std::to_string(i + 2) + "//1\n";
    EXPECT_EQ(import(obj + faces), std::nullopt);
    EXPECT_EQ(mesh.realVertexCount, 65535);
    obj += "v 0 0 0\n";
    // 1//1 and 2//1 exist already, so this face adds just one vertex, the 65536th. The mesh held a
    // good import until now, so failing also has to clear loaded.
    EXPECT_EQ(import(obj + faces + "f 1//1 2//1 65536//1\n"), "OBJ file data error");
    EXPECT_FALSE(mesh.loaded);
}

TEST_F(ObjImportTest, EveryCutOfAGoodFileIsSurvived) {
    const std::string obj = std::string(kTriangle) + "g SPINE\nf 1/1/1 2/2/2 3/3/3\n" +
                            "g ROOT\nf -1/-1/-1 1//2 2/3/1 3/1/2\n";
    const std::string rev = std::string("SPINE\n") + kIdentityRecord + kIdentityRecord;
    // The bound takes in both the empty text and the whole file. Some cuts are complete files,
    // such as the one right after the first face line, so the check is that loaded agrees with the
    // message, not that one outcome occurs.
    for (std::size_t cut = 0; cut <= obj.size(); ++cut) {
        const Message m = import(obj.substr(0, cut), rev.c_str());
        EXPECT_EQ(mesh.loaded, !m);
    }
    for (std::size_t cut = 0; cut <= rev.size(); ++cut) {
        std::filesystem::remove(folder / "part.rev");
        import(obj, rev.substr(0, cut).c_str());
    }
    // Bytes of every value, including control bytes and bytes above 127, in a face line.
    std::string noise = std::string(kTriangle) + "f ";
    // Zero is replaced by 1, so that byte appears twice and no zero byte is written. The newline
    // among them ends the face line and puts the remaining bytes on further lines.
    for (int b = 0; b < 256; ++b)
        noise += static_cast<char>(b == 0 ? 1 : b);
    import(noise);
    EXPECT_FALSE(mesh.loaded);
}

}  // namespace
}  // namespace kinemor
