#include "animation/CfpDeltaTable.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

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

}  // namespace

int findDelta(float d) {
    if (!(d > -kRange && d < kRange))
        return -1;  // beyond the table, or not a number: no entry is that close
    const int b = std::clamp(static_cast<int>((d + kRange) / kBucketWidth), 0, kBuckets - 1);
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
