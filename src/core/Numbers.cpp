#include "core/Numbers.h"

#include <cerrno>
#include <cfloat>
#include <climits>
#include <cmath>
#include <cstdlib>

#if defined(__GLIBC__)
#include <locale.h>
#endif

namespace kinemor {

namespace {

// Files always use '.' as decimal point, whatever locale the user interface has switched to.
double toDouble(const char* text) {
#if defined(__GLIBC__)
    static const locale_t cLocale = newlocale(LC_ALL_MASK, "C", locale_t{});
    if (cLocale)
        return strtod_l(text, nullptr, cLocale);
#endif
    return std::strtod(text, nullptr);
}

}  // namespace

int parseInt(const char* text) {
    if (!text)
        return 0;
    const int savedErrno = errno;
    const long long value = std::strtoll(text, nullptr, 10);
    errno = savedErrno;
    if (value > INT_MAX)
        return INT_MAX;
    if (value < INT_MIN)
        return INT_MIN;
    return static_cast<int>(value);
}

float parseFloat(const char* text) {
    if (!text)
        return 0.0f;
    const int savedErrno = errno;
    const double value = toDouble(text);
    errno = savedErrno;
    if (std::isnan(value))
        return std::signbit(value) ? -NAN : NAN;
    // Rounding to float reaches infinity only from halfway between FLT_MAX and 2^128 on; below
    // that a value just past FLT_MAX (such as "3.4028235e38", FLT_MAX printed with %g) rounds
    // to FLT_MAX.
    constexpr double kRoundsToInfinity = 0x1.ffffffp+127;
    if (value >= kRoundsToInfinity)
        return INFINITY;
    if (value <= -kRoundsToInfinity)
        return -INFINITY;
    if (value > FLT_MAX)
        return FLT_MAX;
    if (value < -FLT_MAX)
        return -FLT_MAX;
    return static_cast<float>(value);
}

}  // namespace kinemor
