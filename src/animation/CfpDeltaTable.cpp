#include "animation/CfpDeltaTable.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

namespace kinemor {

namespace {

constexpr double roundToSevenDecimals(double v) {
    const double scaled = v * 1e7;
    const double rounded = scaled < 0
                               ? -static_cast<double>(static_cast<std::int64_t>(-scaled + 0.5))
                               : static_cast<double>(static_cast<std::int64_t>(scaled + 0.5));
    return rounded / 1e7;
}

struct Exact {
    int index;
    float value;
};

// Entries where the game's table does not follow the rounding of the formula.
constexpr Exact kExactEntries[] = {
    {3, -0.0908109f},  {6, -0.0822703f},  {23, -0.0446546f}, {48, -0.0146857f}, {187, 0.0054934f},
    {191, 0.0070823f}, {192, 0.0075283f}, {201, 0.0125535f}, {218, 0.028423f},  {224, 0.0365951f},
    {227, 0.0412861f}, {230, 0.0464143f}, {233, 0.052006f},  {235, 0.0560047f}, {240, 0.0670097f},
    {243, 0.0743467f}, {246, 0.0822703f}, {251, 0.0968631f},
};

constexpr std::array<float, CfpDeltaTable::kSize> buildTable() {
    std::array<float, CfpDeltaTable::kSize> table{};
    for (int i = 0; i < CfpDeltaTable::kSize; ++i) {
        const double x = (i - 126) / 126.0;
        const double x4 = x * x * x * x;
        const double v = x < 0 ? -0.1 * x4 : 0.1 * x4;
        table[static_cast<std::size_t>(i)] = static_cast<float>(roundToSevenDecimals(v));
    }
    for (const Exact& e : kExactEntries)
        table[static_cast<std::size_t>(e.index)] = e.value;
    return table;
}

constexpr std::array<float, CfpDeltaTable::kSize> kTable = buildTable();

}  // namespace

const std::array<float, CfpDeltaTable::kSize>& CfpDeltaTable::values() {
    return kTable;
}

int findDeltaBySearch(float d) {
    int lo = 0;
    int hi = CfpDeltaTable::kSize - 1;
    while (lo <= hi) {
        const int mid = (lo + hi) / 2;
        const float t = kTable[static_cast<std::size_t>(mid)];
        if (std::fabs(d - t) < CfpDeltaTable::kTolerance)
            return mid;
        if (d < t) {
            hi = mid - 1;
        } else {
            lo = mid + 1;
        }
    }
    return -1;
}

namespace {

// The search's answer is fixed whenever at most one entry lies within the tolerance of d: if one
// does, every other probe is more than the tolerance away on the correct side and steers the
// search towards it; if none does, the search fails. Along the line of differences the answer can
// therefore only change where an entry comes into or goes out of reach (t minus or plus the
// tolerance). A fine bucket that holds no such point has one answer for every d in it, found once
// by the search; the few buckets holding one are left to the search itself.
constexpr double kRange = DeltaAnswers::kRange;
constexpr double kFineWidth = 2 * kRange / DeltaAnswers::kBuckets;
constexpr double kFinePerUnit = DeltaAnswers::kBucketsPerUnit;
// Room around a bucket for where a point really lies: far more than the rounding of d's bucket
// position and of the float difference d - t near the tolerance (about 1e-13).
constexpr double kSlack = 1e-11;

double bucketLow(int b) {
    return -kRange + b * kFineWidth;
}

bool bucketHolds(int b, double point) {
    const double low = bucketLow(b);
    const double high = low + kFineWidth;
    return point >= low - kSlack && point <= high + kSlack;
}

struct Stretch {
    int first;  // first bucket
    std::uint8_t answer;
};

// The buckets as stretches of one answer each, in order: the buckets that hold a point are
// marked undecided, and each stretch between them gets the search's answer at its first bucket's
// middle (every difference in it has that answer).
std::vector<Stretch> answerStretches() {
    std::vector<double> points;
    for (const float t : kTable) {
        points.push_back(static_cast<double>(t) - CfpDeltaTable::kTolerance);
        points.push_back(static_cast<double>(t) + CfpDeltaTable::kTolerance);
    }
    std::sort(points.begin(), points.end());
    constexpr int kLast = DeltaAnswers::kBuckets - 1;
    std::vector<Stretch> stretches;
    int decidedFrom = 0;  // first bucket not yet in a stretch
    const auto addDecided = [&](int end) {
        if (decidedFrom >= end)
            return;
        const int found =
            findDeltaBySearch(static_cast<float>(bucketLow(decidedFrom) + kFineWidth / 2));
        stretches.push_back(
            {decidedFrom, found < 0 ? DeltaAnswers::kNoEntry : static_cast<std::uint8_t>(found)});
    };
    for (const double point : points) {
        // Bucket edges grow with the bucket number, so the buckets holding a point are one
        // stretch around the one its position names.
        const int guess = std::clamp(static_cast<int>((point + kRange) * kFinePerUnit), 0, kLast);
        // The slack is far wider than the rounding of the guess, so the guess always holds it.
        if (!bucketHolds(guess, point))
            continue;
        int first = guess;
        while (first > 0 && bucketHolds(first - 1, point))
            --first;
        int last = guess;
        while (last < kLast && bucketHolds(last + 1, point))
            ++last;
        first = std::max(first, decidedFrom);
        if (last < first)
            continue;
        addDecided(first);
        if (stretches.empty() || stretches.back().answer != DeltaAnswers::kUndecided ||
            decidedFrom != first)
            stretches.push_back({first, DeltaAnswers::kUndecided});
        decidedFrom = last + 1;
    }
    addDecided(DeltaAnswers::kBuckets);
    return stretches;
}

}  // namespace

void computeDeltaAnswers(std::uint8_t* out) {
    const std::vector<Stretch> stretches = answerStretches();
    for (std::size_t s = 0; s < stretches.size(); ++s) {
        const int to = s + 1 < stretches.size() ? stretches[s + 1].first : DeltaAnswers::kBuckets;
        std::fill(out + stretches[s].first, out + to, stretches[s].answer);
    }
}

int DeltaFinder::search(float d) {
    return findDeltaBySearch(d);
}

}  // namespace kinemor
