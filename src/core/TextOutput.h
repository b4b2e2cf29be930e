#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string_view>

namespace kinemor {

// The most characters formatFixed() writes.
constexpr std::size_t kMaxFixedChars = 64;

// Writes what printf("%.*f", precision, value) writes for a float and a precision of 0..9, and
// returns the end. The digits are exact and rounded half to even, like printf's: a float times
// a power of ten up to 10^9 is exact in double, so the rounding sees the true decimal value.
// Negative values keep their sign even when they round to zero ("-0.00000"); not-a-number and
// infinities are "nan", "-nan", "inf", "-inf". `out` must hold kMaxFixedChars characters.
char* formatFixed(char* out, float value, int precision);

// Text for one stream, gathered in a buffer and handed over in large pieces. Numbers are
// formatted here instead of by printf, whose format parsing cost most of the time of writing a
// large mesh; the bytes are printf's own. The first failed write is remembered: every later
// write is dropped and flush() reports it.
class TextOutput {
  public:
    // A null stream counts as a failed one.
    explicit TextOutput(std::FILE* file);
    TextOutput(const TextOutput&) = delete;
    TextOutput& operator=(const TextOutput&) = delete;
    // Text not handed over by flush() is dropped: the stream may be closed by now.
    ~TextOutput() = default;

    TextOutput& text(std::string_view s);
    // The text up to its first NUL character, as printf's "%s" writes it.
    TextOutput& cText(std::string_view s) { return text(s.substr(0, s.find('\0'))); }
    TextOutput& character(char c);
    // printf's "%d" / "%lld".
    TextOutput& integer(std::int64_t value);
    // printf's "%*.*f" for a precision of 0..9: right-aligned in `width` characters.
    TextOutput& fixed(float value, int precision, int width = 0);

    // Hands everything gathered to the stream and flushes it; false when this or an earlier
    // write failed.
    bool flush();
    bool ok() const { return !failed_; }

  private:
    static constexpr std::size_t kCapacity = 1 << 16;

    // Room for n more characters (n at most kCapacity), handing the buffer over when needed.
    char* room(std::size_t n);
    void handOver();

    std::FILE* file_;
    std::unique_ptr<char[]> buffer_;
    std::size_t used_ = 0;
    bool failed_ = false;
};

}  // namespace kinemor
