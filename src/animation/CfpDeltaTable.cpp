#include "animation/CfpDeltaTable.h"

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

int findDelta(float d) {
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

}  // namespace kinemor
