// Importing an OBJ file of 120,000 triangles and 60,000 vertices with normals, texture
// coordinates, bone groups and a companion file, beside a generic OBJ parser reading the same
// file as the baseline. The whole conversion (read, import, write the SKN mesh) is measured as
// well, inside this process and as one run of the command-line tool (its CPU, start-up and
// skeleton loading included): that is what a user waits for per file.

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include <tiny_obj_loader.h>

#include "ToolProcess.h"
#include "mesh/Mesh.h"
#include "mesh/ObjImport.h"
#include "mesh/SknExport.h"
#include "skeleton/Skeleton.h"
#include "tools/DemoSkeletons.h"
#include "tools/SkeletonFileWriter.h"

namespace {

using namespace kinemor;

// A torus of 200 x 300 vertices, closed both ways: 60,000 vertices and 120,000 triangles, in
// bands of rows that each belong to one bone.
constexpr int kRings = 300;
constexpr int kSegments = 200;

// Writes the input files once and owns their folder, where the benchmarks also put their SKN
// output. The construction order matters: the skeleton is loaded first because both writers take
// bone names from it, and obj is set before them because they derive their paths from it.
struct BenchData {
    std::filesystem::path folder;
    std::filesystem::path obj;
    Skeleton skeleton;

    BenchData() {
        folder = std::filesystem::temp_directory_path() /
                 ("kinemor-objbench-" + std::to_string(::getpid()));
        std::filesystem::create_directories(folder);
        const auto bones = demoSkeletonBones(kAdult);
        writeTextFile(folder / "skeleton.cmx", joinLines(skeletonFileLines(bones, kAdult)));
        skeleton.loadFile(kAdult, folder / "skeleton.cmx");
        obj = folder / "figure.obj";
        writeObj();
        writeCompanion();
    }
    ~BenchData() {
        std::error_code ec;
        std::filesystem::remove_all(folder, ec);
    }

    // Positions, normals and texture coordinates are written in the same ring-by-ring order, so
    // one index serves for all three in the face lines.
    void writeObj() const {
        std::FILE* f = std::fopen(obj.c_str(), "w");
        const double pi = 3.14159265358979;
        for (int r = 0; r < kRings; ++r) {
            for (int s = 0; s < kSegments; ++s) {
                // Angle a goes around the main circle of radius 3 and b around the tube of radius
                // 1; r = 0, s = 0 gives the point (4, 0, 0).
                const double a = 2 * pi * r / kRings, b = 2 * pi * s / kSegments;
                std::fprintf(f, "v %.5f %.5f %.5f\n", (3 + std::cos(b)) * std::cos(a),
                             (3 + std::cos(b)) * std::sin(a), std::sin(b));
            }
        }
        for (int r = 0; r < kRings; ++r) {
            for (int s = 0; s < kSegments; ++s) {
                const double a = 2 * pi * r / kRings, b = 2 * pi * s / kSegments;
                // The direction from the tube's centre line to the vertex, which already has
                // length 1 and needs no normalizing.
                std::fprintf(f, "vn %.5f %.5f %.5f\n", std::cos(b) * std::cos(a),
                             std::cos(b) * std::sin(a), std::sin(b));
            }
        }
        for (int r = 0; r < kRings; ++r) {
            // Coordinates end at 199/200 = 0.995 and 299/300, never at 1. The triangles that close
            // the torus share the first row's vertices and so jump back to 0.
            for (int s = 0; s < kSegments; ++s)
                std::fprintf(f, "vt %.5f %.5f\n", double(s) / kSegments, double(r) / kRings);
        }
        std::fprintf(f, "usemtl Body\n");
        const int bones = skeleton.boneCount();
        // Starts at a value no bone has, so the first ring always writes a group line.
        int group = -1;
        for (int r = 0; r < kRings; ++r) {
            // Integer division spreads the rings evenly over the bones and stays below the bone
            // count. With 29 bones, ring 10 gives 290 / 300 = 0, ring 11 gives 319 / 300 = 1 and
            // ring 299 gives 28.
            const int g = r * bones / kRings;
            // A group line applies to all faces after it, so one is written only when the bone
            // changes.
            if (g != group) {
                const auto name = skeleton.boneName(g);
                // Printed by length, so the name does not have to end in a null character.
                std::fprintf(f, "g %.*s\n", int(name.size()), name.data());
                group = g;
            }
            for (int s = 0; s < kSegments; ++s) {
                // OBJ indices start at 1. The modulo joins the last segment to the first: for r =
                // 0, s = 199 the corners are a = 200, b = 1, c = 400, d = 201. In the same way,
                // ring 299 connects back to ring 0.
                const int a = r * kSegments + s + 1;
                const int b = r * kSegments + (s + 1) % kSegments + 1;
                const int c = ((r + 1) % kRings) * kSegments + s + 1;
                const int d = ((r + 1) % kRings) * kSegments + (s + 1) % kSegments + 1;
                // Each quad is split along the diagonal a to d, with both triangles wound the same
                // way. 300 * 200 quads give the 120,000 triangles.
                std::fprintf(f, "f %d/%d/%d %d/%d/%d %d/%d/%d\n", a, a, a, b, b, b, d, d, d);
                std::fprintf(f, "f %d/%d/%d %d/%d/%d %d/%d/%d\n", a, a, a, d, d, d, c, c, c);
            }
        }
        std::fclose(f);
    }

    // Writes for each bone its name and then two 4x4 matrices, one row per line, with the
    // translation in the last row.
    void writeCompanion() const {
        std::FILE* f = std::fopen(companionPath(obj).c_str(), "w");
        for (int b = 0; b < skeleton.boneCount(); ++b) {
            const auto name = skeleton.boneName(b);
            std::fprintf(f, "%.*s\n", int(name.size()), name.data());
            // Both matrices hold the same rotation about z by 0.1 * b radians; only the first one
            // also has a translation.
            for (int m = 0; m < 2; ++m) {
                const double c = std::cos(0.1 * b), s = std::sin(0.1 * b);
                std::fprintf(f, "%.6f %.6f %.6f %.6f\n", c, s, 0.0, 0.0);
                std::fprintf(f, "%.6f %.6f %.6f %.6f\n", -s, c, 0.0, 0.0);
                std::fprintf(f, "%.6f %.6f %.6f %.6f\n", 0.0, 0.0, 1.0, 0.0);
                // For bone 10 the first matrix ends in the row -1 0 0 1 and the second in 0 0 0 1.
                std::fprintf(f, "%.6f %.6f %.6f %.6f\n", m == 0 ? -0.1 * b : 0.0, 0.0, 0.0, 1.0);
            }
        }
        std::fclose(f);
    }
};

// Called ahead of each timed loop, so writing the files and loading the skeleton are not measured.
BenchData& data() {
    static BenchData instance;
    return instance;
}

void BM_ImportObj(benchmark::State& state) {
    BenchData& d = data();
    // One mesh is reused, so from the second iteration on the import goes into a mesh that was
    // already filled. BM_ImportObjWriteSkn uses a new mesh each time instead.
    Mesh mesh;
    for (auto _ : state) {
        const Message message = importObj(mesh, d.obj, d.skeleton);
        if (message) {
            // Copied into a std::string because SkipWithError is given a null-terminated string.
            state.SkipWithError(std::string(*message).c_str());
            break;
        }
        benchmark::DoNotOptimize(mesh.positions.data());
    }
    state.counters["triangles"] = mesh.faceCount;
    state.counters["vertices"] = mesh.realVertexCount;
}
BENCHMARK(BM_ImportObj)->Unit(benchmark::kMillisecond);

void BM_ImportObjWriteSkn(benchmark::State& state) {
    BenchData& d = data();
    const std::filesystem::path skn = d.folder / "figure.skn";
    for (auto _ : state) {
        Mesh mesh;
        // The export runs only if the import returned no message, so one check below handles a
        // failure of either step.
        Message message = importObj(mesh, d.obj, d.skeleton);
        if (!message)
            message = exportSkn(mesh, skn);
        if (message) {
            state.SkipWithError(std::string(*message).c_str());
            break;
        }
    }
    std::error_code ec;
    state.counters["skn_MB"] = static_cast<double>(std::filesystem::file_size(skn, ec)) / 1e6;
}
BENCHMARK(BM_ImportObjWriteSkn)->Unit(benchmark::kMillisecond);

// Imports once before the loop, so only the export is timed; each iteration writes the same file
// again.
void BM_WriteSkn(benchmark::State& state) {
    BenchData& d = data();
    const std::filesystem::path skn = d.folder / "written.skn";
    Mesh mesh;
    if (importObj(mesh, d.obj, d.skeleton)) {
        state.SkipWithError("import failed");
        return;
    }
    for (auto _ : state) {
        if (exportSkn(mesh, skn)) {
            state.SkipWithError("write failed");
            break;
        }
    }
}
BENCHMARK(BM_WriteSkn)->Unit(benchmark::kMillisecond);

bool runTool(const std::vector<std::string>& args) {
    return kinemor::bench::runTool(KINEMOR_CLI, args);
}
using kinemor::bench::childCpuSeconds;

// One `import-obj` process per iteration, timed by the CPU it used; the tool finds the demo
// skeletons beside itself.
void BM_ImportObjProcess(benchmark::State& state) {
    BenchData& d = data();
    const std::string skn = (d.folder / "process.skn").string();
    for (auto _ : state) {
        const double before = childCpuSeconds();
        if (!runTool({"import-obj", d.obj.string(), "-o", skn})) {
            state.SkipWithError("import-obj failed");
            break;
        }
        // With manual timing every completed iteration must report its own time. Here that is the
        // growth in child CPU time, not the elapsed time.
        state.SetIterationTime(childCpuSeconds() - before);
    }
}
BENCHMARK(BM_ImportObjProcess)->Unit(benchmark::kMillisecond)->UseManualTime();

void BM_GenericObjParser(benchmark::State& state) {
    BenchData& d = data();
    std::size_t triangles = 0;
    for (auto _ : state) {
        // A new reader for each iteration, so every pass parses the file from the start and pays
        // for its own allocations.
        tinyobj::ObjReader reader;
        tinyobj::ObjReaderConfig config;
        if (!reader.ParseFromFile(d.obj.string(), config)) {
            state.SkipWithError("parse failed");
            break;
        }
        // Reset in each pass so that the counter reports one file's triangles, not the sum over
        // all iterations.
        triangles = 0;
        // The group lines can divide the file into several shapes, so the faces are added up over
        // all of them.
        for (const auto& shape : reader.GetShapes())
            triangles += shape.mesh.num_face_vertices.size();
        benchmark::DoNotOptimize(reader.GetAttrib().vertices.data());
    }
    state.counters["triangles"] = static_cast<double>(triangles);
}
BENCHMARK(BM_GenericObjParser)->Unit(benchmark::kMillisecond);

}  // namespace
