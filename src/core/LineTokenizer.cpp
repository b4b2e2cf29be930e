#include "core/LineTokenizer.h"

#include <algorithm>

namespace kinemor {

namespace {
constexpr int kLineSize = LineTokenizer::kMaxLength + 1;
}

void LineTokenizer::clear() {
    std::fill(line_.begin(), line_.begin() + dirty_, '\0');
    dirty_ = 0;
    tokens_ = 0;
    length_ = 0;
}

bool LineTokenizer::readLine(ByteSource& source) {
    length_ = 0;
    for (;;) {
        const int c = source.get();
        if (c < 0) {
            line_[length_] = '\0';
            dirty_ = std::max(dirty_, length_);
            return length_ > 0;
        }
        // Every control character ends a line, so CR LF gives an empty line and TAB splits one.
        if (c < 32) {
            line_[length_] = '\0';
            dirty_ = std::max(dirty_, length_);
            return true;
        }
        // The rest of an overlong line is read and dropped, so the next line starts cleanly.
        if (length_ < kMaxLength)
            line_[length_++] = static_cast<char>(c);
    }
}

int LineTokenizer::split(char delimiter) {
    int count = 0;
    bool inToken = false;
    for (int i = 0; i < kLineSize && line_[i] != '\0'; ++i) {
        if (line_[i] == delimiter) {
            line_[i] = '\0';
            inToken = false;
        } else if (!inToken) {
            inToken = true;
            ++count;
        }
    }
    tokens_ = count;
    return count;
}

int LineTokenizer::readSplit(ByteSource& source, char delimiter) {
    clear();
    if (!readLine(source))
        return -1;
    return split(delimiter);
}

int LineTokenizer::fromText(const char* text, char delimiter) {
    clear();
    if (!text)
        return 0;
    // Callers hand over names and lines of any length; the line holds 1023 characters.
    int n = 0;
    while (n < kMaxLength && text[n] != '\0') {
        line_[n] = text[n];
        ++n;
    }
    line_[n] = '\0';
    length_ = n;
    dirty_ = std::max(dirty_, n);
    return split(delimiter);
}

int LineTokenizer::nextLine(ByteSource& source) {
    int n = 0;
    do {
        n = readSplit(source, ' ');
    } while (n == 0);
    return n;
}

const char* LineTokenizer::token(int i) const {
    if (i < 0 || i >= tokens_)
        return "";
    int pos = 0;
    while (pos < kLineSize && line_[pos] == '\0')
        ++pos;
    for (int k = 0; k < i; ++k) {
        while (pos < kLineSize && line_[pos] != '\0')
            ++pos;
        while (pos < kLineSize && line_[pos] == '\0')
            ++pos;
    }
    // Only reachable if the line was changed behind the token count; the last byte is always NUL.
    if (pos >= kLineSize)
        return "";
    return line_.data() + pos;
}

void LineTokenizer::joinAll() {
    for (int i = 0; i < length_; ++i) {
        if (line_[i] == '\0')
            line_[i] = ' ';
    }
}

void LineTokenizer::joinFromSecond() {
    int pos = 0;
    while (pos < length_ && line_[pos] == '\0')
        ++pos;  // leading delimiters
    while (pos < length_ && line_[pos] != '\0')
        ++pos;  // first token
    while (pos < length_ && line_[pos] == '\0')
        ++pos;  // delimiters before the second token
    for (int i = pos; i < length_; ++i) {
        if (line_[i] == '\0')
            line_[i] = ' ';
    }
}

}  // namespace kinemor
