/*
 * Checks quaternion multiplication and slerp against hand-worked component values and against
 * matrix products. Exact comparisons stand where no rounding is expected, and tolerances cover the
 * rest. The slerp tests cover equal inputs, opposite signs, long arcs and the switch between the
 * linear and the spherical blend. q and -q turn a vector alike, so the tests choose between
 * comparing components and comparing rotations.
 */
#include "core/Quaternion.h"

#include <gtest/gtest.h>

#include "core/Matrix4x4.h"
#include "support/MathMatchers.h"

namespace kinemor {
namespace {

using test::axisAngle;
using test::norm;

// Both cos 45 and sin 45: a quaternion holds the half angle, so a turn of 90 degrees uses it
// twice.
constexpr float kH = 0.70710678f;

TEST(QuaternionMultiply, IdentityIsNeutralOnBothSides) {
    // The last value has length sqrt(0.3), about 0.55, so a multiply that normalised its result
    // would fail here.
    for (const Quaternion& q :
         {axisAngle(1, 0, 0, 90), axisAngle(1, 2, 3, 37), Quaternion{0.1f, -0.2f, 0.3f, -0.4f}}) {
        EXPECT_EQ(multiply(Quaternion::identity(), q), q);
        EXPECT_EQ(multiply(q, Quaternion::identity()), q);
    }
}

TEST(QuaternionMultiply, HamiltonProductWithLeftOperandFirst) {
    const Quaternion qx{kH, kH, 0, 0};  // 90 degrees about x
    const Quaternion py{kH, 0, kH, 0};  // 90 degrees about y
    // 0.5 * (1 + j)(1 + i) = 0.5 * (1 + i + j + ji), and ji = -k makes the last component
    // negative.
    EXPECT_QUAT_NEAR(multiply(py, qx), (Quaternion{0.5f, 0.5f, 0.5f, -0.5f}), 1e-6f);
    EXPECT_QUAT_NEAR(multiply(qx, py), (Quaternion{0.5f, 0.5f, 0.5f, 0.5f}), 1e-6f);
    EXPECT_NE(multiply(py, qx), multiply(qx, py));
    // i * j = k with the basis units.
    EXPECT_EQ(multiply(Quaternion{0, 1, 0, 0}, Quaternion{0, 0, 1, 0}), (Quaternion{0, 0, 0, 1}));
    EXPECT_EQ(multiply(Quaternion{0, 0, 1, 0}, Quaternion{0, 1, 0, 0}), (Quaternion{0, 0, 0, -1}));
}

TEST(QuaternionMultiply, ProductMatchesProductOfMatrices) {
    const Quaternion p = axisAngle(1, 2, 0.5f, 50);
    const Quaternion q = axisAngle(-0.3f, 1, 2, 120);
    Matrix4x4 expected = toMatrix(p);
    // The matrix multiply works in place: expected goes in as the left factor and comes out as the
    // product.
    multiply(expected, toMatrix(q));
    EXPECT_MAT_NEAR(toMatrix(multiply(p, q)), expected, 1e-5f);
}

TEST(QuaternionSlerp, EqualRotationsStayPutForEveryT) {
    const Quaternion q = axisAngle(0.2f, 1, -0.5f, 73);
    for (float t : {0.0f, 0.25f, 0.5f, 0.9f, 1.0f}) {
        EXPECT_QUAT_NEAR(slerp(q, q, t), q, 1e-6f) << "t = " << t;
    }
}

TEST(QuaternionSlerp, OppositeSignTakesTheShortArc) {
    const Quaternion q = axisAngle(1, 1, 0, 40);
    const Quaternion minusQ{-q.w, -q.x, -q.y, -q.z};
    // The dot product is -1 here. Blending without flipping one end would meet at zero halfway.
    EXPECT_QUAT_NEAR(slerp(q, minusQ, 0.5f), q, 1e-6f);
}

TEST(QuaternionSlerp, MidpointIsHalfTheAngle) {
    const Quaternion result = slerp(Quaternion::identity(), axisAngle(1, 0, 0, 90), 0.5f);
    EXPECT_QUAT_NEAR(result, axisAngle(1, 0, 0, 45), 1e-6f);
    // 20 + 0.25 * (100 - 20) = 40 degrees.
    const Quaternion quarter = slerp(axisAngle(0, 0, 1, 20), axisAngle(0, 0, 1, 100), 0.25f);
    EXPECT_QUAT_NEAR(quarter, axisAngle(0, 0, 1, 40), 1e-6f);
}

TEST(QuaternionSlerp, EndpointsOnLongArcs) {
    struct Case {
        Quaternion q0;
        Quaternion q1;
    };
    const Case cases[] = {
        {Quaternion::identity(), axisAngle(0, 0, 1, 170)},
        {Quaternion::identity(), axisAngle(0, 0, 1, 270)},  // dot < 0: the end flips sign
        {axisAngle(1, 0, 0, 30), axisAngle(0, 1, 1, 200)},
        {axisAngle(1, 2, 3, 10), axisAngle(-3, 2, 1, 179)},
    };
    for (const Case& c : cases) {
        EXPECT_QUAT_NEAR(slerp(c.q0, c.q1, 0.0f), c.q0, 1e-5f);
        // Only the rotation is compared at the end, because the short way may finish on -q1.
        EXPECT_SAME_ROTATION(slerp(c.q0, c.q1, 1.0f), c.q1, 1e-5f);
    }
    // The flipped case ends on -q1, the same rotation reached the short way.
    const Quaternion q1 = axisAngle(0, 0, 1, 270);
    EXPECT_QUAT_NEAR(slerp(Quaternion::identity(), q1, 1.0f),
                     (Quaternion{-q1.w, -q1.x, -q1.y, -q1.z}), 1e-5f);
    // 270 degrees is -90 the short way, so halfway is -45.
    EXPECT_QUAT_NEAR(slerp(Quaternion::identity(), q1, 0.5f), axisAngle(0, 0, 1, -45), 1e-5f);
}

TEST(QuaternionSlerp, CloseRotationsBlendLinearlyWithoutNormalising) {
    // Two degrees apart: the plain component blend, whose length falls short of 1.
    const Quaternion q0 = axisAngle(0, 1, 0, 10);
    const Quaternion q1 = axisAngle(0, 1, 0, 12);
    // The quaternions are 1 degree apart, so the midpoint has length cos 0.5, about 0.99996. The
    // 1e-7 tolerance tells that from a normalised result.
    const Quaternion mid = slerp(q0, q1, 0.5f);
    EXPECT_QUAT_NEAR(mid,
                     (Quaternion{0.5f * (q0.w + q1.w), 0.5f * (q0.x + q1.x), 0.5f * (q0.y + q1.y),
                                 0.5f * (q0.z + q1.z)}),
                     1e-7f);

    // Ten degrees apart: spherical, so the result stays on the unit sphere.
    const Quaternion far = slerp(axisAngle(0, 1, 0, 10), axisAngle(0, 1, 0, 20), 0.5f);
    // A linear blend would have length cos 2.5, about 0.999, and fail here.
    EXPECT_NEAR(norm(far), 1.0f, 2e-6f);
    EXPECT_QUAT_NEAR(far, axisAngle(0, 1, 0, 15), 1e-6f);
}

}  // namespace
}  // namespace kinemor
