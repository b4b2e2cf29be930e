#include "mesh/ObjLineReader.h"

#include <cstring>

#include "core/Numbers.h"

namespace kinemor {

namespace {

// True when one of the eight bytes is below 32.
bool hasControlByte(std::uint64_t x) {
    constexpr std::uint64_t kOnes = 0x0101010101010101ull;
    constexpr std::uint64_t kHighs = 0x8080808080808080ull;
    return ((x - 32 * kOnes) & ~x & kHighs) != 0;
}

}  // namespace

std::size_t ObjLineReader::lineEnd(std::size_t from) const {
    const unsigned char* data = text_.data();
    const std::size_t size = text_.size();
    // Lines are scanned eight bytes at a time: most of an OBJ file's bytes are inside lines.
    while (from + 8 <= size) {
        std::uint64_t word = 0;
        std::memcpy(&word, data + from, 8);
        if (hasControlByte(word))
            break;
        from += 8;
    }
    while (from < size && data[from] >= 32)
        ++from;
    return from;
}

int ObjLineReader::next() {
    const unsigned char* data = text_.data();
    for (;;) {
        if (pos_ >= text_.size())
            return -1;
        const std::size_t begin = pos_;
        const std::size_t end = lineEnd(begin);
        // The byte that ended the line is consumed with it.
        pos_ = end < text_.size() ? end + 1 : end;
        begin_ = begin;
        end_ = end - begin < static_cast<std::size_t>(kMaxLength) ? end : begin + kMaxLength;
        split_ = false;
        std::size_t first = begin_;
        while (first < end_ && data[first] == ' ')
            ++first;
        if (first == end_)
            continue;
        std::size_t k = 0;
        while (k < 3 && first + k < end_ && data[first + k] != ' ') {
            keyword_[k] = static_cast<char>(data[first + k]);
            ++k;
        }
        keyword_[k] = '\0';
        return 1;
    }
}

int ObjLineReader::split() {
    if (split_)
        return count_;
    const std::size_t length = end_ - begin_;
    std::memcpy(line_.data(), text_.data() + begin_, length);
    line_[length] = '\0';
    count_ = 0;
    bool inToken = false;
    for (std::size_t i = 0; i < length; ++i) {
        if (line_[i] == ' ') {
            line_[i] = '\0';
            inToken = false;
        } else if (!inToken) {
            inToken = true;
            tokens_[static_cast<std::size_t>(count_++)] = line_.data() + i;
        }
    }
    split_ = true;
    return count_;
}

namespace {

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

// Powers of ten that a double holds exactly.
constexpr double kPowers[] = {1e0, 1e1, 1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                              1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};

}  // namespace

int objInt(const char* text) {
    const char* c = text;
    const bool negative = *c == '-';
    if (*c == '-' || *c == '+')
        ++c;
    int digits = 0;
    int value = 0;
    while (isDigit(*c) && digits < 9) {
        value = value * 10 + (*c - '0');
        ++c;
        ++digits;
    }
    // Nine digits always fit; longer numbers and texts that do not start with a digit take the
    // general path (leading blanks, clamping).
    if (digits == 0 || isDigit(*c))
        return parseInt(text);
    return negative ? -value : value;
}

float objFloat(const char* text) {
    const char* c = text;
    const bool negative = *c == '-';
    if (*c == '-' || *c == '+')
        ++c;
    std::uint64_t mantissa = 0;
    int digits = 0;
    int fraction = 0;
    while (isDigit(*c)) {
        mantissa = mantissa * 10 + static_cast<std::uint64_t>(*c - '0');
        ++c;
        ++digits;
    }
    if (*c == '.') {
        ++c;
        while (isDigit(*c)) {
            mantissa = mantissa * 10 + static_cast<std::uint64_t>(*c - '0');
            ++c;
            ++digits;
            ++fraction;
        }
    }
    // A mantissa below 2^53 and an exact power of ten give the correctly rounded double in one
    // division, which is what the general conversion yields; exponents, long numbers, "inf" and
    // the like take the general path.
    if (digits == 0 || digits > 15 || (*c | 0x20) == 'e' || (*c | 0x20) == 'x' ||
        (*c | 0x20) == 'p' || (*c | 0x20) == 'i' || (*c | 0x20) == 'n')
        return parseFloat(text);
    double value = static_cast<double>(mantissa) / kPowers[fraction];
    if (negative)
        value = -value;
    return static_cast<float>(value);
}

}  // namespace kinemor
