// Speed of the CFP codec on a large skill: decoding a stream of more than 10 MB into a per-frame
// animation, and encoding that animation again. CopyDecodedFloats is the reference of the same
// run: a plain copy of every float the stream decodes to; decode into an animation should cost at
// most four times it, encoding at most twelve times.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <numeric>
#include <random>
#include <vector>

#include "animation/CfpCodec.h"
#include "animation/CfpDeltaTable.h"
#include "animation/KeyframeAnimation.h"
#include "animation/SkillReader.h"
#include "animation/SkillWriter.h"

namespace kinemor {
namespace {

// Times the stages of the codec separately over one synthetic stream: locating the channels,
// decoding to plain floats, decoding into an animation, encoding that animation and writing it to
// disk. The stream is built once, on the first call to skill(), and the benchmarks then share it
// read-only. A benchmark that needs an animation has to call prepare() before decodeCfp(), because
// prepare() sets the frame counts and part lists that describe the stream.
constexpr int kFrames = 90000;

// The part lists and the encoded bytes belong together: the channel count derived from the lists
// sizes the buffers of the benchmarks that decode to plain floats or locate channels.
struct Skill {
    std::vector<int> translated{0, 1};
    std::vector<int> rotated;
    std::vector<std::uint8_t> bytes;
    int channels = 0;

    Skill() {
        rotated.resize(kJointCount);
        std::iota(rotated.begin(), rotated.end(), 0);
        // Three floats per translated part and four per rotated part, so the two translated parts
        // give 6 channels and the rotated ones 4 * kJointCount.
        channels = 3 * static_cast<int>(translated.size()) + 4 * static_cast<int>(rotated.size());
        // Motion data as skills hold it: mostly small steps, now and then a hold or a jump.
        std::mt19937 random(7);
        // The fixed seed above gives the same stream on every run with the same standard library;
        // how a distribution maps the generator's output is up to that library, so sizes may
        // differ elsewhere.
        std::uniform_int_distribution<int> step(60, 192);
        std::uniform_int_distribution<int> event(0, 999);
        std::vector<float> values;
        values.reserve(static_cast<std::size_t>(channels) * kFrames);
        // Values are laid out channel by channel, all frames of one channel before the next, and
        // each channel starts again from 0.
        for (int c = 0; c < channels; ++c) {
            float v = 0.0f;
            for (int f = 0; f < kFrames; ++f) {
                // Of 1000 equally likely events, 0 to 4 jump to a fixed value (e = 0 gives -0.5, e
                // = 4 gives 0.98), 5 to 39 hold the last value, and 40 to 999 take a step from the
                // delta table. That is 0.5%, 3.5% and 96%.
                const int e = event(random);
                if (e < 5) {
                    v = static_cast<float>(e) * 0.37f - 0.5f;
                } else if (e >= 40) {
                    v += CfpDeltaTable::value(step(random));
                }
                // Holds are pushed too, so every channel contributes exactly kFrames values.
                values.push_back(v);
            }
        }
        CfpCodec::encode(values, kFrames, bytes);
    }

    // Resets the animation first and then gives it the stream's shape, so a used animation can be
    // prepared again for the next decode.
    void prepare(KeyframeAnimation& animation) const {
        animation.reset(0);
        animation.setMode(AnimationMode::PerFrame);
        animation.setForwardFrames(kFrames);
        animation.setTotalFrames(kFrames);
        animation.setTranslatedParts(translated);
        animation.setRotatedParts(rotated);
    }
};

// Benchmarks call this before their timed loop, which keeps the generation and first encoding out
// of the measured time.
const Skill& skill() {
    static const Skill s;
    return s;
}

void CopyDecodedFloats(benchmark::State& state) {
    const Skill& s = skill();
    std::vector<float> decoded(static_cast<std::size_t>(s.channels) * kFrames);
    // An error set before the loop keeps the loop from running, so no return is needed here.
    if (!CfpCodec::decode(s.bytes, decoded))
        state.SkipWithError("decode failed");
    std::vector<float> copy(decoded.size());
    const std::size_t bytes = decoded.size() * sizeof(float);
    for (auto _ : state) {
        std::memcpy(copy.data(), decoded.data(), bytes);
        // Together with the memory clobber this keeps the compiler from dropping a copy whose
        // result is never read.
        benchmark::DoNotOptimize(copy.data());
        benchmark::ClobberMemory();
    }
    // The rate here counts decoded floats, while the decoding benchmarks count encoded bytes.
    // Compare the times, not the bytes per second.
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                            static_cast<std::int64_t>(bytes));
    state.counters["floats_MB"] = static_cast<double>(bytes) / 1e6;
}
BENCHMARK(CopyDecodedFloats)->Unit(benchmark::kMillisecond);

void DecodeIntoAnimation(benchmark::State& state) {
    const Skill& s = skill();
    KeyframeAnimation animation;
    for (auto _ : state) {
        // Preparing is inside the timed loop, so the cost of resetting the animation counts as
        // part of each decode.
        s.prepare(animation);
        // A true result means failure here, the opposite of CfpCodec::decode.
        if (decodeCfp(animation, s.bytes))
            state.SkipWithError("decode failed");
        benchmark::DoNotOptimize(animation.poses().get(kFrames - 1));
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                            static_cast<std::int64_t>(s.bytes.size()));
    state.counters["input_MB"] = static_cast<double>(s.bytes.size()) / 1e6;
}
BENCHMARK(DecodeIntoAnimation)->Unit(benchmark::kMillisecond);

// The output buffer is allocated once and reused, so the gap to DecodeIntoAnimation shows what
// filling the animation costs on top of the bare decode.
void DecodeStreamOnly(benchmark::State& state) {
    const Skill& s = skill();
    std::vector<float> out(static_cast<std::size_t>(s.channels) * kFrames);
    for (auto _ : state) {
        if (!CfpCodec::decode(s.bytes, out))
            state.SkipWithError("decode failed");
        benchmark::DoNotOptimize(out.data());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                            static_cast<std::int64_t>(s.bytes.size()));
}
BENCHMARK(DecodeStreamOnly)->Unit(benchmark::kMillisecond);

// The validating scan that finds where every channel starts, which decoding into an animation
// runs before any frame is allocated.
void LocateChannels(benchmark::State& state) {
    const Skill& s = skill();
    // One cursor per channel, matching the channel count the stream was encoded with.
    std::vector<CfpCodec::Cursor> starts(static_cast<std::size_t>(s.channels));
    for (auto _ : state) {
        if (!CfpCodec::locateChannels(s.bytes, kFrames, starts))
            state.SkipWithError("locate failed");
        benchmark::DoNotOptimize(starts.data());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                            static_cast<std::int64_t>(s.bytes.size()));
}
BENCHMARK(LocateChannels)->Unit(benchmark::kMillisecond);

void EncodeAnimation(benchmark::State& state) {
    const Skill& s = skill();
    KeyframeAnimation animation;
    s.prepare(animation);
    decodeCfp(animation, s.bytes);
    std::size_t written = 0;
    for (auto _ : state) {
        // The result vector is created and freed in each iteration, so its allocation is part of
        // the encoding time.
        const std::vector<std::uint8_t> out =
            encodeCfp(animation, animation.translatedParts(), animation.rotatedParts());
        written = out.size();
        benchmark::DoNotOptimize(out.data());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                            static_cast<std::int64_t>(written));
    state.counters["output_MB"] = static_cast<double>(written) / 1e6;
}
BENCHMARK(EncodeAnimation)->Unit(benchmark::kMillisecond);

void WriteCfpFile(benchmark::State& state) {
    const Skill& s = skill();
    KeyframeAnimation animation;
    s.prepare(animation);
    decodeCfp(animation, s.bytes);
    const auto path = std::filesystem::temp_directory_path() / "kinemor-cfp-bench.cfp";
    for (auto _ : state) {
        if (writeCfp(animation, path))
            state.SkipWithError("write failed");
    }
    std::error_code ec;
    // The size has to be read before the file is removed; every iteration writes to the same path,
    // so one file is left to measure.
    const auto size = std::filesystem::file_size(path, ec);
    std::filesystem::remove(path, ec);
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                            static_cast<std::int64_t>(size));
}
BENCHMARK(WriteCfpFile)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace kinemor
