#include "core/Matrix4x4.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>

#include "core/ByteSource.h"
#include "core/LineTokenizer.h"
#include "support/MathMatchers.h"

namespace kinemor {
namespace {

const Matrix4x4 kIdentity{};

Matrix4x4 rotated(float ax, float ay, float az) {
    Matrix4x4 m;
    rotate(m, ax, ay, az);
    return m;
}

TEST(Matrix4x4, IdentityAndCopy) {
    Matrix4x4 m;
    m.m.fill(7.0f);
    identity(m);
    EXPECT_EQ(m, kIdentity);
    Matrix4x4 to;
    copy(rotated(10, 20, 30), to);
    EXPECT_EQ(to, rotated(10, 20, 30));
}

TEST(Matrix4x4, QuaternionMatrixActsOnRowVectors) {
    EXPECT_EQ(toMatrix(Quaternion::identity()), kIdentity);
    // 90 degrees about z, applied from the left, sends x to -y.
    const Matrix4x4 m = toMatrix(Quaternion{0.7071068f, 0, 0, 0.7071068f});
    EXPECT_VEC_NEAR(transformPoint(m, {1, 0, 0}), (Vector3{0, -1, 0}), 1e-6f);
    EXPECT_VEC_NEAR(transformPoint(m, {0, 1, 0}), (Vector3{1, 0, 0}), 1e-6f);
    EXPECT_EQ(m(3, 3), 1.0f);
}

TEST(Matrix4x4, RotateMapsPointsInDegrees) {
    struct Case {
        float ax, ay, az;
        Vector3 point;
        Vector3 expected;
    };
    const Case cases[] = {
        {0, 0, 90, {1, 0, 0}, {0, 1, 0}},
        {0, 0, -90, {1, 0, 0}, {0, -1, 0}},  // negative angles wrap once into the positive turn
        {90, 0, 0, {0, 1, 0}, {0, 0, 1}},
        {0, 90, 0, {1, 0, 0}, {0, 0, -1}},
        {0, 0, 450, {1, 0, 0}, {0, 1, 0}},
        // Rx is applied to the point first, then Rz: x stays under Rx and Rz turns it to y.
        {90, 0, 90, {1, 0, 0}, {0, 1, 0}},
        {0, 0, 0, {3, -4, 5}, {3, -4, 5}},
    };
    for (const Case& c : cases) {
        EXPECT_VEC_NEAR(transformPoint(rotated(c.ax, c.ay, c.az), c.point), c.expected, 1e-6f)
            << c.ax << " " << c.ay << " " << c.az;
    }
}

TEST(Matrix4x4, RotateAndTranslateMultiplyOnTheRight) {
    Matrix4x4 m;
    translate(m, 1, 2, 3);
    EXPECT_VEC_NEAR(transformPoint(m, {0, 0, 0}), (Vector3{1, 2, 3}), 0.0f);

    // M · R · T: the point is turned first, then moved.
    Matrix4x4 rt;
    rotate(rt, 0, 0, 90);
    translate(rt, 1, 2, 3);
    EXPECT_VEC_NEAR(transformPoint(rt, {1, 0, 0}), (Vector3{1, 3, 3}), 1e-6f);

    // M · T · R: the moved point is turned as well.
    Matrix4x4 tr;
    translate(tr, 1, 2, 3);
    rotate(tr, 0, 0, 90);
    EXPECT_VEC_NEAR(transformPoint(tr, {1, 0, 0}), (Vector3{-2, 2, 3}), 1e-6f);
}

TEST(Matrix4x4, MultiplyMayUseTheSameMatrixTwice) {
    Matrix4x4 m = rotated(0, 0, 90);
    translate(m, 1, 0, 0);
    Matrix4x4 expected = m;
    const Matrix4x4 other = m;
    multiply(expected, other);
    multiply(m, m);
    EXPECT_EQ(m, expected);
    // Each pass turns by a quarter and moves by (1, 0, 0): (1, 0, 0) -> (1, 1, 0) -> (0, 1, 0).
    EXPECT_VEC_NEAR(transformPoint(m, {1, 0, 0}), (Vector3{0, 1, 0}), 1e-6f);
    EXPECT_VEC_NEAR(transformPoint(m, {0, 0, 0}), (Vector3{1, 1, 0}), 1e-6f);
}

TEST(Matrix4x4, TransformPointIgnoresTheFourthColumn) {
    Matrix4x4 m;
    m(0, 3) = 5;
    m(3, 3) = 9;
    EXPECT_VEC_NEAR(transformPoint(m, {2, 3, 4}), (Vector3{2, 3, 4}), 0.0f);
}

TEST(Matrix4x4, InvertRefusesNearlySingularMatrices) {
    Matrix4x4 tiny;
    tiny(0, 0) = 0.0000005f;
    Matrix4x4 before = tiny;
    EXPECT_FALSE(invert(tiny));
    EXPECT_EQ(tiny, before);

    Matrix4x4 flat;
    flat(2, 2) = 0;
    flat(3, 0) = 4;
    before = flat;
    EXPECT_FALSE(invert(flat));
    EXPECT_EQ(flat, before);

    // The float nearest to 0.000001 is slightly smaller than it, so that determinant is too small.
    Matrix4x4 limit;
    limit(0, 0) = 0.000001f;
    EXPECT_FALSE(invert(limit));
    Matrix4x4 aboveLimit;
    aboveLimit(0, 0) = std::nextafter(0.000001f, 1.0f);
    EXPECT_TRUE(invert(aboveLimit));

    Matrix4x4 small;
    small(0, 0) = 0.000002f;
    EXPECT_TRUE(invert(small));
    EXPECT_NEAR(small(0, 0), 500000.0f, 0.1f);
}

TEST(Matrix4x4, InverseTimesMatrixIsIdentity) {
    Matrix4x4 rigid = rotated(30, 45, 60);
    translate(rigid, 1, -2, 3);

    Matrix4x4 general;
    const float values[16] = {2, 1, 0, 0.5f, -1, 3, 1, 0, 0.5f, 0, 4, 1, 7, -3, 2, 1};
    for (int i = 0; i < 16; ++i)
        general.m[static_cast<std::size_t>(i)] = values[i];

    for (const Matrix4x4& original : {rigid, general}) {
        Matrix4x4 inverse = original;
        ASSERT_TRUE(invert(inverse));
        Matrix4x4 product = original;
        multiply(product, inverse);
        EXPECT_MAT_NEAR(product, kIdentity, 1e-5f);
        product = inverse;
        multiply(product, original);
        EXPECT_MAT_NEAR(product, kIdentity, 1e-5f);
    }
}

// Text written to a temporary stream and read back as a string.
std::string written(const Matrix4x4& m) {
    std::FILE* file = std::tmpfile();
    if (!file)
        return "no temporary file";
    EXPECT_TRUE(write(m, file));
    std::string text;
    std::rewind(file);
    for (int c; (c = std::fgetc(file)) != EOF;)
        text.push_back(static_cast<char>(c));
    std::fclose(file);
    return text;
}

TEST(Matrix4x4, WriteAndReadBack) {
    Matrix4x4 m = rotated(10, 20, 30);
    translate(m, 1.5f, -2.25f, 100);
    const std::string text = written(m);
    EXPECT_EQ(written(kIdentity),
              "1.000000 0.000000 0.000000 0.000000\n0.000000 1.000000 0.000000 0.000000\n"
              "0.000000 0.000000 1.000000 0.000000\n0.000000 0.000000 0.000000 1.000000\n");

    MemoryByteSource source(text);
    LineTokenizer tokenizer;
    Matrix4x4 back;
    back.m.fill(0);
    ASSERT_TRUE(read(back, tokenizer, source));
    EXPECT_MAT_NEAR(back, m, 1e-6f);
}

TEST(Matrix4x4, WriteReportsFailedWrites) {
    EXPECT_FALSE(write(kIdentity, nullptr));
    std::FILE* full = std::fopen("/dev/full", "w");
    if (!full)
        GTEST_SKIP() << "no /dev/full";
    std::setvbuf(full, nullptr, _IONBF, 0);
    EXPECT_FALSE(write(kIdentity, full));
    std::fclose(full);
}

TEST(Matrix4x4, ReadSkipsBlankLinesAndStopsOnAMalformedRow) {
    {
        MemoryByteSource source(
            std::string_view("\n1 2 3 4\n\n   \n5 6 7 8\r\n9 10 11 12\n13 14 15 16\n"));
        LineTokenizer tokenizer;
        Matrix4x4 m;
        ASSERT_TRUE(read(m, tokenizer, source));
        for (int i = 0; i < 16; ++i)
            EXPECT_EQ(m.m[static_cast<std::size_t>(i)], float(i + 1));
    }
    {
        MemoryByteSource source(std::string_view("1 2 3 4\n5 6 7\n9 10 11 12\n13 14 15 16\n"));
        LineTokenizer tokenizer;
        Matrix4x4 m;
        EXPECT_FALSE(read(m, tokenizer, source));
        EXPECT_EQ(m(0, 0), 1.0f);  // the row read before stays
        EXPECT_EQ(m(0, 3), 4.0f);
        EXPECT_EQ(m(1, 0), 0.0f);  // the short row is not taken
        EXPECT_EQ(m(1, 1), 1.0f);
    }
    for (const char* text : {"1 2 3 4\n5 6 7 8 9\n", "1 2 3 4\n5 6 7 8\n9 10 11 12\n", ""}) {
        MemoryByteSource source{std::string_view(text)};
        LineTokenizer tokenizer;
        Matrix4x4 m;
        EXPECT_FALSE(read(m, tokenizer, source)) << text;
    }
}

}  // namespace
}  // namespace kinemor
