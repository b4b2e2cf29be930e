/*
 * Formats numbers as text independently of the locale and collects output in a fixed buffer before
 * it reaches the C stream. Short appends get space from room, which empties the buffer when
 * needed, and then advance used_. A failed write is remembered rather than reported at once, so
 * callers can chain appends and learn the outcome from flush.
 */
#include "core/TextOutput.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>

namespace kinemor {

namespace {

constexpr std::uint64_t kPowersOfTen[10] = {1,      10,      100,      1000,      10000,
                                            100000, 1000000, 10000000, 100000000, 1000000000};

// Scaled values below this fit an unsigned 64-bit integer with room to round up.
constexpr double kLargestScaled = 9.0e18;

}  // namespace

char* formatFixed(char* out, float value, int precision) {
    precision = std::clamp(precision, 0, 9);
    // The sign bit is also set on negative zero, which therefore prints as -0.00 at precision 2.
    if (std::signbit(value))
        *out++ = '-';
    if (std::isnan(value) || std::isinf(value)) {
        std::memcpy(out, std::isnan(value) ? "nan" : "inf", 3);
        return out + 3;
    }
    const double magnitude = std::fabs(static_cast<double>(value));
    const std::uint64_t unit = kPowersOfTen[precision];
    // 24 bits of the float times at most 30 bits of 10^9: the product is exact.
    const double scaled = magnitude * static_cast<double>(unit);
    if (!(scaled < kLargestScaled)) {
        return std::to_chars(out, out + kMaxFixedChars - 1, magnitude, std::chars_format::fixed,
                             precision)
            .ptr;
    }
    std::uint64_t units = static_cast<std::uint64_t>(scaled);
    // Both the truncation and this difference are exact, so the tie test is too.
    const double rest = scaled - static_cast<double>(units);
    // Ties go to the even unit: at precision 2, 0.125 scales to 12.5 and stays 12, while 0.375
    // scales to 37.5 and becomes 38.
    if (rest > 0.5 || (rest == 0.5 && (units & 1) != 0))
        ++units;
    out = std::to_chars(out, out + 20, units / unit).ptr;
    if (precision > 0) {
        *out++ = '.';
        std::uint64_t fraction = units % unit;
        // Filled from the right so that leading zeros survive: 1.0625 at precision 4 leaves the
        // fraction 625, written as 0625.
        for (int i = precision - 1; i >= 0; --i) {
            out[i] = static_cast<char>('0' + fraction % 10);
            fraction /= 10;
        }
        out += precision;
    }
    return out;
}

TextOutput::TextOutput(std::FILE* file)
    : file_(file), buffer_(new char[kCapacity]), failed_(file == nullptr) {}

void TextOutput::handOver() {
    if (used_ > 0 && !failed_)
        failed_ = std::fwrite(buffer_.get(), 1, used_, file_) != used_;
    // Reset even after a failure, so room can go on handing out space while further output is
    // dropped.
    used_ = 0;
}

// Callers must ask for at most kCapacity bytes and advance used_ themselves once they have
// written.
char* TextOutput::room(std::size_t n) {
    if (kCapacity - used_ < n)
        handOver();
    return buffer_.get() + used_;
}

TextOutput& TextOutput::text(std::string_view s) {
    if (s.size() > kCapacity / 2) {
        // What is already buffered must go out first, or this long text would overtake it.
        handOver();
        if (!failed_)
            failed_ = std::fwrite(s.data(), 1, s.size(), file_) != s.size();
        return *this;
    }
    std::memcpy(room(s.size()), s.data(), s.size());
    used_ += s.size();
    return *this;
}

TextOutput& TextOutput::character(char c) {
    *room(1) = c;
    ++used_;
    return *this;
}

TextOutput& TextOutput::integer(std::int64_t value) {
    char* at = room(24);
    used_ = static_cast<std::size_t>(std::to_chars(at, at + 24, value).ptr - buffer_.get());
    return *this;
}

TextOutput& TextOutput::fixed(float value, int precision, int width) {
    width = std::clamp(width, 0, static_cast<int>(kMaxFixedChars));
    char* at = room(2 * kMaxFixedChars);
    char* end = formatFixed(at, value, precision);
    const auto length = static_cast<int>(end - at);
    if (length < width) {
        const auto pad = static_cast<std::size_t>(width - length);
        // Source and destination can overlap, hence memmove: 1.000000 in width 9 shifts by one
        // place.
        std::memmove(at + pad, at, static_cast<std::size_t>(length));
        std::memset(at, ' ', pad);
        end += pad;
    }
    used_ = static_cast<std::size_t>(end - buffer_.get());
    return *this;
}

bool TextOutput::flush() {
    handOver();
    if (!failed_)
        failed_ = std::fflush(file_) != 0 || std::ferror(file_) != 0;
    return !failed_;
}

}  // namespace kinemor
