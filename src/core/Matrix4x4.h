#pragma once

#include <array>
#include <cstdio>

#include "core/ByteSource.h"
#include "core/LineTokenizer.h"
#include "core/Quaternion.h"
#include "core/Vector3.h"

namespace kinemor {

class TextOutput;

// Row-major 4x4 matrix; points are row vectors multiplied from the left (p' = p · M), so the
// translation sits in row 3. Operations that take a second matrix multiply it on the right.
struct Matrix4x4 {
    std::array<float, 16> m{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

    float& operator()(int row, int column) { return m[4 * row + column]; }
    float operator()(int row, int column) const { return m[4 * row + column]; }
    friend bool operator==(const Matrix4x4&, const Matrix4x4&) = default;
};

void identity(Matrix4x4& m);
void copy(const Matrix4x4& from, Matrix4x4& to);
// The rotation matrix of a quaternion.
Matrix4x4 toMatrix(const Quaternion& q);
// m becomes m · n; n may be m itself.
void multiply(Matrix4x4& m, const Matrix4x4& n);
// m becomes m · Rx(ax) · Ry(ay) · Rz(az); angles in degrees.
void rotate(Matrix4x4& m, float ax, float ay, float az);
// m becomes m · T(x, y, z).
void translate(Matrix4x4& m, float x, float y, float z);
// p · m with the fourth column ignored (no division).
Vector3 transformPoint(const Matrix4x4& m, const Vector3& p);
// In place by cofactors; false and m unchanged when |det| < 0.000001.
bool invert(Matrix4x4& m);
// Four lines "%.6f %.6f %.6f %.6f". False when a write fails.
bool write(const Matrix4x4& m, std::FILE* file);
void write(const Matrix4x4& m, TextOutput& out);
// Four non-blank lines of exactly four numbers; false on any other line or at the end of input
// (rows read before stay in m).
bool read(Matrix4x4& m, LineTokenizer& tokenizer, ByteSource& source);

}  // namespace kinemor
