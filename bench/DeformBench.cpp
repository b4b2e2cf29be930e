#include <benchmark/benchmark.h>

#include <array>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "mesh/Mesh.h"
#include "mesh/SkinDeformer.h"
#include "skeleton/Skeleton.h"

namespace kinemor {
namespace {

// An adult skeleton file of 29 bones, each the child of the one before, so every bone walks the
// longest ancestor chain a skeleton can have.
std::filesystem::path writeChainSkeleton() {
    const auto file = std::filesystem::temp_directory_path() / "kinemor-deform-bench.cmx";
    std::ofstream out(file, std::ios::binary);
    out << "version 300\nskeleton\n1\nadult\n29\n";
    for (int i = 0; i < 29; ++i) {
        out << "bone" << i << "\n"
            << (i == 0 ? std::string("none") : "bone" + std::to_string(i - 1)) << "\n0\n";
        if (i == 1)
            out << "x\nx\nx\n";
        out << "| 0 0.2 0 |\n| 0 0 0 1 |\n1\n1\n1\n0\n0\n";
    }
    return file;
}

// A mesh of 4,000 real and 1,000 blend vertices spread over the skeleton's bones in runs, every
// blend vertex mixed into a real vertex.
void buildMesh(Mesh& mesh, const Skeleton& skeleton, int seed) {
    constexpr int kReal = 4000;
    constexpr int kBlend = 1000;
    mesh.skeleton = &skeleton;
    mesh.reserveFaces(kReal / 2);
    mesh.reserveRealVertices(kReal);
    mesh.reserveBlends(kBlend);
    const int bones = skeleton.boneCount();
    mesh.bindingCount = bones;
    for (int i = 0; i < bones; ++i) {
        BoneBinding& b = mesh.bindings[static_cast<std::size_t>(i)];
        b.skeletonBone = i;
        b.firstVertex = 0;
        b.vertexCount = kReal / bones + (i < kReal % bones ? 1 : 0);
        b.firstBlend = 0;
        b.blendCount = kBlend / bones + (i < kBlend % bones ? 1 : 0);
    }
    for (int i = 0; i < kReal + kBlend; ++i) {
        const float t = static_cast<float>(i + seed);
        mesh.positions[static_cast<std::size_t>(i)] = {std::sin(t), std::cos(t), 0.01f * t};
        mesh.normals[static_cast<std::size_t>(i)] = {0.0f, 1.0f, 0.0f};
    }
    for (int k = 0; k < kBlend; ++k) {
        mesh.blends[static_cast<std::size_t>(k)] = {(k * 7) % kReal, 0.5f};
    }
    for (int f = 0; f < kReal / 2; ++f) {
        mesh.faces[static_cast<std::size_t>(f)] = {{static_cast<std::uint16_t>(f),
                                                    static_cast<std::uint16_t>(f + 1),
                                                    static_cast<std::uint16_t>(f + 2)}};
    }
    mesh.invalidateBindingMap();
    mesh.loaded = true;
}

// Sixteen meshes (both characters' eight slots) and a turned pose, as every frame deforms them.
struct Scene {
    Skeleton skeleton;
    std::unique_ptr<std::array<Mesh, 16>> meshes = std::make_unique<std::array<Mesh, 16>>();
    Pose pose;
    Matrix4x4 placement;
    bool ready = false;

    Scene() {
        const auto file = writeChainSkeleton();
        const Message message = skeleton.loadFile(kAdult, file);
        std::filesystem::remove(file);
        if (message || skeleton.boneCount() != 29)
            return;
        for (int i = 0; i < 16; ++i)
            buildMesh((*meshes)[static_cast<std::size_t>(i)], skeleton, i);
        skeleton.restPose(pose);
        for (auto& q : pose.joints)
            q = {0.9238795f, 0.3826834f, 0.0f, 0.0f};
        translate(placement, 0.0f, 0.0f, -1.5f);
        // One deformation leaves every binding's matrices and the vertex-to-binding map in
        // place for the reference loop.
        for (Mesh& mesh : *meshes)
            deform(mesh, &pose, &placement, true);
        ready = true;
    }
};

Scene& scene() {
    static Scene instance;
    return instance;
}

void BM_DeformSixteenMeshes(benchmark::State& state) {
    Scene& s = scene();
    if (!s.ready) {
        state.SkipWithError("skeleton did not load");
        return;
    }
    for (auto _ : state) {
        for (Mesh& mesh : *s.meshes)
            deform(mesh, &s.pose, &s.placement, true);
        benchmark::DoNotOptimize((*s.meshes)[15].renderVertices.data());
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_DeformSixteenMeshes)->Unit(benchmark::kMillisecond);

// The yardstick: the two matrix products of every vertex (position by its bone's transform,
// normal by its bone's rotation) as a plain scalar loop over the same meshes, with the matrices
// already computed. The deformer also computes the bone matrices and mixes the blend vertices.
void referenceProducts(Mesh& mesh) {
    const auto count = static_cast<std::size_t>(mesh.vertexCount());
    const std::int32_t* map = mesh.vertexBinding.data();
    const Vector3* positions = mesh.positions.data();
    const Vector3* normals = mesh.normals.data();
    RenderVertex* out = mesh.renderVertices.data();
    for (std::size_t i = 0; i < count; ++i) {
        const BoneBinding& b = mesh.bindings[static_cast<std::size_t>(map[i])];
        const float* t = b.transform.m.data();
        const float* r = b.rotation.m.data();
        const Vector3& p = positions[i];
        const Vector3& n = normals[i];
        RenderVertex& v = out[i];
        v.x = p.x * t[0] + p.y * t[4] + p.z * t[8] + t[12];
        v.y = p.x * t[1] + p.y * t[5] + p.z * t[9] + t[13];
        v.z = p.x * t[2] + p.y * t[6] + p.z * t[10] + t[14];
        v.nx = n.x * r[0] + n.y * r[4] + n.z * r[8];
        v.ny = n.x * r[1] + n.y * r[5] + n.z * r[9];
        v.nz = n.x * r[2] + n.y * r[6] + n.z * r[10];
    }
}

void BM_ReferenceLoopSixteenMeshes(benchmark::State& state) {
    Scene& s = scene();
    if (!s.ready) {
        state.SkipWithError("skeleton did not load");
        return;
    }
    for (auto _ : state) {
        for (Mesh& mesh : *s.meshes)
            referenceProducts(mesh);
        benchmark::DoNotOptimize((*s.meshes)[15].renderVertices.data());
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_ReferenceLoopSixteenMeshes)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace kinemor
