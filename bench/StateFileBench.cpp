/*
 * Times Scene::ReadStateFile on a generated state file of three trees. The text is built and
 * written once, to a temporary folder with a random name, before timing starts. Each iteration
 * then reads that file again into the same scene, so later rounds replace a scene that is already
 * filled.
 */
#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <optional>
#include <random>
#include <string>

#include "platform/Prompts.h"
#include "platform/SilentPrompts.h"
#include "scene/Scene.h"

namespace kinemor {
namespace {

// Half the records a long chain of siblings in the first tree, half a deep chain of loops in the
// second: both made every record's parent lookup walk the tree while ids were searched for.
std::string stateFileText(int records) {
    const int siblings = records / 2;
    const int depth = records - siblings;
    std::string text = "KinemorKMS 1\n|Start\nN 0 0 0 1 0 0\n";
    const int last = siblings + 1;
    // Ids run downwards so that the id a record names is already written: with 10 records they go
    // from 6 to 2, where 6 names 0 and 5 names 6.
    for (int id = last; id >= 2; --id)
        text += "N 5 1 " + std::to_string(id == last ? 0 : id + 1) + " " + std::to_string(id) +
                " 0 0\n";
    text += "|End\n|Start\nN 0 0 0 1 0 0\n";
    // Each record names the id before it. With 10 records the loop writes ids 2 to 5 and the line
    // after it id 6, five in all.
    for (int id = 2; id <= depth; ++id)
        text += "N 1 " + std::to_string(id - 1) + " 0 " + std::to_string(id) + " 0 1\n";
    text += "N 5 " + std::to_string(depth) + " 0 " + std::to_string(depth + 1) + " 0 0\n";
    text +=
        "|End\n|Start\nN 0 0 0 1 0 0\n|End\nSelected 0\n"
        "f 0 1 0 1 0\nf - end\nf 1 0 1 1 0\nf - end\n";
    return text;
}

void BM_ReadStateFile(benchmark::State& state) {
    const auto folder = std::filesystem::temp_directory_path() /
                        ("kinemor-statefile-bench-" + std::to_string(std::random_device{}()));
    std::filesystem::create_directories(folder);
    const auto path = folder / "s.kms";
    const std::string text = stateFileText(static_cast<int>(state.range(0)));
    if (std::FILE* f = std::fopen(path.string().c_str(), "wb")) {
        std::fwrite(text.data(), 1, text.size(), f);
        std::fclose(f);
    }
    Scene scene;
    SilentPrompts prompts;
    for (auto _ : state) {
        scene.ReadStateFile(path, prompts);
        benchmark::DoNotOptimize(scene.sequencer.nextId());
    }
    if (prompts.messages != 0)
        state.SkipWithError("the state file was refused");
    // The three N 0 records that open the trees are not counted.
    state.SetItemsProcessed(state.iterations() * state.range(0));
    std::filesystem::remove_all(folder);
}
BENCHMARK(BM_ReadStateFile)->Arg(10'000)->Arg(100'000)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace kinemor
