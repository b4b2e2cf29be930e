#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

namespace kinemor {

// Reads an OBJ file held in memory line by line with the rules of every text format of the
// program (any byte below 32 ends a line, at most 1023 characters of a line are kept, runs of
// spaces separate like one, lines without tokens are skipped), without the per-line clearing and
// token search that a general tokenizer does on every line of a large file.
class ObjLineReader {
  public:
    static constexpr int kMaxLength = 1023;

    explicit ObjLineReader(std::span<const unsigned char> text) : text_(text) {}

    // Moves to the next line with at least one token; -1 at the end of the text.
    int next();
    // Up to three characters of the line's first token: enough to tell the OBJ keywords apart.
    const char* keyword() const { return keyword_.data(); }
    // Splits the current line at spaces; returns the token count.
    int split();
    // Token i of the split line; an empty text when i is out of range.
    const char* token(int i) const { return i >= 0 && i < count_ ? tokens_[i] : ""; }
    int tokenCount() const { return count_; }

  private:
    std::size_t lineEnd(std::size_t from) const;

    std::span<const unsigned char> text_;
    std::size_t pos_ = 0;
    std::size_t begin_ = 0;
    std::size_t end_ = 0;
    bool split_ = false;
    std::array<char, 4> keyword_{};
    std::array<char, kMaxLength + 1> line_{};
    // A line of 1023 characters holds at most 512 tokens.
    std::array<const char*, (kMaxLength + 1) / 2> tokens_{};
    int count_ = 0;
};

// parseInt and parseFloat with a quick path for the plain forms OBJ files are made of ("-12",
// "0.12345"); any other text goes to the general conversions, so the results are the same.
int objInt(const char* text);
float objFloat(const char* text);

}  // namespace kinemor
