#include "core/LineTokenizer.h"

#include <benchmark/benchmark.h>

#include <string>

#include "core/ByteSource.h"

namespace {

// A text shaped like the skill and mesh files: many short lines of numbers.
void BM_LineTokenizerNumbers(benchmark::State& state) {
    std::string text;
    for (int i = 0; i < 20000; ++i)
        text += "  0.123456 -1.500000 " + std::to_string(i) + "\r\n";
    for (auto _ : state) {
        kinemor::MemoryByteSource src(text);
        kinemor::LineTokenizer t;
        int tokens = 0;
        for (int n; (n = t.nextLine(src)) >= 0;)
            tokens += n;
        benchmark::DoNotOptimize(tokens);
    }
    state.SetBytesProcessed(state.iterations() * static_cast<long long>(text.size()));
}
BENCHMARK(BM_LineTokenizerNumbers);

// A file of nothing but line ends: every line is read, found empty and skipped.
void BM_LineTokenizerBlankLines(benchmark::State& state) {
    const std::string text(1 << 20, '\n');
    for (auto _ : state) {
        kinemor::MemoryByteSource src(text);
        kinemor::LineTokenizer t;
        benchmark::DoNotOptimize(t.nextLine(src));
    }
    state.SetBytesProcessed(state.iterations() * static_cast<long long>(text.size()));
}
BENCHMARK(BM_LineTokenizerBlankLines);

}  // namespace
