#pragma once

#include <array>
#include <string_view>

#include "core/ByteSource.h"

namespace kinemor {

// Reads one text line at a time and splits it into tokens at a delimiter. Every text format of the
// program is read through it, so these rules are the rules of all of them: any byte below 32 ends
// a line (a CR LF pair therefore yields an empty line), at most 1023 characters of a line are kept,
// runs of delimiters separate like one, and an empty field never exists.
class LineTokenizer {
  public:
    static constexpr int kMaxLength = 1023;

    LineTokenizer() { clear(); }

    void clear();
    // Reads the next line. False at end of input with nothing read.
    bool readLine(ByteSource& source);
    // Splits the current line; delimiters become NUL. Returns the token count.
    int split(char delimiter);
    // clear(), readLine(), split(); -1 at end of input.
    int readSplit(ByteSource& source, char delimiter);
    // Takes the line from a text (at most 1023 characters are copied); null gives 0 tokens.
    int fromText(const char* text, char delimiter);
    // readSplit() at spaces, skipping lines without tokens; -1 at end of input.
    int nextLine(ByteSource& source);

    // Token i (0-based); an empty text when i is out of range. Valid until the line changes.
    const char* token(int i) const;
    int tokenCount() const { return tokens_; }
    int length() const { return length_; }

    // Puts the split line back together: token(0) is then the whole line as read.
    void joinAll();
    // Restores the delimiters from the second token on: token(1) is then the rest of the line.
    void joinFromSecond();

  private:
    std::array<char, kMaxLength + 1> line_{};
    int tokens_ = 0;
    int length_ = 0;
    // Characters from here on are all NUL: clear() only needs to wipe the part before it, which
    // keeps a file of blank lines from costing a full line's wipe per line.
    int dirty_ = kMaxLength + 1;
};

}  // namespace kinemor
