#include "core/LineTokenizer.h"

#include <gtest/gtest.h>

#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "core/ByteSource.h"

namespace kinemor {
namespace {

std::vector<std::string> tokensOf(const LineTokenizer& t) {
    std::vector<std::string> out;
    for (int i = 0; i < t.tokenCount(); ++i)
        out.emplace_back(t.token(i));
    return out;
}

TEST(LineTokenizerTest, SplitsAtRunsOfDelimiters) {
    struct Case {
        const char* text;
        std::vector<std::string> tokens;
    };
    const std::vector<Case> cases = {
        {"a  b", {"a", "b"}},
        {"  a", {"a"}},
        {"   ", {}},
        {"", {}},
        {" one two  three ", {"one", "two", "three"}},
        {"x", {"x"}},
    };
    LineTokenizer t;
    for (const Case& c : cases) {
        EXPECT_EQ(t.fromText(c.text, ' '), static_cast<int>(c.tokens.size())) << c.text;
        EXPECT_EQ(tokensOf(t), c.tokens) << c.text;
    }
    EXPECT_EQ(t.fromText("1/2//3/", '/'), 3);
    EXPECT_EQ(tokensOf(t), (std::vector<std::string>{"1", "2", "3"}));
    EXPECT_EQ(t.fromText(nullptr, ' '), 0);
    EXPECT_STREQ(t.token(0), "");
}

TEST(LineTokenizerTest, TokenOutOfRangeIsEmpty) {
    LineTokenizer t;
    ASSERT_EQ(t.fromText("a b c", ' '), 3);
    EXPECT_STREQ(t.token(5), "");
    EXPECT_STREQ(t.token(3), "");
    EXPECT_STREQ(t.token(-1), "");
    EXPECT_STREQ(t.token(2), "c");
}

TEST(LineTokenizerTest, CrLfGivesEmptyLinesThatNextLineSkips) {
    const std::string text = "first line\r\nsecond\r\n\r\n   \r\nlast";
    {
        MemoryByteSource src(text);
        LineTokenizer t;
        std::vector<int> counts;
        for (int n; (n = t.readSplit(src, ' ')) >= 0;)
            counts.push_back(n);
        EXPECT_EQ(counts, (std::vector<int>{2, 0, 1, 0, 0, 0, 0, 0, 1}));
    }
    {
        MemoryByteSource src(text);
        LineTokenizer t;
        ASSERT_EQ(t.nextLine(src), 2);
        EXPECT_STREQ(t.token(1), "line");
        ASSERT_EQ(t.nextLine(src), 1);
        EXPECT_STREQ(t.token(0), "second");
        // The final line has no line end and is still delivered.
        ASSERT_EQ(t.nextLine(src), 1);
        EXPECT_STREQ(t.token(0), "last");
        EXPECT_EQ(t.nextLine(src), -1);
        EXPECT_EQ(t.nextLine(src), -1);
    }
}

TEST(LineTokenizerTest, AnyControlCharacterEndsALine) {
    MemoryByteSource src(
        std::string_view("ab\tcd\x01"
                         "ef\0gh",
                         11));
    LineTokenizer t;
    std::vector<std::string> lines;
    while (t.readSplit(src, ' ') >= 0)
        lines.emplace_back(t.token(0));
    EXPECT_EQ(lines, (std::vector<std::string>{"ab", "cd", "ef", "gh"}));
}

TEST(LineTokenizerTest, LongLineIsCutAndTheNextLineStartsCleanly) {
    std::string text(2000, 'x');
    text[1500] = ' ';
    text += "\nnext";
    MemoryByteSource src(text);
    LineTokenizer t;
    ASSERT_EQ(t.readSplit(src, ' '), 1);
    EXPECT_EQ(t.length(), 1023);
    EXPECT_EQ(std::string(t.token(0)), std::string(1023, 'x'));
    ASSERT_EQ(t.readSplit(src, ' '), 1);
    EXPECT_STREQ(t.token(0), "next");

    // Texts handed over directly are cut the same way instead of overrunning the line.
    const std::string longText(5000, 'y');
    ASSERT_EQ(t.fromText(longText.c_str(), ' '), 1);
    EXPECT_EQ(t.length(), 1023);
    EXPECT_EQ(std::string(t.token(0)), std::string(1023, 'y'));
}

// Only the part of the line that held characters is wiped between lines: whatever order long,
// short and blank lines come in, nothing of an earlier line shows in a later one.
TEST(LineTokenizerTest, ShortAndBlankLinesAfterLongOnesShowNothingOfThem) {
    std::string text = std::string(1200, 'a') + "\n\n\r\n" + std::string(300, 'b') + " c\n" +
                       "d\n\n" + std::string(40, ' ') + "\n  e  f";
    MemoryByteSource src(text);
    LineTokenizer t;
    ASSERT_EQ(t.nextLine(src), 1);
    EXPECT_EQ(tokensOf(t), std::vector<std::string>{std::string(1023, 'a')});
    ASSERT_EQ(t.nextLine(src), 2);
    EXPECT_EQ(tokensOf(t), (std::vector<std::string>{std::string(300, 'b'), "c"}));
    ASSERT_EQ(t.nextLine(src), 1);
    t.joinAll();
    EXPECT_STREQ(t.token(0), "d");
    EXPECT_EQ(t.length(), 1);
    ASSERT_EQ(t.nextLine(src), 2);
    t.joinFromSecond();
    EXPECT_STREQ(t.token(1), "f");
    EXPECT_EQ(t.nextLine(src), -1);
    EXPECT_EQ(t.tokenCount(), 0);
    EXPECT_STREQ(t.token(0), "");

    const std::string longText(2000, 'y');
    ASSERT_EQ(t.fromText(longText.c_str(), ' '), 1);
    ASSERT_EQ(t.fromText("z", ' '), 1);
    t.joinAll();
    EXPECT_STREQ(t.token(0), "z");
    EXPECT_EQ(t.fromText("", ' '), 0);
    EXPECT_EQ(t.length(), 0);
}

TEST(LineTokenizerTest, JoinAllRestoresTheWholeLine) {
    LineTokenizer t;
    ASSERT_EQ(t.fromText("  my  pose name ", ' '), 3);
    t.joinAll();
    EXPECT_STREQ(t.token(0), "  my  pose name ");
}

TEST(LineTokenizerTest, JoinFromSecondGivesTheRestOfTheLine) {
    LineTokenizer t;
    for (const char* text : {"start walk  fast", "   start walk  fast"}) {
        ASSERT_EQ(t.fromText(text, ' '), 3);
        t.joinFromSecond();
        EXPECT_STREQ(t.token(0), "start") << text;
        EXPECT_STREQ(t.token(1), "walk  fast") << text;
    }
    ASSERT_EQ(t.fromText("alone", ' '), 1);
    t.joinFromSecond();
    EXPECT_STREQ(t.token(0), "alone");
}

TEST(LineTokenizerTest, StreamSourceDeliversTheSameLines) {
    std::istringstream in("one two\n\nthree");
    StreamByteSource src(in);
    LineTokenizer t;
    ASSERT_EQ(t.nextLine(src), 2);
    EXPECT_STREQ(t.token(1), "two");
    ASSERT_EQ(t.nextLine(src), 1);
    EXPECT_STREQ(t.token(0), "three");
    EXPECT_EQ(t.nextLine(src), -1);
}

TEST(LineTokenizerTest, BinaryGarbageNeverBreaksTheLine) {
    std::mt19937 rng(1234);
    std::uniform_int_distribution<int> byte(0, 255);
    std::uniform_int_distribution<int> size(0, 5000);
    LineTokenizer t;
    for (int round = 0; round < 50; ++round) {
        std::vector<unsigned char> bytes(static_cast<std::size_t>(size(rng)));
        // Some rounds have no line ends at all, so the 1023 limit is hit.
        const bool noControls = round % 5 == 0;
        for (unsigned char& b : bytes) {
            b = static_cast<unsigned char>(byte(rng));
            if (noControls && b < 32)
                b = static_cast<unsigned char>(b + 32);
        }
        MemoryByteSource src(bytes);
        int lines = 0;
        for (int n; (n = t.nextLine(src)) >= 0; ++lines) {
            ASSERT_LE(t.length(), LineTokenizer::kMaxLength);
            for (int i = -1; i <= n; ++i) {
                ASSERT_LE(std::string(t.token(i)).size(), 1023u);
            }
            t.joinFromSecond();
            (void)std::string(t.token(1));
            t.joinAll();
            ASSERT_EQ(std::string(t.token(0)).size(), static_cast<std::size_t>(t.length()));
        }
        EXPECT_LE(lines, static_cast<int>(bytes.size()));
    }
}

}  // namespace
}  // namespace kinemor
