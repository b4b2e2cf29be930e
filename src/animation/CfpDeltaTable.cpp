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
// search towards it; if none does, the search fails. Only where two or more entries match (close
// to zero, where entries crowd) does the order of probes decide. So d is first placed in one of
// 65,536 equal buckets, whose precomputed window names every entry that could match a
// value inside it; the window is scanned, and only with two matches is the search run.
constexpr int kBuckets = 65536;
constexpr double kRange = 0.1 + 0.00001;
constexpr double kMargin = 0.000004;
constexpr double kBucketWidth = 2 * kRange / kBuckets;
// Buckets are found by multiplying: where the product and the quotient differ (d within a few
// units of the last place of a bucket's edge), the margin still covers every entry near d.
constexpr double kBucketsPerUnit = kBuckets / (2 * kRange);

struct Window {
    std::uint8_t first;
    std::uint8_t last;  // first > last: empty
};

std::array<Window, kBuckets> buildWindows() {
    std::array<Window, kBuckets> windows{};
    int first = 0;
    for (int b = 0; b < kBuckets; ++b) {
        const double low = -kRange + b * kBucketWidth - kMargin;
        const double high = -kRange + (b + 1) * kBucketWidth + kMargin;
        while (first < CfpDeltaTable::kSize && kTable[static_cast<std::size_t>(first)] < low)
            ++first;
        int last = first - 1;
        while (last + 1 < CfpDeltaTable::kSize &&
               kTable[static_cast<std::size_t>(last + 1)] <= high)
            ++last;
        windows[static_cast<std::size_t>(b)] = {static_cast<std::uint8_t>(first),
                                                static_cast<std::uint8_t>(std::max(last, 0))};
        if (last < first)
            windows[static_cast<std::size_t>(b)] = {1, 0};
    }
    return windows;
}

const std::array<Window, kBuckets>& windows() {
    static const std::array<Window, kBuckets> w = buildWindows();
    return w;
}

// A finer level in front of the windows answers most values at once. Along the line of
// differences the answer can only change where an entry comes into or goes out of reach (t minus
// or plus the tolerance): the probes that do not match compare d with entries that stay out of
// reach, each on the same side. A fine bucket that holds no such point therefore has one answer
// for every d in it, found once by the search; buckets holding one are left to the windows.
constexpr int kFineBuckets = 1 << 20;
constexpr double kFineWidth = 2 * kRange / kFineBuckets;
constexpr double kFinePerUnit = kFineBuckets / (2 * kRange);
constexpr std::uint8_t kNoEntry = CfpDeltaTable::kSize;
constexpr std::uint8_t kUndecided = CfpDeltaTable::kSize + 1;
// Room around a bucket for where a point really lies: far more than the rounding of d's bucket
// position and of the float difference d - t near the tolerance (about 1e-13).
constexpr double kSlack = 1e-11;

std::vector<std::uint8_t> buildAnswers() {
    std::vector<double> points;
    for (const float t : kTable) {
        points.push_back(static_cast<double>(t) - CfpDeltaTable::kTolerance);
        points.push_back(static_cast<double>(t) + CfpDeltaTable::kTolerance);
    }
    std::sort(points.begin(), points.end());
    std::vector<std::uint8_t> answers(kFineBuckets);
    std::size_t next = 0;  // the first point not below the current bucket
    std::size_t answeredAt = points.size() + 1;
    std::uint8_t answer = kUndecided;
    for (int b = 0; b < kFineBuckets; ++b) {
        const double low = -kRange + b * kFineWidth;
        const double high = low + kFineWidth;
        while (next < points.size() && points[next] < low - kSlack)
            ++next;
        if (next < points.size() && points[next] <= high + kSlack) {
            answers[static_cast<std::size_t>(b)] = kUndecided;
            continue;
        }
        // Between the same two points the answer is the same: search once per stretch.
        if (answeredAt != next) {
            const int found = findDeltaBySearch(static_cast<float>(low + kFineWidth / 2));
            answer = found < 0 ? kNoEntry : static_cast<std::uint8_t>(found);
            answeredAt = next;
        }
        answers[static_cast<std::size_t>(b)] = answer;
    }
    return answers;
}

const std::vector<std::uint8_t>& answers() {
    static const std::vector<std::uint8_t> a = buildAnswers();
    return a;
}

}  // namespace

int findDelta(float d) {
    if (!(d > -kRange && d < kRange))
        return -1;  // beyond the table, or not a number: no entry is that close
    const double position = static_cast<double>(d) + kRange;
    const int fine = std::clamp(static_cast<int>(position * kFinePerUnit), 0, kFineBuckets - 1);
    const std::uint8_t answer = answers()[static_cast<std::size_t>(fine)];
    if (answer < kNoEntry)
        return answer;
    if (answer == kNoEntry)
        return -1;
    const int b = std::clamp(static_cast<int>(position * kBucketsPerUnit), 0, kBuckets - 1);
    const Window w = windows()[static_cast<std::size_t>(b)];
    int found = -1;
    for (int i = w.first; i <= w.last; ++i) {
        const float t = kTable[static_cast<std::size_t>(i)];
        if (std::fabs(d - t) < CfpDeltaTable::kTolerance) {
            if (found >= 0)
                return findDeltaBySearch(d);
            found = i;
        }
    }
    return found;
}

}  // namespace kinemor
