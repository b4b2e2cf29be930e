/*
 * Compares math values component by component against an absolute tolerance and explains a
 * mismatch in the test output. The near functions return a gtest AssertionResult whose failure
 * text shows both values through describe, and the macros at the end wrap them in EXPECT_TRUE, so
 * a mismatch is reported at the caller's line and the test goes on. axisAngle makes rotations to
 * feed into them.
 */
#pragma once

// Tolerant comparisons for vectors, quaternions and matrices, and a few builders of rotations.

#include <gtest/gtest.h>

#include <cmath>
#include <sstream>
#include <string>

#include "core/Matrix4x4.h"
#include "core/Quaternion.h"
#include "core/Vector3.h"

namespace kinemor::test {

inline std::string describe(const Quaternion& q) {
    // The stream prints six significant digits by default, so two values that differ by less can
    // look alike in a failure message.
    std::ostringstream out;
    out << "(w " << q.w << ", x " << q.x << ", y " << q.y << ", z " << q.z << ")";
    return out.str();
}

inline std::string describe(const Vector3& v) {
    std::ostringstream out;
    out << "(" << v.x << ", " << v.y << ", " << v.z << ")";
    return out.str();
}

inline std::string describe(const Matrix4x4& m) {
    std::ostringstream out;
    for (int r = 0; r < 4; ++r) {
        // Each row starts with its own line break, so the text following "of" in matNear begins on
        // a new line without a space.
        out << "\n  [" << m(r, 0) << ", " << m(r, 1) << ", " << m(r, 2) << ", " << m(r, 3) << "]";
    }
    return out.str();
}

// The largest difference of any one component, not a distance: (1, 0, 0, 0) against (0.9, 0, 0.05,
// 0) gives about 0.1.
inline float maxDifference(const Quaternion& a, const Quaternion& b) {
    return std::fmax(std::fmax(std::fabs(a.w - b.w), std::fabs(a.x - b.x)),
                     std::fmax(std::fabs(a.y - b.y), std::fabs(a.z - b.z)));
}

inline ::testing::AssertionResult quatNear(const Quaternion& actual, const Quaternion& expected,
                                           float tolerance) {
    // Signs matter here: q and -q count as different. Use sameRotation where only the rotation is
    // of interest.
    if (maxDifference(actual, expected) <= tolerance)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << describe(actual) << " is not within " << tolerance << " of " << describe(expected);
}

// q and -q describe the same rotation.
inline ::testing::AssertionResult sameRotation(const Quaternion& actual, const Quaternion& expected,
                                               float tolerance) {
    // For actual (-1, 0, 0, 0) and expected (1, 0, 0, 0) the direct difference is 2, but against
    // the negated value it is 0, so they match.
    const Quaternion negated{-expected.w, -expected.x, -expected.y, -expected.z};
    if (maxDifference(actual, expected) <= tolerance ||
        maxDifference(actual, negated) <= tolerance) {
        return ::testing::AssertionSuccess();
    }
    return ::testing::AssertionFailure()
           << describe(actual) << " is not the rotation " << describe(expected)
           << " (up to sign, within " << tolerance << ")";
}

inline ::testing::AssertionResult vecNear(const Vector3& actual, const Vector3& expected,
                                          float tolerance) {
    // The limit is inclusive, so a tolerance of 0 asks for equal components.
    if (std::fabs(actual.x - expected.x) <= tolerance &&
        std::fabs(actual.y - expected.y) <= tolerance &&
        std::fabs(actual.z - expected.z) <= tolerance) {
        return ::testing::AssertionSuccess();
    }
    return ::testing::AssertionFailure()
           << describe(actual) << " is not within " << tolerance << " of " << describe(expected);
}

inline ::testing::AssertionResult matNear(const Matrix4x4& actual, const Matrix4x4& expected,
                                          float tolerance) {
    for (int i = 0; i < 16; ++i) {
        // Written as a negated "within" test because comparisons with NaN are false: a NaN element
        // fails here, while a plain "greater than" would let it pass.
        if (!(std::fabs(actual.m[static_cast<std::size_t>(i)] -
                        expected.m[static_cast<std::size_t>(i)]) <= tolerance)) {
            return ::testing::AssertionFailure() << describe(actual) << "\nis not within "
                                                 << tolerance << " of" << describe(expected);
        }
    }
    return ::testing::AssertionSuccess();
}

// Rotation by an angle in degrees about an axis (normalised here).
inline Quaternion axisAngle(float ax, float ay, float az, float degrees) {
    // The axis must not be zero, since its length is a divisor below. Working in double keeps
    // rounding out until the final casts.
    const double length = std::sqrt(double(ax) * ax + double(ay) * ay + double(az) * az);
    // Dividing by 360 instead of 180 gives half the angle in radians, as a quaternion needs. For
    // 90 degrees about (0, 0, 2), half is pi / 4 and s is 0.7071 / 2, so both w and z come out as
    // 0.7071.
    const double half = degrees * 3.14159265358979323846 / 360.0;
    const double s = std::sin(half) / length;
    return {static_cast<float>(std::cos(half)), static_cast<float>(ax * s),
            static_cast<float>(ay * s), static_cast<float>(az * s)};
}

inline float norm(const Quaternion& q) {
    return std::sqrt(q.w * q.w + q.x * q.x + q.y * q.y + q.z * q.z);
}

}  // namespace kinemor::test

// Braces do not shield commas from the preprocessor, so an argument like Quaternion{1, 0, 0, 0}
// needs its own parentheses. The full ::kinemor::test path lets the macros work from any
// namespace.
#define EXPECT_QUAT_NEAR(actual, expected, tolerance) \
    EXPECT_TRUE(::kinemor::test::quatNear((actual), (expected), (tolerance)))
#define EXPECT_SAME_ROTATION(actual, expected, tolerance) \
    EXPECT_TRUE(::kinemor::test::sameRotation((actual), (expected), (tolerance)))
#define EXPECT_VEC_NEAR(actual, expected, tolerance) \
    EXPECT_TRUE(::kinemor::test::vecNear((actual), (expected), (tolerance)))
#define EXPECT_MAT_NEAR(actual, expected, tolerance) \
    EXPECT_TRUE(::kinemor::test::matNear((actual), (expected), (tolerance)))
