/*
 * Three floats that start at zero and compare component by component.
 */
#pragma once

namespace kinemor {

struct Vector3 {
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;

    friend bool operator==(const Vector3&, const Vector3&) = default;
};

}  // namespace kinemor
