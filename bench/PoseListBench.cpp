#include <benchmark/benchmark.h>

#include "core/PoseList.h"

namespace kinemor {
namespace {

// Playback walks a skill frame by frame; the cached block keeps each step free of a chain walk.
void BM_PoseListSequentialGet(benchmark::State& state) {
    PoseList list;
    list.grow(static_cast<int>(state.range(0)));
    for (int i = 0; i < list.size(); ++i)
        list.get(i)->time = i;
    for (auto _ : state) {
        std::int64_t sum = 0;
        for (int i = 0; i < list.size(); ++i)
            sum += list.get(i)->time;
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_PoseListSequentialGet)->Arg(1000)->Arg(10000);

// Building a skill's frames: blocks come back from the pool after the first round.
void BM_PoseListAppendAndClear(benchmark::State& state) {
    PoseList list;
    for (auto _ : state) {
        for (int i = 0; i < state.range(0); ++i)
            list.append().time = i;
        list.clear();
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_PoseListAppendAndClear)->Arg(1000);

}  // namespace
}  // namespace kinemor
