#include "core/Numbers.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <climits>
#include <clocale>
#include <cmath>
#include <vector>

namespace kinemor {
namespace {

TEST(NumbersTest, ParseIntTakesTheLeadingNumber) {
    struct Case {
        const char* text;
        int value;
    };
    const std::vector<Case> cases = {
        {"42", 42},
        {"  -17xyz", -17},
        {"+8", 8},
        {"\t\n 5", 5},
        {"3.9", 3},
        {"abc", 0},
        {"", 0},
        {"-", 0},
        {"- 4", 0},
        {"0x1F", 0},
        {"007", 7},
        {"2147483647", INT_MAX},
        {"2147483648", INT_MAX},
        {"-2147483648", INT_MIN},
        {"-2147483649", INT_MIN},
        {"99999999999999999999999999", INT_MAX},
        {"-99999999999999999999999999", INT_MIN},
    };
    for (const Case& c : cases)
        EXPECT_EQ(parseInt(c.text), c.value) << c.text;
    EXPECT_EQ(parseInt(nullptr), 0);
}

TEST(NumbersTest, ParseFloatTakesTheLeadingNumber) {
    struct Case {
        const char* text;
        float value;
    };
    const std::vector<Case> cases = {
        {"1.5", 1.5f},     {"  -0.25abc", -0.25f},
        {"+3", 3.0f},      {"1e3", 1000.0f},
        {"2.5E-1", 0.25f}, {".5", 0.5f},
        {"7.", 7.0f},      {"1e", 1.0f},
        {"abc", 0.0f},     {"", 0.0f},
        {"-", 0.0f},       {"1,5", 1.0f},
        {"1e-60", 0.0f},   {"0.100000001", 0.1f},
    };
    for (const Case& c : cases)
        EXPECT_FLOAT_EQ(parseFloat(c.text), c.value) << c.text;
    EXPECT_EQ(parseFloat(nullptr), 0.0f);
}

TEST(NumbersTest, ParseFloatBeyondRangeAndSpecialTexts) {
    EXPECT_EQ(parseFloat("1e39"), INFINITY);
    EXPECT_EQ(parseFloat("-1e39"), -INFINITY);
    EXPECT_EQ(parseFloat("1e400"), INFINITY);
    EXPECT_EQ(parseFloat("-1e400"), -INFINITY);
    EXPECT_EQ(parseFloat("3.4e38"), 3.4e38f);
    // Past FLT_MAX but below the rounding midpoint to 2^128 a value still rounds to FLT_MAX.
    EXPECT_EQ(parseFloat("3.4028235e38"), FLT_MAX);
    EXPECT_EQ(parseFloat("-3.40282356e38"), -FLT_MAX);
    EXPECT_EQ(parseFloat("3.4028236e38"), INFINITY);
    EXPECT_EQ(parseFloat("inf"), INFINITY);
    EXPECT_EQ(parseFloat("-Infinity"), -INFINITY);
    EXPECT_TRUE(std::isnan(parseFloat("nan")));
    EXPECT_TRUE(std::isnan(parseFloat("-NAN")));
}

TEST(NumbersTest, DecimalPointDoesNotDependOnTheLocale) {
    // A user interface may switch to the user's locale, where the decimal point can be a comma.
    const char* previous = std::setlocale(LC_NUMERIC, nullptr);
    const std::string saved = previous ? previous : "C";
    bool switched = false;
    for (const char* name : {"de_DE.UTF-8", "de_DE.utf8", "fr_FR.UTF-8", "fr_FR.utf8"}) {
        if (std::setlocale(LC_NUMERIC, name)) {
            switched = true;
            break;
        }
    }
    const float value = parseFloat("1.5");
    std::setlocale(LC_NUMERIC, saved.c_str());
    if (!switched)
        GTEST_SKIP() << "no locale with a decimal comma installed";
    EXPECT_FLOAT_EQ(value, 1.5f);
}

}  // namespace
}  // namespace kinemor
