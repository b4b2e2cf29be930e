#include "core/TextOutput.h"

#include <gtest/gtest.h>

#include <bit>
#include <cfloat>
#include <cstdint>
#include <cstdio>
#include <limits>
#include <string>

namespace kinemor {
namespace {

std::string printfFixed(float value, int precision, int width = 0) {
    char text[128];
    std::snprintf(text, sizeof text, "%*.*f", width, precision, static_cast<double>(value));
    return text;
}

std::string ourFixed(float value, int precision) {
    char text[kMaxFixedChars];
    return std::string(text, formatFixed(text, value, precision));
}

// Text written through a TextOutput into a temporary stream.
template <typename Write>
std::string written(Write write) {
    std::FILE* file = std::tmpfile();
    if (!file)
        return "no temporary file";
    {
        TextOutput out(file);
        write(out);
        EXPECT_TRUE(out.flush());
    }
    std::string text;
    std::rewind(file);
    for (int c; (c = std::fgetc(file)) != EOF;)
        text.push_back(static_cast<char>(c));
    std::fclose(file);
    return text;
}

TEST(FormatFixed, MatchesPrintfOnAwkwardValues) {
    const float inf = std::numeric_limits<float>::infinity();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float values[] = {
        0.0f, -0.0f, 1e-7f, -1e-7f, -0.0000049f, 0.000005f, -0.000005f,
        // Halfway between two outputs at some precision: ties go to the even digit.
        0.5f, 1.5f, 2.5f, -2.5f, 0.125f, 0.375f, 0.015625f, 0.046875f, 0.0078125f, 0.0234375f,
        0.00390625f, 0.001953125f, 9.5f, 99999.5f, 8388607.5f, 0.999995f, -9.999995f, 0.99999994f,
        // Just beside halves that are not exact in binary.
        2.675f, 1.005f, -1.005f, 0.1f, 0.7f, 1.0f / 3.0f, -2.0f / 3.0f, 123456.789f,
        // Large: the scaled value leaves the 64-bit range for the higher precisions.
        12345678.0f, 16777216.0f, 1e10f, 1.8e10f, 9.2e12f, 1e13f, 1e18f, 1.9e19f, 1e30f, -1e30f,
        FLT_MAX, -FLT_MAX,
        // Tiny and below the normal range.
        FLT_MIN, -FLT_MIN, 1e-38f, 3.4e-39f, 1e-45f, -1e-45f, FLT_TRUE_MIN, inf, -inf, nan, -nan};
    for (const float v : values) {
        for (int precision = 0; precision <= 9; ++precision)
            EXPECT_EQ(ourFixed(v, precision), printfFixed(v, precision)) << precision;
    }
}

TEST(FormatFixed, MatchesPrintfAcrossTheFloatRange) {
    // Bit patterns spread over every exponent and many mantissas, both signs.
    for (std::uint64_t bits = 0; bits <= 0xFFFFFFFFu; bits += 100003) {
        const float v = std::bit_cast<float>(static_cast<std::uint32_t>(bits));
        for (const int precision : {5, 6}) {
            ASSERT_EQ(ourFixed(v, precision), printfFixed(v, precision))
                << std::hex << bits << " at precision " << precision;
        }
    }
}

TEST(FormatFixed, MatchesPrintfOnShortDecimals) {
    // Values typed with few decimals, as files and users give them, sit close to the ties.
    for (int i = -200000; i <= 200000; i += 7) {
        const float v = static_cast<float>(i) / 100000.0f;
        for (const int precision : {2, 4, 5, 6})
            ASSERT_EQ(ourFixed(v, precision), printfFixed(v, precision)) << i;
    }
}

TEST(TextOutput, WritesPrintfsBytes) {
    const std::string text = written([](TextOutput& out) {
        out.text("Time ").integer(-17).character('\n');
        out.text("| ").fixed(1.5f, 6, 9).character(' ').fixed(-0.25f, 6, 9).text(" |\n");
        out.fixed(-123456.5f, 6, 9)
            .character(' ')
            .fixed(std::numeric_limits<float>::quiet_NaN(), 6, 9);
        out.character(' ').integer(INT64_MIN).character(' ').integer(INT64_MAX);
    });
    char expected[256];
    std::snprintf(expected, sizeof expected, "Time %d\n| %9.6f %9.6f |\n%9.6f %9.6f %lld %lld", -17,
                  1.5, -0.25, -123456.5,
                  static_cast<double>(std::numeric_limits<float>::quiet_NaN()),
                  static_cast<long long>(INT64_MIN), static_cast<long long>(INT64_MAX));
    EXPECT_EQ(text, expected);
}

TEST(TextOutput, KeepsOrderAcrossManyBufferFulls) {
    // Small pieces, a piece larger than the buffer, and small pieces again.
    std::string expected;
    const std::string text = written([&expected](TextOutput& out) {
        for (int i = 0; i < 30000; ++i) {
            out.integer(i).character(' ');
            expected += std::to_string(i) + ' ';
        }
        const std::string large(200000, 'x');
        out.text(large);
        expected += large;
        for (int i = 0; i < 30000; ++i) {
            out.fixed(static_cast<float>(i) / 8.0f, 3).character('\n');
            expected += printfFixed(static_cast<float>(i) / 8.0f, 3) + '\n';
        }
    });
    EXPECT_EQ(text, expected);
}

TEST(TextOutput, ReportsFailedWrites) {
    {
        TextOutput out(nullptr);
        out.text("lost").integer(1);
        EXPECT_FALSE(out.ok());
        EXPECT_FALSE(out.flush());
    }
    std::FILE* full = std::fopen("/dev/full", "w");
    if (!full)
        GTEST_SKIP() << "no /dev/full";
    {
        TextOutput out(full);
        out.text("short");
        EXPECT_FALSE(out.flush());
        // The failure stays reported.
        out.text("more");
        EXPECT_FALSE(out.flush());
    }
    {
        TextOutput out(full);
        // A write that fails while the buffer is handed over in the middle of the text.
        for (int i = 0; i < 100000; ++i)
            out.fixed(0.5f, 5).character('\n');
        EXPECT_FALSE(out.ok());
        EXPECT_FALSE(out.flush());
    }
    std::fclose(full);
}

}  // namespace
}  // namespace kinemor
