#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace kinemor {

// The steps a one-byte CFP code adds to the current value: 253 ascending 32-bit floats, entry i
// being 0.1 * sign(x) * x^4 with x = (i - 126) / 126, taken to seven decimal places, with 18
// entries that the game's data holds one unit higher in the last place. Codes 0..252 index it.
class CfpDeltaTable {
  public:
    static constexpr int kSize = 253;
    // Entries closer than this to a difference stand for it.
    static constexpr double kTolerance = 0.000001;

    static const std::array<float, kSize>& values();
    static float value(int i) { return values()[static_cast<std::size_t>(i)]; }
};

// Index of a table entry within 0.000001 of d, or -1. The search is the plain binary search over
// the whole table (lo = 0, hi = 252, compare at the middle); several entries near zero lie within
// that distance of each other, so this exact order decides which byte is written.
int findDelta(float d);

// The table findDelta answers from: the differences from just below -0.1 to just above 0.1 in
// 2^20 equal buckets, each holding the entry every difference in it finds, kNoEntry when they
// find none, or kUndecided when an entry's reach ends inside it (then the search decides). The
// build computes it (computeDeltaAnswers) into a constant array, so that no process spends its
// start filling a megabyte: one conversion of a small file reads only the pages it reaches, from
// the executable.
struct DeltaAnswers {
    static constexpr int kBuckets = 1 << 20;
    // The buckets cover -kRange..kRange.
    static constexpr double kRange = 0.1 + 0.00001;
    static constexpr double kBucketsPerUnit = kBuckets / (2 * kRange);
    static constexpr std::uint8_t kNoEntry = CfpDeltaTable::kSize;
    static constexpr std::uint8_t kUndecided = CfpDeltaTable::kSize + 1;
    // The answer held for bucket 0 <= bucket < kBuckets.
    static std::uint8_t at(int bucket);
    // The bucket of a difference inside the range.
    static int bucketOf(double d);
};

// The answers, one byte per bucket, as the build computed them.
extern const std::uint8_t kDeltaAnswerData[DeltaAnswers::kBuckets];

// Computes the answers into out (DeltaAnswers::kBuckets bytes), as the build does.
void computeDeltaAnswers(std::uint8_t* out);

// findDelta with the answer tables fetched once, so that a loop over many differences looks each
// up without a call.
class DeltaFinder {
  public:
    DeltaFinder();
    int find(float d) const {
        if (!(d > -DeltaAnswers::kRange && d < DeltaAnswers::kRange))
            return -1;  // beyond the table, or not a number: no entry is that close
        int bucket = static_cast<int>((static_cast<double>(d) + DeltaAnswers::kRange) *
                                      DeltaAnswers::kBucketsPerUnit);
        bucket = bucket < 0                         ? 0
                 : bucket >= DeltaAnswers::kBuckets ? DeltaAnswers::kBuckets - 1
                                                    : bucket;
        const std::uint8_t answer = this->answer(bucket);
        if (answer < DeltaAnswers::kNoEntry)
            return answer;
        if (answer == DeltaAnswers::kNoEntry)
            return -1;
        return search(d);
    }

    // The answer of bucket 0 <= bucket < DeltaAnswers::kBuckets.
    std::uint8_t answer(int bucket) const { return answers_[bucket]; }

  private:
    static int search(float d);
    const std::uint8_t* answers_;
};

// The same search, probe by probe. findDelta gives the same answer faster.
int findDeltaBySearch(float d);

}  // namespace kinemor
