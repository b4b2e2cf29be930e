#include <gtest/gtest.h>

#include <cmath>

#include "mesh/CharacterFigure.h"
#include "mesh/Mesh.h"
#include "mesh/SkinDeformer.h"
#include "skeleton/Skeleton.h"
#include "support/MathMatchers.h"
#include "support/MeshFixture.h"
#include "support/RecordingDevice.h"

namespace kinemor {
namespace {

using test::MeshFile;
using test::RecordingDevice;
using test::ScratchFolder;

constexpr float kTolerance = 1e-5f;

::testing::AssertionResult near(const Vector3& actual, const Vector3& expected) {
    if (std::fabs(actual.x - expected.x) <= kTolerance &&
        std::fabs(actual.y - expected.y) <= kTolerance &&
        std::fabs(actual.z - expected.z) <= kTolerance) {
        return ::testing::AssertionSuccess();
    }
    return ::testing::AssertionFailure()
           << test::describe(actual) << " is not " << test::describe(expected);
}

Vector3 position(const RenderVertex& v) {
    return {v.x, v.y, v.z};
}
Vector3 normal(const RenderVertex& v) {
    return {v.nx, v.ny, v.nz};
}

class SkinDeformerTest : public ::testing::Test {
  protected:
    void SetUp() override { ASSERT_TRUE(test::loadSmallSkeleton(skeleton, folder)); }

    void load(Mesh& mesh, const MeshFile& file) {
        test::writeFile(folder / "m.skn", file.skn());
        ASSERT_EQ(mesh.load(folder / "m.skn", skeleton), std::nullopt);
    }

    ScratchFolder folder;
    Skeleton skeleton;
};

TEST_F(SkinDeformerTest, BoneTransformWalksTheAncestors) {
    Pose rest;
    skeleton.restPose(rest);
    // Root: its own rotation (identity) and the pose's root translation.
    const BoneMatrices root = boneTransform(skeleton, 0, rest, nullptr);
    EXPECT_TRUE(near(transformPoint(root.transform, {1, 0, 0}), {1, 1, 0}));
    // Spine: turned 90 degrees about z by its own joint, moved by its offset, then by the
    // pelvis and root translations.
    const BoneMatrices spine = boneTransform(skeleton, 2, rest, nullptr);
    EXPECT_TRUE(near(transformPoint(spine.transform, {1, 0, 0}), {0, -1 + 2.5f, 0}));
    EXPECT_TRUE(near(transformPoint(spine.rotation, {1, 0, 0}), {0, -1, 0}));

    // A placement moves positions only.
    Matrix4x4 placement;
    translate(placement, 0, 0, 7);
    const BoneMatrices placed = boneTransform(skeleton, 2, rest, &placement);
    EXPECT_TRUE(near(transformPoint(placed.transform, {1, 0, 0}), {0, 1.5f, 7}));
    EXPECT_EQ(placed.rotation, spine.rotation);

    // Turning the pelvis turns the spine with it; translations of the pose move root and pelvis.
    Pose turned = rest;
    turned.joints[1] = {0.70710678f, 0, 0, 0.70710678f};
    turned.root = {10, 0, 0};
    const BoneMatrices moved = boneTransform(skeleton, 2, turned, nullptr);
    // Spine space (1,0,0) -> (0,-1,0) -> +(0,1,0) = (0,0,0) -> pelvis turn: (0,0,0) -> +(0,0.5,0)
    // -> root (10, 0, 0).
    EXPECT_TRUE(near(transformPoint(moved.transform, {1, 0, 0}), {10, 0.5f, 0}));
    EXPECT_TRUE(near(transformPoint(moved.rotation, {1, 0, 0}), {-1, 0, 0}));

    // A bone outside the skeleton gives the placement alone instead of reading past it.
    const BoneMatrices outside = boneTransform(skeleton, 40, rest, &placement);
    EXPECT_EQ(outside.transform, placement);
}

TEST_F(SkinDeformerTest, BlendWeights) {
    struct Case {
        int weightUnits;
        Vector3 position;
    };
    // Vertex 1 sits at (2, 1, 0) by the root; the blend vertex (2, 2, 2) in spine space sits at
    // (2, 0.5, 2).
    for (const Case& c :
         {Case{0, {2, 1, 0}}, Case{32768, {2, 0.5f, 2}}, Case{16384, {2, 0.75f, 1}}}) {
        MeshFile file = test::smallMeshFile();
        file.vertices[1] = {2, 0, 0, 0, 1, 0};
        file.blends[0][1] = c.weightUnits;
        Mesh mesh;
        load(mesh, file);
        EXPECT_TRUE(near(position(mesh.renderVertices[1]), c.position)) << c.weightUnits;
        // Blend vertices are deformed whatever the blend flag says, and never mixed without it.
        deform(mesh, nullptr, nullptr, false);
        EXPECT_TRUE(near(position(mesh.renderVertices[1]), {2, 1, 0}));
        EXPECT_TRUE(near(position(mesh.renderVertices[4]), {2, 0.5f, 2}));
    }
}

TEST_F(SkinDeformerTest, MixedNormalsAreNormalisedUnlessTheyCancel) {
    MeshFile file = test::smallMeshFile();
    // The blend normal (0,-1,0) in spine space points along -x in the scene.
    file.vertices[1] = {0, 0, 0, -1, 0, 0};
    Mesh mesh;
    load(mesh, file);
    EXPECT_TRUE(near(normal(mesh.renderVertices[1]), {-1, 0, 0}));

    file.vertices[1] = {0, 0, 0, 0, 1, 0};
    load(mesh, file);
    const float s = std::sqrt(0.5f);
    EXPECT_TRUE(near(normal(mesh.renderVertices[1]), {-s, s, 0}));

    // Opposite normals mixed half and half cancel and stay as mixed.
    file.vertices[1] = {0, 0, 0, 1, 0, 0};
    load(mesh, file);
    EXPECT_TRUE(near(normal(mesh.renderVertices[1]), {0, 0, 0}));
    EXPECT_FALSE(std::isnan(mesh.renderVertices[1].nx));
}

TEST_F(SkinDeformerTest, TheMapIsComputedOncePerLoad) {
    Mesh mesh;
    load(mesh, test::smallMeshFile());
    ASSERT_TRUE(mesh.bindingMapComputed());
    // Moving the runs afterwards changes nothing until the next load.
    mesh.bindings[0].vertexCount = 4;
    mesh.bindings[2].vertexCount = 0;
    deform(mesh, nullptr, nullptr, true);
    EXPECT_EQ(mesh.vertexBinding, (std::vector<std::int32_t>{0, 0, 2, 2, 2}));
    mesh.invalidateBindingMap();
    deform(mesh, nullptr, nullptr, true);
    EXPECT_EQ(mesh.vertexBinding, (std::vector<std::int32_t>{0, 0, 0, 0, 2}));
}

TEST_F(SkinDeformerTest, HandBuiltMeshesThatBreakTheirCountsAreNotOverrun) {
    Mesh mesh;
    mesh.skeleton = &skeleton;
    mesh.bindingCount = 1;
    mesh.realVertexCount = 10;  // arrays never reserved
    deform(mesh, nullptr, nullptr, true);
    ASSERT_TRUE(mesh.reserveRealVertices(3));
    mesh.bindingCount = 0;  // vertices but no bone
    mesh.invalidateBindingMap();
    deform(mesh, nullptr, nullptr, true);
    mesh.bindingCount = 2;  // runs that reach nowhere
    mesh.bindings[0] = BoneBinding{0, 0, 100, 0, 50, 0, {}, {}};
    mesh.bindings[1] = BoneBinding{1, 0, 100, 0, 50, 1, {}, {}};
    deform(mesh, nullptr, nullptr, true);
    EXPECT_EQ(mesh.vertexBinding, (std::vector<std::int32_t>{0, 0, 0}));
}

TEST_F(SkinDeformerTest, DeformingIntoABufferLeavesTheMeshAsLoaded) {
    Mesh mesh;
    load(mesh, test::smallMeshFile());
    const std::vector<RenderVertex> asLoaded = mesh.renderVertices;
    const Matrix4x4 spineAsLoaded = mesh.bindings[2].transform;
    Pose moved;
    skeleton.restPose(moved);
    moved.root.x += 3.0f;

    std::vector<RenderVertex> buffer;
    deform(mesh, &moved, nullptr, true, buffer);
    ASSERT_EQ(buffer.size(), asLoaded.size());
    EXPECT_EQ(mesh.renderVertices, asLoaded);
    EXPECT_EQ(mesh.bindings[2].transform, spineAsLoaded);
    for (std::size_t i = 0; i < buffer.size(); ++i) {
        const Vector3 p = position(asLoaded[i]);
        EXPECT_TRUE(near(position(buffer[i]), {p.x + 3.0f, p.y, p.z})) << i;
        EXPECT_EQ(buffer[i].tu, asLoaded[i].tu) << i;
        EXPECT_EQ(buffer[i].tv, asLoaded[i].tv) << i;
    }
    // Both forms compute the same vertices.
    deform(mesh, &moved, nullptr, true);
    EXPECT_EQ(mesh.renderVertices, buffer);
}

TEST_F(SkinDeformerTest, DrawSubmitsTheRealVertices) {
    RecordingDevice device;
    std::vector<RenderVertex> buffer;
    Mesh mesh;
    // Not loaded: no calls, vertices untouched.
    draw(mesh, device, buffer, nullptr, nullptr, true);
    EXPECT_TRUE(device.calls.empty());

    load(mesh, test::smallMeshFile());
    mesh.material.power = 12.0f;
    mesh.loaded = false;
    mesh.renderVertices[0].x = 99.0f;
    draw(mesh, device, buffer, nullptr, nullptr, true);
    EXPECT_TRUE(device.calls.empty());
    EXPECT_EQ(mesh.renderVertices[0].x, 99.0f);

    mesh.loaded = true;
    draw(mesh, device, buffer, nullptr, nullptr, true);
    ASSERT_EQ(device.calls.size(), 2u);  // no texture: the stage is left alone
    EXPECT_EQ(device.calls[0].kind, RecordingDevice::Call::kSetMaterial);
    EXPECT_EQ(device.calls[0].material.power, 12.0f);
    const auto& drawn = device.calls[1];
    ASSERT_EQ(drawn.kind, RecordingDevice::Call::kDraw);
    EXPECT_EQ(drawn.vertices.size(), 4u);  // the blend vertex is not drawn
    EXPECT_EQ(drawn.faces, mesh.faces);
    EXPECT_EQ(drawn.vertices[3].tu, 0.5f);
    EXPECT_TRUE(near(position(drawn.vertices[0]), {0, 1, 0}));

    // A lost texture is restored and set before drawing.
    TextureSurfaceDescription description{4, 4, {24}, false};
    auto surface = std::make_unique<test::RecordingSurface>(description);
    surface->lost = true;
    test::RecordingSurface* raw = surface.get();
    mesh.texture = std::move(surface);
    device.calls.clear();
    draw(mesh, device, buffer, nullptr, nullptr, true);
    EXPECT_EQ(raw->restoreCount, 1);
    ASSERT_EQ(device.calls.size(), 3u);
    EXPECT_EQ(device.calls[1].kind, RecordingDevice::Call::kSetTexture);
    EXPECT_EQ(device.calls[1].texture, raw);
}

TEST_F(SkinDeformerTest, EmptyMeshLoadsAndDrawsNothing) {
    MeshFile file;
    file.bones = {"ROOT"};
    Mesh mesh;
    load(mesh, file);
    EXPECT_FALSE(mesh.bindingMapComputed());
    RecordingDevice device;
    std::vector<RenderVertex> buffer;
    draw(mesh, device, buffer, nullptr, nullptr, true);
    EXPECT_TRUE(device.draws().empty());
}

TEST_F(SkinDeformerTest, PlacementSteps) {
    struct Case {
        int step;
        Vector3 origin;
        Vector3 xAxis;  // where (1, 0, 0) goes
    };
    for (const Case& c : {Case{0, {0, 0, 0}, {1, 0, 0}}, Case{1, {0, 0, -2}, {1, 0, -2}},
                          Case{-1, {0, 0, 2}, {1, 0, 2}}, Case{2, {0, 0, -1.5f}, {1, 0, -1.5f}},
                          Case{-2, {0, 0, 1.5f}, {-1, 0, 1.5f}}}) {
        const Matrix4x4 m = characterPlacement(c.step);
        EXPECT_TRUE(near(transformPoint(m, {0, 0, 0}), c.origin)) << c.step;
        EXPECT_TRUE(near(transformPoint(m, {1, 0, 0}), c.xAxis)) << c.step;
    }
}

TEST_F(SkinDeformerTest, DrawCharacterPlacesPositionsButNotNormals) {
    auto figure = std::make_unique<CharacterFigure>();
    skeleton.restPose(figure->pose);
    load(figure->parts[kBodySlot].edit(), test::smallMeshFile());
    load(figure->parts[kFirstPropSlot + 3].edit(), test::smallMeshFile());
    figure->placementStep = -2;
    RecordingDevice device;
    drawCharacter(*figure, &device, true);
    const auto draws = device.draws();
    ASSERT_EQ(draws.size(), 2u);
    // Vertex 2 (0, 1, 0) on the spine: (1, 2.5, 0) unplaced; turned half about y and moved
    // to z = 1.5: (-1, 2.5, 1.5). Its normal (1, 0, 0) turns with the spine only: (0, -1, 0).
    EXPECT_TRUE(near(position(draws[0]->vertices[2]), {-1, 2.5f, 1.5f}));
    EXPECT_TRUE(near(normal(draws[0]->vertices[2]), {0, -1, 0}));
    // Normal of vertex 0 (0, 1, 0) on the root stays (0, 1, 0); not turned to face the other way.
    EXPECT_TRUE(near(normal(draws[1]->vertices[0]), {0, 1, 0}));

    device.calls.clear();
    figure->hidden = true;
    drawCharacter(*figure, &device, true);
    EXPECT_TRUE(device.calls.empty());
    figure->hidden = false;
    drawCharacter(*figure, nullptr, true);
}

}  // namespace
}  // namespace kinemor
