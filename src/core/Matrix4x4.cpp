#include "core/Matrix4x4.h"

#include <cmath>

#include "core/Numbers.h"
#include "core/TextOutput.h"

namespace kinemor {

namespace {

// Degrees to radians with the constants the stored data was made with; negative angles are
// brought once into the positive turn.
float toRadians(float degrees) {
    float radians = degrees * 0.0055555557f * 3.1415927f;
    if (radians < 0.0f)
        radians += 6.2831855f;
    return radians;
}

// Determinant of the 3x3 matrix left after removing one row and one column.
float minor(const Matrix4x4& m, int row, int column) {
    float e[3][3];
    int r = 0;
    for (int i = 0; i < 4; ++i) {
        if (i == row)
            continue;
        int c = 0;
        for (int j = 0; j < 4; ++j) {
            if (j == column)
                continue;
            e[r][c++] = m(i, j);
        }
        ++r;
    }
    return e[0][0] * e[1][1] * e[2][2] + e[0][1] * e[1][2] * e[2][0] + e[0][2] * e[1][0] * e[2][1] -
           e[0][2] * e[1][1] * e[2][0] - e[0][0] * e[1][2] * e[2][1] - e[0][1] * e[1][0] * e[2][2];
}

}  // namespace

void identity(Matrix4x4& m) {
    m = Matrix4x4{};
}

void copy(const Matrix4x4& from, Matrix4x4& to) {
    to = from;
}

Matrix4x4 toMatrix(const Quaternion& q) {
    const float w = q.w, x = q.x, y = q.y, z = q.z;
    Matrix4x4 r;
    r(0, 0) = 1.0f - 2.0f * (y * y + z * z);
    r(0, 1) = 2.0f * (x * y - w * z);
    r(0, 2) = 2.0f * (x * z + w * y);
    r(1, 0) = 2.0f * (x * y + w * z);
    r(1, 1) = 1.0f - 2.0f * (x * x + z * z);
    r(1, 2) = 2.0f * (y * z - w * x);
    r(2, 0) = 2.0f * (x * z - w * y);
    r(2, 1) = 2.0f * (y * z + w * x);
    r(2, 2) = 1.0f - 2.0f * (x * x + y * y);
    return r;
}

void multiply(Matrix4x4& m, const Matrix4x4& n) {
    // The product goes to a temporary first so that n may be m itself.
    Matrix4x4 result;
    for (int r = 0; r < 4; ++r) {
        for (int c = 0; c < 4; ++c) {
            float sum = 0.0f;
            for (int k = 0; k < 4; ++k)
                sum += m(r, k) * n(k, c);
            result(r, c) = sum;
        }
    }
    m = result;
}

void rotate(Matrix4x4& m, float ax, float ay, float az) {
    const float a = toRadians(ax);
    const float b = toRadians(ay);
    const float c = toRadians(az);

    Matrix4x4 rx;
    rx(1, 1) = std::cos(a);
    rx(1, 2) = std::sin(a);
    rx(2, 1) = -std::sin(a);
    rx(2, 2) = std::cos(a);

    Matrix4x4 ry;
    ry(0, 0) = std::cos(b);
    ry(0, 2) = -std::sin(b);
    ry(2, 0) = std::sin(b);
    ry(2, 2) = std::cos(b);

    Matrix4x4 rz;
    rz(0, 0) = std::cos(c);
    rz(0, 1) = std::sin(c);
    rz(1, 0) = -std::sin(c);
    rz(1, 1) = std::cos(c);

    multiply(m, rx);
    multiply(m, ry);
    multiply(m, rz);
}

void translate(Matrix4x4& m, float x, float y, float z) {
    Matrix4x4 t;
    t(3, 0) = x;
    t(3, 1) = y;
    t(3, 2) = z;
    multiply(m, t);
}

Vector3 transformPoint(const Matrix4x4& m, const Vector3& p) {
    return {p.x * m(0, 0) + p.y * m(1, 0) + p.z * m(2, 0) + m(3, 0),
            p.x * m(0, 1) + p.y * m(1, 1) + p.z * m(2, 1) + m(3, 1),
            p.x * m(0, 2) + p.y * m(1, 2) + p.z * m(2, 2) + m(3, 2)};
}

bool invert(Matrix4x4& m) {
    Matrix4x4 cofactor;
    for (int r = 0; r < 4; ++r) {
        for (int c = 0; c < 4; ++c) {
            const float value = minor(m, r, c);
            cofactor(r, c) = (r + c) % 2 != 0 ? -value : value;
        }
    }
    float det = 0.0f;
    for (int c = 0; c < 4; ++c)
        det += m(0, c) * cofactor(0, c);
    // The limit is the decimal 0.000001 itself: its nearest float lies just below it, and a
    // determinant of exactly that float counts as singular. NaN fails this test as well, so a
    // broken matrix is never replaced by a worse one.
    if (!(static_cast<double>(std::fabs(det)) >= 0.000001))
        return false;
    for (int r = 0; r < 4; ++r) {
        for (int c = 0; c < 4; ++c)
            m(r, c) = cofactor(c, r) / det;
    }
    return true;
}

bool write(const Matrix4x4& m, std::FILE* file) {
    TextOutput out(file);
    write(m, out);
    return out.flush();
}

void write(const Matrix4x4& m, TextOutput& out) {
    for (int r = 0; r < 4; ++r) {
        out.fixed(m(r, 0), 6).character(' ').fixed(m(r, 1), 6).character(' ');
        out.fixed(m(r, 2), 6).character(' ').fixed(m(r, 3), 6).character('\n');
    }
}

bool read(Matrix4x4& m, LineTokenizer& tokenizer, ByteSource& source) {
    for (int r = 0; r < 4; ++r) {
        if (tokenizer.nextLine(source) != 4)
            return false;
        for (int c = 0; c < 4; ++c)
            m(r, c) = parseFloat(tokenizer.token(c));
    }
    return true;
}

}  // namespace kinemor
