#include "core/Quaternion.h"

#include <cmath>

namespace kinemor {

Quaternion multiply(const Quaternion& p, const Quaternion& q) {
    return {
        p.w * q.w - p.x * q.x - p.y * q.y - p.z * q.z,
        p.w * q.x + p.x * q.w + p.y * q.z - p.z * q.y,
        p.w * q.y - p.x * q.z + p.y * q.w + p.z * q.x,
        p.w * q.z + p.x * q.y - p.y * q.x + p.z * q.w,
    };
}

Quaternion slerp(const Quaternion& q0, const Quaternion& q1, float t) {
    Quaternion end = q1;
    float d = q0.w * q1.w + q0.x * q1.x + q0.y * q1.y + q0.z * q1.z;
    if (d < 0.0f) {
        // q and -q are the same rotation; the negated end lies on the shorter arc.
        end = {-q1.w, -q1.x, -q1.y, -q1.z};
        d = -d;
    }
    float a = 1.0f - t;
    float b = t;
    // Below about 5 degrees sin(theta) is too small to divide by safely; blend linearly.
    if (1.0f - d > 0.001f) {
        const float theta = std::acos(d);
        const float s = std::sin(theta);
        a = std::sin((1.0f - t) * theta) / s;
        b = std::sin(t * theta) / s;
    }
    return {a * q0.w + b * end.w, a * q0.x + b * end.x, a * q0.y + b * end.y, a * q0.z + b * end.z};
}

}  // namespace kinemor
