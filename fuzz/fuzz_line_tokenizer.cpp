// Line tokenizer and number parsing: the first byte is the delimiter, the rest is the text read
// line by line. Every text format goes through these, so their limits are checked here.
#include <cstring>
#include <string>

#include "FuzzInput.h"
#include "core/ByteSource.h"
#include "core/LineTokenizer.h"
#include "core/Numbers.h"

using namespace kinemor;

namespace {

void checkTokens(const LineTokenizer& tokens, char delimiter) {
    std::size_t total = 0;
    for (int i = 0; i < tokens.tokenCount(); ++i) {
        const char* t = tokens.token(i);
        const std::size_t n = std::strlen(t);
        KINEMOR_FUZZ_CHECK(n > 0 && n <= LineTokenizer::kMaxLength);
        KINEMOR_FUZZ_CHECK(delimiter == '\0' || std::memchr(t, delimiter, n) == nullptr);
        total += n;
        (void)parseInt(t);
        (void)parseFloat(t);
    }
    KINEMOR_FUZZ_CHECK(total <= static_cast<std::size_t>(tokens.length()));
    KINEMOR_FUZZ_CHECK(*tokens.token(tokens.tokenCount()) == '\0');
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0)
        return 0;
    const char delimiter = static_cast<char>(data[0]);
    MemoryByteSource source(std::span<const unsigned char>(data + 1, size - 1));
    LineTokenizer tokens;
    int lines = 0;
    for (int n; (n = tokens.readSplit(source, delimiter)) >= 0; ++lines) {
        KINEMOR_FUZZ_CHECK(tokens.length() <= LineTokenizer::kMaxLength);
        checkTokens(tokens, delimiter);
        if (lines % 2 == 0) {
            tokens.joinFromSecond();
            (void)std::strlen(tokens.token(1));
        } else {
            tokens.joinAll();
            (void)std::strlen(tokens.token(0));
        }
    }

    // The same bytes as one text, as names and whole lines are handed over.
    const std::string text(reinterpret_cast<const char*>(data + 1), size - 1);
    tokens.fromText(text.c_str(), delimiter);
    checkTokens(tokens, delimiter);

    // Blank-skipping reads as every file reader does them.
    MemoryByteSource again(std::span<const unsigned char>(data + 1, size - 1));
    while (tokens.nextLine(again) >= 0)
        KINEMOR_FUZZ_CHECK(tokens.tokenCount() > 0);
    return 0;
}
