#pragma once

namespace kinemor {

// Rotation quaternion stored w, x, y, z (w is the scalar part). No operation normalises.
struct Quaternion {
    float w = 1.0f;
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;

    static constexpr Quaternion identity() { return {1.0f, 0.0f, 0.0f, 0.0f}; }
    friend bool operator==(const Quaternion&, const Quaternion&) = default;
};

// Hamilton product p ⊗ q, p on the left.
Quaternion multiply(const Quaternion& p, const Quaternion& q);

// Spherical interpolation along the shorter arc: t = 0 gives q0, t = 1 gives q1 (up to sign).
// Nearly equal rotations blend linearly. The result is not normalised.
Quaternion slerp(const Quaternion& q0, const Quaternion& q1, float t);

}  // namespace kinemor
