/*
 * Builds mesh and skeleton test data and checks the meshes loaded from it. A MeshFile is turned
 * into a text or a binary form, writeFile puts that on disk, and sameMeshContent holds two loaded
 * meshes against each other. Both forms write the same sections in the same order, each led by its
 * count, so a layout change in one has to be weighed against the other. The test skeleton also
 * goes through a real file, which makes it depend on the skeleton writer as well as the loader.
 */
#include "support/MeshFixture.h"

#include <cstdio>
#include <fstream>
#include <sstream>

#include <cmath>

#include "gamefile/GameFileWriter.h"
#include "mesh/Mesh.h"
#include "skeleton/Skeleton.h"
#include "tools/SkeletonFileWriter.h"

namespace kinemor::test {

// A count that is set replaces the size of its list, but the rows stay as they are: faceCount = 5
// with two faces writes 5 and then two rows. Floats use the stream's default six significant
// digits, so 0.70710678 becomes 0.707107 and comparing such values after a text round trip needs a
// tolerance.
std::string MeshFile::skn() const {
    std::ostringstream out;
    out << skinName << "\n" << textureName << "\n";
    out << boneCount.value_or(static_cast<std::int32_t>(bones.size())) << "\n";
    for (const std::string& b : bones)
        out << b << "\n";
    out << faceCount.value_or(static_cast<std::int32_t>(faces.size())) << "\n";
    for (const auto& f : faces)
        out << f[0] << " " << f[1] << " " << f[2] << "\n";
    out << recordCount.value_or(static_cast<std::int32_t>(records.size())) << "\n";
    for (const auto& r : records) {
        out << r[0] << " " << r[1] << " " << r[2] << " " << r[3] << " " << r[4] << "\n";
    }
    out << realCount.value_or(static_cast<std::int32_t>(uvs.size())) << "\n";
    for (const auto& uv : uvs)
        out << uv[0] << " " << uv[1] << "\n";
    out << blendCount.value_or(static_cast<std::int32_t>(blends.size())) << "\n";
    for (const auto& b : blends)
        out << b[0] << " " << b[1] << "\n";
    out << vertexCount.value_or(static_cast<std::int32_t>(vertices.size())) << "\n";
    for (const auto& v : vertices) {
        out << v[0] << " " << v[1] << " " << v[2] << " " << v[3] << " " << v[4] << " " << v[5]
            << "\n";
    }
    return out.str();
}

// The count overrides work as in skn(): the false number is written and the rows that follow are
// unchanged.
std::vector<unsigned char> MeshFile::bmf() const {
    GameFileWriter out;
    out.writeString(skinName);
    out.writeString(textureName);
    out.writeInt32(boneCount.value_or(static_cast<std::int32_t>(bones.size())));
    for (const std::string& b : bones)
        out.writeString(b);
    out.writeInt32(faceCount.value_or(static_cast<std::int32_t>(faces.size())));
    for (const auto& f : faces) {
        for (int v : f)
            out.writeInt32(v);
    }
    out.writeInt32(recordCount.value_or(static_cast<std::int32_t>(records.size())));
    for (const auto& r : records) {
        for (int v : r)
            out.writeInt32(v);
    }
    out.writeInt32(realCount.value_or(static_cast<std::int32_t>(uvs.size())));
    for (const auto& uv : uvs) {
        out.writeFloat32(uv[0]);
        out.writeFloat32(uv[1]);
    }
    out.writeInt32(blendCount.value_or(static_cast<std::int32_t>(blends.size())));
    for (const auto& b : blends) {
        // The weight goes before the vertex here, the reverse of the text form: the pair {1,
        // 16384} is written as 16384, then 1.
        out.writeInt32(b[1]);
        out.writeInt32(b[0]);
    }
    out.writeInt32(vertexCount.value_or(static_cast<std::int32_t>(vertices.size())));
    for (const auto& v : vertices) {
        for (float x : v)
            out.writeFloat32(x);
    }
    return out.take();
}

MeshFile smallMeshFile() {
    MeshFile file;
    file.skinName = "xskin-test-head";
    file.textureName = "x-test-tex";
    file.bones = {"ROOT", "PELVIS", "SPINE"};
    // Two triangles sharing the edge 1-2. Their indices stay below 4, the number of real vertices.
    file.faces = {{0, 1, 2}, {1, 2, 3}};
    // Root moves vertices 0-1, pelvis none, spine 2-3 and the blend vertex.
    file.records = {{0, 0, 2, -1, 0}, {1, -1, 0, -1, 0}, {2, 2, 2, 0, 1}};
    file.uvs = {{0.0f, 0.0f}, {1.0f, 0.0f}, {0.0f, 1.0f}, {0.5f, 0.25f}};
    // Vertex 1 with weight 16384 / 32768 = 0.5. The root record covers vertex 1 and the spine
    // record covers this blend, so two bones meet in it.
    file.blends = {{1, 16384}};
    // Real vertices come first, one for each uv, and blend vertices follow: 4 uvs + 1 blend = 5
    // rows. Each row is a position and then a normal.
    file.vertices = {{0, 0, 0, 0, 1, 0},
                     {1, 0, 0, 0, 1, 0},
                     {0, 1, 0, 1, 0, 0},
                     {1, 1, 0, 0, 0, 1},
                     {2, 2, 2, 0, -1, 0}};
    return file;
}

// Binary mode keeps line ends as given on every platform. The stream closes on return, so the file
// can be read straight afterwards.
void writeFile(const std::filesystem::path& file, const std::string& text) {
    std::ofstream out(file, std::ios::binary);
    out << text;
}

void writeFile(const std::filesystem::path& file, const std::vector<unsigned char>& bytes) {
    std::ofstream out(file, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
}

// A missing file and an empty one both give an empty string, so a test that must tell them apart
// has to check that the file exists.
std::string readFile(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

}  // namespace kinemor::test

namespace kinemor::test {

bool loadSmallSkeleton(Skeleton& skeleton, const ScratchFolder& folder) {
    // Sine and cosine of 45 degrees: a quaternion holds half the angle, so this makes the 90
    // degree turn of the spine.
    const float half = 0.70710678f;
    std::vector<NamedBone> bones(3);
    bones[0].name = "ROOT";
    bones[0].bone.translation = {0.0f, 1.0f, 0.0f};
    bones[1].name = "PELVIS";
    bones[1].bone.parent = 0;
    bones[1].bone.translation = {0.0f, 0.5f, 0.0f};
    bones[2].name = "SPINE";
    bones[2].bone.parent = 1;
    bones[2].bone.translation = {0.0f, 1.0f, 0.0f};
    bones[2].bone.rotation = {half, 0.0f, 0.0f, half};
    const auto file = folder / "skeleton.cmx";
    writeFile(file, joinLines(skeletonFileLines(bones, kAdult)));
    // The result of loadFile tests true on failure, hence the negation. isLoaded is asked as well,
    // so a load that reports nothing but leaves the skeleton empty still counts as failed.
    return !skeleton.loadFile(kAdult, file) && skeleton.isLoaded();
}

namespace {

// The limit is inclusive, so a tolerance of 0 accepts equal values. NaN differs from itself, which
// is what the second test uses to let two NaNs match.
bool near(float a, float b, float tolerance) {
    return std::fabs(a - b) <= tolerance || (a != a && b != b);
}

}  // namespace

::testing::AssertionResult sameMeshContent(const Mesh& a, const Mesh& b, float tolerance) {
    auto fail = [](const std::string& what) { return ::testing::AssertionFailure() << what; };
    if (a.skinName != b.skinName)
        return fail("skin names " + a.skinName + " / " + b.skinName);
    if (a.textureName != b.textureName)
        return fail("texture names differ");
    // Counts must agree before the loops below run, because they index the arrays of b with the
    // counts of a.
    if (a.faceCount != b.faceCount || a.realVertexCount != b.realVertexCount ||
        a.blendCount != b.blendCount || a.bindingCount != b.bindingCount) {
        return fail("counts differ");
    }
    for (int i = 0; i < a.faceCount; ++i) {
        if (a.faces[i] != b.faces[i])
            return fail("face " + std::to_string(i));
    }
    for (int i = 0; i < a.bindingCount; ++i) {
        const BoneBinding& x = a.bindings[i];
        const BoneBinding& y = b.bindings[i];
        // These are compared exactly. skeletonBone is among them, so two meshes with the same file
        // data still differ if it does not hold the same value in both.
        if (x.fileBone != y.fileBone || x.firstVertex != y.firstVertex ||
            x.vertexCount != y.vertexCount || x.firstBlend != y.firstBlend ||
            x.blendCount != y.blendCount || x.skeletonBone != y.skeletonBone) {
            return fail("binding " + std::to_string(i));
        }
    }
    // Weights get a fixed allowance of one file unit, 1/32768, whatever tolerance the caller
    // passes; the vertex index must match exactly.
    for (int i = 0; i < a.blendCount; ++i) {
        if (a.blends[i].vertex != b.blends[i].vertex ||
            !near(a.blends[i].weight, b.blends[i].weight, 1.0f / 32768.0f)) {
            return fail("blend " + std::to_string(i));
        }
    }
    for (int i = 0; i < a.vertexCount(); ++i) {
        const Vector3 &p = a.positions[i], &q = b.positions[i];
        const Vector3 &n = a.normals[i], &m = b.normals[i];
        if (!near(p.x, q.x, tolerance) || !near(p.y, q.y, tolerance) ||
            !near(p.z, q.z, tolerance) || !near(n.x, m.x, tolerance) ||
            !near(n.y, m.y, tolerance) || !near(n.z, m.z, tolerance)) {
            return fail("vertex " + std::to_string(i));
        }
        // Blend vertices come after the real ones and have no uvs in the file, so texture
        // coordinates are compared for the real vertices alone.
        if (i < a.realVertexCount &&
            (!near(a.renderVertices[i].tu, b.renderVertices[i].tu, tolerance) ||
             !near(a.renderVertices[i].tv, b.renderVertices[i].tv, tolerance))) {
            return fail("texture coordinates of vertex " + std::to_string(i));
        }
    }
    return ::testing::AssertionSuccess();
}

}  // namespace kinemor::test
