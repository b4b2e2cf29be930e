/*
 * Times a NameTable when it is walked by index, searched for its last name, and filled and emptied
 * over and over. The walk and the search build their table of numbered names before timing starts,
 * so only reading is measured. The fill reuses a single table, which clear() must empty before the
 * next round.
 */
#include "core/NameTable.h"

#include <benchmark/benchmark.h>

#include <string>

namespace {

kinemor::NameTable makeTable(int n) {
    kinemor::NameTable t;
    for (int i = 0; i < n; ++i)
        t.add("bone_or_pose_name_" + std::to_string(i));
    return t;
}

// Walking the table in order runs through the cursor, one step per name.
void BM_NameTableWalk(benchmark::State& state) {
    const kinemor::NameTable t = makeTable(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        std::size_t total = 0;
        for (int i = 0; i < t.count(); ++i)
            total += t.name(i).size();
        benchmark::DoNotOptimize(total);
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_NameTableWalk)->Arg(1000)->Arg(30000);

void BM_NameTableFindLast(benchmark::State& state) {
    const kinemor::NameTable t = makeTable(static_cast<int>(state.range(0)));
    // Numbering starts at 0, so for 1000 names the last one ends in 999.
    const std::string last = "bone_or_pose_name_" + std::to_string(state.range(0) - 1);
    for (auto _ : state)
        benchmark::DoNotOptimize(t.find(last));
}
BENCHMARK(BM_NameTableFindLast)->Arg(1000)->Arg(30000);

void BM_NameTableFillAndClear(benchmark::State& state) {
    kinemor::NameTable t;
    for (auto _ : state) {
        for (int i = 0; i < 1000; ++i)
            t.add("pose name of medium length");
        t.clear();
    }
    state.SetItemsProcessed(state.iterations() * 1000);
}
BENCHMARK(BM_NameTableFillAndClear);

}  // namespace
