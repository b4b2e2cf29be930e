/*
 * Writes mesh files of both formats from one description, loads them and checks the resulting mesh
 * or message. A test changes a MeshFile, the fixture's helpers turn it into text or binary, and
 * Mesh::load reads that against the small skeleton. A result of nullopt means no error, and the
 * loaded flag says whether the mesh was filled. Many expected numbers rest on the small mesh:
 * three bindings, four real vertices and one blend vertex, which has index 4.
 */
#include <gtest/gtest.h>

#include <functional>
#include <random>
#include <string>
#include <vector>

#include "mesh/BmfWriter.h"
#include "mesh/Mesh.h"
#include "skeleton/Skeleton.h"
#include "support/MeshFixture.h"

namespace kinemor {
namespace {

using test::MeshFile;
using test::ScratchFolder;

// Each test gets its own folder and skeleton. The skeleton has to be loaded first, because a mesh
// load against an empty one reads nothing.
class MeshReaderTest : public ::testing::Test {
  protected:
    void SetUp() override { ASSERT_TRUE(test::loadSmallSkeleton(skeleton, folder)); }

    // The content is text whatever the name says, while load picks its reader from the ending of
    // the name, so a test that passes a name is testing that choice.
    Message loadSkn(Mesh& mesh, const MeshFile& file, const std::string& name = "m.skn") {
        test::writeFile(folder / name, file.skn());
        return mesh.load(folder / name, skeleton);
    }
    Message loadBmf(Mesh& mesh, const MeshFile& file, const std::string& name = "m.bmf") {
        test::writeFile(folder / name, file.bmf());
        return mesh.load(folder / name, skeleton);
    }

    ScratchFolder folder;
    Skeleton skeleton;
};

// One description goes through both formats, so a difference between the meshes cannot come from
// the data.
TEST_F(MeshReaderTest, SknAndBmfGiveTheSameMesh) {
    const MeshFile file = test::smallMeshFile();
    Mesh fromSkn;
    Mesh fromBmf;
    ASSERT_EQ(loadSkn(fromSkn, file), std::nullopt);
    ASSERT_EQ(loadBmf(fromBmf, file), std::nullopt);
    EXPECT_TRUE(fromSkn.loaded);
    EXPECT_TRUE(fromBmf.loaded);
    EXPECT_TRUE(test::sameMeshContent(fromSkn, fromBmf));

    EXPECT_EQ(fromBmf.skinName, "xskin-test-head");
    EXPECT_EQ(fromBmf.textureName, "x-test-tex");
    ASSERT_EQ(fromBmf.bindingCount, 3);
    EXPECT_EQ(fromBmf.bindings[2].skeletonBone, 2);
    EXPECT_EQ(fromBmf.bindings[2].firstBlend, 0);
    EXPECT_EQ(fromBmf.faces[1], (Face{{1, 2, 3}}));
    // The blend line "1 16384" and the BMF entry (16384, 1) both give vertex 1, weight 0.5.
    for (const Mesh* mesh : {&fromSkn, &fromBmf}) {
        // A stored 16384 means 16384 / 32768 = 0.5. The formats hold the pair in opposite order,
        // so a reader that mixed them up would look for vertex 16384.
        ASSERT_EQ(mesh->blendCount, 1);
        EXPECT_EQ(mesh->blends[0].vertex, 1);
        EXPECT_EQ(mesh->blends[0].weight, 0.5f);
        EXPECT_EQ(mesh->renderVertices[3].tu, 0.5f);
        EXPECT_EQ(mesh->renderVertices[3].tv, 0.25f);
        EXPECT_EQ(mesh->positions[4], (Vector3{2, 2, 2}));
        // Loading deforms once and computes the map: 0-1 root, 2-3 and the blend vertex spine.
        EXPECT_EQ(mesh->vertexBinding, (std::vector<std::int32_t>{0, 0, 2, 2, 2}));
    }
    // Deformed with the rest pose: vertex 0 sits at the root's rest offset.
    EXPECT_NEAR(fromSkn.renderVertices[0].y, 1.0f, 1e-6f);
}

TEST_F(MeshReaderTest, PathEndingDecidesTheFormat) {
    const MeshFile file = test::smallMeshFile();
    Mesh mesh;
    // An ending in capitals still selects text, and a name without an ending is read as binary.
    EXPECT_EQ(loadSkn(mesh, file, "upper.SKN"), std::nullopt);
    EXPECT_EQ(loadBmf(mesh, file, "noextension"), std::nullopt);
    // Text read as binary.
    test::writeFile(folder / "text.bmf", file.skn());
    // The mesh still holds a good load at this point, so the failure has to clear the flag and not
    // merely leave it unset.
    EXPECT_EQ(mesh.load(folder / "text.bmf", skeleton), Message("Invalid data"));
    EXPECT_FALSE(mesh.loaded);
}

TEST_F(MeshReaderTest, NamesOfSeveralWordsAndLongStrings) {
    MeshFile file = test::smallMeshFile();
    file.skinName = "two words";
    file.textureName = "  x";  // one token: the token alone
    Mesh mesh;
    ASSERT_EQ(loadSkn(mesh, file), std::nullopt);
    EXPECT_EQ(mesh.skinName, "two words");
    EXPECT_EQ(mesh.textureName, "x");

    // A BMF string longer than 254 characters carries the length byte 255 and an int32 length;
    // 120 characters after the byte 255 as well; both keep their first 99 characters.
    for (const std::size_t length :
         {std::size_t{255}, std::size_t{300}, std::size_t{99}, std::size_t{100}}) {
        // 99 and 100 stand on either side of the kept length: the first comes back whole, the
        // second loses one character. The reader must still step over the full string, or the
        // fields after it would be read from the wrong place.
        file.skinName = std::string(length, 'a');
        Mesh bmf;
        ASSERT_EQ(loadBmf(bmf, file), std::nullopt) << length;
        EXPECT_EQ(bmf.skinName, std::string(std::min<std::size_t>(length, 99), 'a'));
    }
    // Spells the length 120 in the long form, lowest byte first, although one length byte could
    // hold it.
    std::vector<unsigned char> bytes = {255, 120, 0, 0, 0};
    bytes.insert(bytes.end(), 120, 'b');
    file.skinName = "placeholder";
    std::vector<unsigned char> rest = file.bmf();
    // The skin name comes first in a BMF file. Dropping its length byte and the 11 letters of the
    // placeholder leaves the rest of the file to follow the handmade string; this works only while
    // the placeholder is short enough for a single length byte.
    rest.erase(rest.begin(), rest.begin() + 1 + static_cast<long>(file.skinName.size()));
    bytes.insert(bytes.end(), rest.begin(), rest.end());
    test::writeFile(folder / "long.bmf", bytes);
    Mesh mesh2;
    ASSERT_EQ(mesh2.load(folder / "long.bmf", skeleton), std::nullopt);
    EXPECT_EQ(mesh2.skinName, std::string(99, 'b'));
}

TEST_F(MeshReaderTest, SkeletonNotLoadedReadsNothing) {
    Skeleton empty;
    Mesh mesh;
    test::writeFile(folder / "m.skn", test::smallMeshFile().skn());
    // No message comes back although nothing was loaded, so a caller has to look at the flag as
    // well.
    EXPECT_EQ(mesh.load(folder / "m.skn", empty), std::nullopt);
    EXPECT_FALSE(mesh.loaded);
    EXPECT_EQ(mesh.skinName, "");
}

TEST_F(MeshReaderTest, BoneCountLimitAndDefaultBinding) {
    MeshFile file = test::smallMeshFile();
    // Records, blend and blend vertex go together; what remains is four real vertices that no run
    // claims.
    file.records.clear();
    file.blends.clear();
    file.vertices.pop_back();
    // 29 bones are the most a file may have, and the thirtieth added below is refused in both
    // formats. Names may repeat, so one known bone can fill the list.
    file.bones.assign(29, "PELVIS");
    Mesh mesh;
    ASSERT_EQ(loadSkn(mesh, file), std::nullopt);
    ASSERT_EQ(mesh.bindingCount, 29);
    // Without records binding 0 moves every real vertex; the others move nothing.
    EXPECT_EQ(mesh.bindings[0].vertexCount, 4);
    EXPECT_EQ(mesh.bindings[0].firstBlend, -1);
    EXPECT_EQ(mesh.bindings[28].vertexCount, 0);
    EXPECT_EQ(mesh.vertexBinding, (std::vector<std::int32_t>{0, 0, 0, 0}));
    ASSERT_EQ(loadBmf(mesh, file), std::nullopt);
    EXPECT_EQ(mesh.bindingCount, 29);

    file.bones.push_back("PELVIS");
    EXPECT_EQ(loadSkn(mesh, file), Message("Invalid data"));
    EXPECT_EQ(loadBmf(mesh, file), Message("Invalid data"));
    EXPECT_FALSE(mesh.loaded);

    // One bone with one record: the record gives way to the default covering all real vertices.
    file.bones = {"ROOT"};
    // The record says bone 7, first vertex 3, one vertex, first blend 5 and nine blends. None of
    // this may survive: the binding must come out as bone 0 with vertices 0 to 3 and no blends.
    file.records = {{7, 3, 1, 5, 9}};
    ASSERT_EQ(loadSkn(mesh, file), std::nullopt);
    EXPECT_EQ(mesh.bindings[0].fileBone, 0);
    EXPECT_EQ(mesh.bindings[0].firstVertex, 0);
    EXPECT_EQ(mesh.bindings[0].vertexCount, 4);
    EXPECT_EQ(mesh.bindings[0].blendCount, 0);
    Mesh bmf;
    ASSERT_EQ(loadBmf(bmf, file), std::nullopt);
    EXPECT_TRUE(test::sameMeshContent(mesh, bmf));
}

TEST_F(MeshReaderTest, NoVerticesAtAll) {
    // Empty lists are valid content, so the load succeeds and sets the flag even though there is
    // nothing to draw.
    MeshFile file;
    file.bones = {"ROOT"};
    Mesh skn;
    Mesh bmf;
    ASSERT_EQ(loadSkn(skn, file), std::nullopt);
    ASSERT_EQ(loadBmf(bmf, file), std::nullopt);
    EXPECT_TRUE(skn.loaded);
    EXPECT_TRUE(bmf.loaded);
    EXPECT_EQ(skn.vertexCount(), 0);
}

TEST_F(MeshReaderTest, ReloadReusesTheMeshAndRecomputesTheMap) {
    Mesh mesh;
    ASSERT_EQ(loadSkn(mesh, test::smallMeshFile()), std::nullopt);
    MeshFile other = test::smallMeshFile();
    // Binding 0 now has one real vertex and the blend vertex, binding 1 has three real ones and
    // binding 2 has none. The record of binding 1 states first vertex 0, yet the map below gives
    // it vertices 1 to 3: runs follow one another by their counts.
    other.records = {{0, 0, 1, 0, 1}, {1, 0, 3, -1, 0}, {2, -1, 0, -1, 0}};
    ASSERT_EQ(loadBmf(mesh, other), std::nullopt);
    EXPECT_EQ(mesh.vertexBinding, (std::vector<std::int32_t>{0, 1, 1, 1, 0}));

    // A failed load leaves the mesh not loaded.
    other.vertexCount = 4;
    // The announced total of 4 no longer equals four real vertices plus one blend vertex.
    EXPECT_EQ(loadBmf(mesh, other), Message("Invalid data"));
    EXPECT_FALSE(mesh.loaded);
}

// One way to spoil the small mesh, with the message each format must give. A null bmfMessage skips
// the BMF half of the case.
struct BadFile {
    const char* what;
    std::function<void(MeshFile&)> damage;
    const char* sknMessage;
    const char* bmfMessage;
};

TEST_F(MeshReaderTest, DamagedContentGivesTheFormatsMessage) {
    // Members such as boneCount change what the file announces and leave the lists alone, so a
    // count can disagree with its entries. Record or vertex totals that do not add up give
    // "Unexpected name" in text and "Invalid data" in binary. Corner 65536 + 1 would pass as
    // vertex 1 if it were cut to 16 bits before the check, and corner 4 is the blend vertex, which
    // faces may not use.
    const std::vector<BadFile> cases = {
        {"unknown bone", [](MeshFile& f) { f.bones[1] = "TAIL"; }, "Unknown part name",
         "Unknown part name"},
        {"bone count above 29", [](MeshFile& f) { f.boneCount = 30; }, "Invalid data",
         "Invalid data"},
        {"negative bone count", [](MeshFile& f) { f.boneCount = -1; }, "Invalid data",
         "Invalid data"},
        {"one record for three bones", [](MeshFile& f) { f.records.resize(1); }, "Unexpected name",
         "Invalid data"},
        {"records out of order", [](MeshFile& f) { f.records[2][0] = 5; }, "Unexpected name",
         nullptr},
        {"vertex count r + b + 1", [](MeshFile& f) { f.vertexCount = 6; }, "Unexpected name",
         "Invalid data"},
        {"vertex count r + b - 1", [](MeshFile& f) { f.vertexCount = 4; }, "Unexpected name",
         "Invalid data"},
        {"face corner at the real vertex count", [](MeshFile& f) { f.faces[1][2] = 4; },
         "Invalid data", "Invalid data"},
        {"face corner beyond 16 bits", [](MeshFile& f) { f.faces[0][0] = 65536 + 1; },
         "Invalid data", "Invalid data"},
        {"negative face corner", [](MeshFile& f) { f.faces[0][0] = -1; }, "Invalid data",
         "Invalid data"},
        {"blend target is the blend vertex", [](MeshFile& f) { f.blends[0][0] = 4; },
         "Invalid data", "Invalid data"},
        {"negative blend target", [](MeshFile& f) { f.blends[0][0] = -3; }, "Invalid data",
         "Invalid data"},
        {"runs cover too few real vertices", [](MeshFile& f) { f.records[2][2] = 1; },
         "Unexpected name", "Invalid data"},
        {"runs cover too many real vertices", [](MeshFile& f) { f.records[0][2] = 40000; },
         "Unexpected name", "Invalid data"},
        {"runs miss the blend vertex", [](MeshFile& f) { f.records[2][3] = -1; }, "Unexpected name",
         "Invalid data"},
        {"negative face count", [](MeshFile& f) { f.faceCount = -2; }, "Invalid data",
         "Invalid data"},
        {"face count the file cannot hold", [](MeshFile& f) { f.faceCount = 2000000000; },
         "Invalid data", "Invalid data"},
        {"negative record count", [](MeshFile& f) { f.recordCount = -3; }, "Unexpected name",
         "Invalid data"},
        {"real count the file cannot hold", [](MeshFile& f) { f.realCount = 60000; },
         "Invalid data", "Invalid data"},
        {"negative real count", [](MeshFile& f) { f.realCount = -4; }, "Invalid data",
         "Invalid data"},
        {"blend count the file cannot hold", [](MeshFile& f) { f.blendCount = 2147483647; },
         "Invalid data", "Invalid data"},
        {"negative blend count", [](MeshFile& f) { f.blendCount = -1; }, "Invalid data",
         "Invalid data"},
        {"negative vertex count", [](MeshFile& f) { f.vertexCount = -5; }, "Unexpected name",
         "Invalid data"},
    };
    // Every case starts from a fresh description and fresh meshes, so damage does not add up and
    // the flag cannot be left over from an earlier case.
    for (const BadFile& c : cases) {
        MeshFile file = test::smallMeshFile();
        c.damage(file);
        Mesh mesh;
        EXPECT_EQ(loadSkn(mesh, file), Message(c.sknMessage)) << c.what;
        EXPECT_FALSE(mesh.loaded) << c.what;
        if (!c.bmfMessage)
            continue;
        Mesh bmf;
        EXPECT_EQ(loadBmf(bmf, file), Message(c.bmfMessage)) << c.what;
        EXPECT_FALSE(bmf.loaded) << c.what;
    }
}

TEST_F(MeshReaderTest, SknLineErrors) {
    const std::string good = test::smallMeshFile().skn();
    Mesh mesh;
    // Only the text reader has a message of its own for a missing file; the binary one reports it
    // like bad content.
    EXPECT_EQ(mesh.load(folder / "missing.skn", skeleton), Message("Failed to open file"));
    EXPECT_EQ(mesh.load(folder / "missing.bmf", skeleton), Message("Invalid data"));

    // A face line of two numbers, a vertex line of five.
    std::string text = good;
    // The searched text must occur in the fixture's output exactly as written here, since a failed
    // find would make replace throw.
    text.replace(text.find("0 1 2\n"), 6, "0 1\n");
    test::writeFile(folder / "a.skn", text);
    EXPECT_EQ(mesh.load(folder / "a.skn", skeleton), Message("Invalid data"));
    text = good;
    text.replace(text.find("2 2 2 0 -1 0"), 12, "2 2 2 0 -1");
    test::writeFile(folder / "b.skn", text);
    EXPECT_EQ(mesh.load(folder / "b.skn", skeleton), Message("Invalid data"));

    // Blank lines and carriage returns are skipped wherever they are.
    text.clear();
    for (const char c : good) {
        text += c;
        if (c == '\n')
            text += "\r\n   \n";
    }
    test::writeFile(folder / "c.skn", text);
    EXPECT_EQ(mesh.load(folder / "c.skn", skeleton), std::nullopt);

    // Every cut of the file before its last line runs out of lines.
    const std::size_t lastLine = good.rfind('\n', good.size() - 2) + 1;
    for (std::size_t cut = 0; cut < lastLine; ++cut) {
        test::writeFile(folder / "cut.skn", good.substr(0, cut));
        const Message message = mesh.load(folder / "cut.skn", skeleton);
        ASSERT_TRUE(message.has_value()) << cut;
        EXPECT_TRUE(*message == "Unexpected EOF" || *message == "Invalid data" ||
                    *message == "Unknown part name")
            << cut << ": " << *message;
        EXPECT_FALSE(mesh.loaded);
    }
}

TEST_F(MeshReaderTest, EveryCutOfABmfFileIsInvalid) {
    const std::vector<unsigned char> good = test::smallMeshFile().bmf();
    Mesh mesh;
    // Unlike the text cuts, these run up to the last byte: binary numbers have a fixed width, so
    // one lost byte leaves the last one incomplete.
    for (std::size_t cut = 0; cut < good.size(); ++cut) {
        test::writeFile(
            folder / "cut.bmf",
            std::vector<unsigned char>(good.begin(), good.begin() + static_cast<long>(cut)));
        ASSERT_EQ(mesh.load(folder / "cut.bmf", skeleton), Message("Invalid data")) << cut;
        EXPECT_FALSE(mesh.loaded);
    }
    // Bytes after the last vertex are ignored.
    std::vector<unsigned char> longer = good;
    longer.insert(longer.end(), {1, 2, 3});
    test::writeFile(folder / "long.bmf", longer);
    EXPECT_EQ(mesh.load(folder / "long.bmf", skeleton), std::nullopt);
}

TEST_F(MeshReaderTest, MoreRealVerticesThanFacesCanIndexAreInvalid) {
    // The limit is on the count and not on the corner: with 65536 vertices the highest corner is
    // 65535, which still fits 16 bits, yet the file is refused.
    for (const int count : {65535, 65536}) {
        MeshFile file;
        file.bones = {"ROOT"};
        file.uvs.assign(static_cast<std::size_t>(count), {0.0f, 0.0f});
        file.vertices.assign(static_cast<std::size_t>(count), {0, 0, 0, 0, 1, 0});
        file.faces = {{0, 1, count - 1}};
        const Message expected = count > 65535 ? Message("Invalid data") : std::nullopt;
        Mesh skn;
        EXPECT_EQ(loadSkn(skn, file), expected) << count;
        Mesh bmf;
        EXPECT_EQ(loadBmf(bmf, file), expected) << count;
    }
}

TEST_F(MeshReaderTest, GarbageNeverCrashes) {
    // The fixed seed gives the same numbers on each run, so a failing round can be repeated.
    std::mt19937 random(1234);
    const std::vector<unsigned char> good = test::smallMeshFile().bmf();
    const std::string text = test::smallMeshFile().skn();
    Mesh mesh;
    for (int round = 0; round < 300; ++round) {
        std::vector<unsigned char> bytes(random() % 200);
        for (auto& b : bytes)
            b = static_cast<unsigned char>(random());
        test::writeFile(folder / "g.bmf", bytes);
        EXPECT_EQ(mesh.load(folder / "g.bmf", skeleton), Message("Invalid data"));

        // A good file with a few bytes changed loads or fails; it never leaves its arrays.
        std::vector<unsigned char> flipped = good;
        // A position may be drawn twice, so at most three bytes change.
        for (int k = 0; k < 3; ++k)
            flipped[random() % flipped.size()] = static_cast<unsigned char>(random());
        test::writeFile(folder / "f.bmf", flipped);
        (void)mesh.load(folder / "f.bmf", skeleton);
        std::string changed = text;
        for (int k = 0; k < 3; ++k)
            changed[random() % changed.size()] = static_cast<char>(random());
        test::writeFile(folder / "f.skn", changed);
        (void)mesh.load(folder / "f.skn", skeleton);
        // One mesh serves the whole round, so this looks at the changed text file, the last one
        // loaded.
        if (mesh.loaded) {
            EXPECT_TRUE(mesh.indicesInRange());
            EXPECT_TRUE(mesh.runsCoverVertices());
        }
    }
}

TEST(MeshTest, ConstructionAndReserve) {
    Mesh mesh;
    EXPECT_EQ(mesh.material.power, 80.0f);
    EXPECT_EQ(mesh.material.diffuse, (ColourValue{1, 1, 1, 1}));
    EXPECT_EQ(mesh.material.emissive, (ColourValue{0, 0, 0, 0}));
    EXPECT_EQ(mesh.bindings[28].transform, Matrix4x4{});
    EXPECT_FALSE(mesh.loaded);
    EXPECT_FALSE(mesh.texture);

    ASSERT_TRUE(mesh.reserveFaces(3));
    ASSERT_TRUE(mesh.reserveRealVertices(10));
    // Blend vertices share the vertex arrays with the real ones, so this call grows those arrays
    // to 10 + 4 = 14 entries.
    ASSERT_TRUE(mesh.reserveBlends(4));
    EXPECT_EQ(mesh.faces.size(), 3u);
    EXPECT_EQ(mesh.positions.size(), 14u);
    EXPECT_EQ(mesh.vertexBinding.size(), 14u);
    EXPECT_EQ(mesh.blends.size(), 4u);
    // Shrinking keeps the allocation for the next load.
    const RenderVertex* before = mesh.renderVertices.data();
    ASSERT_TRUE(mesh.reserveRealVertices(2));
    ASSERT_TRUE(mesh.reserveBlends(1));
    EXPECT_EQ(mesh.renderVertices.data(), before);
    EXPECT_EQ(mesh.vertexCount(), 3);
    // A negative count becomes 0 and frees the face memory, unlike the shrinking above, which
    // keeps its allocation.
    ASSERT_TRUE(mesh.reserveFaces(-1));
    EXPECT_EQ(mesh.faceCount, 0);
    EXPECT_EQ(mesh.faces.capacity(), 0u);
}

}  // namespace
}  // namespace kinemor
