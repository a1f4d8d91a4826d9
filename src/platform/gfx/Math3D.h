#pragma once

#include <array>
#include <cmath>

namespace platform {

struct Vector3D {
    double x = 0, y = 0, z = 0;
    double length() const { return std::sqrt(x * x + y * y + z * z); }
    Vector3D normalized() const {
        double l = length();
        return l > 0 ? Vector3D{x / l, y / l, z / l} : Vector3D{};
    }
};

// A 3x3 rotation (row-major m[row][col]); applied to column vectors.
struct Matrix3x3 {
    std::array<double, 9> m{1, 0, 0, 0, 1, 0, 0, 0, 1};

    double at(int r, int c) const { return m[static_cast<size_t>(r * 3 + c)]; }
    static Matrix3x3 identity() { return {}; }
    // Turn of `degrees` about the unit axis by the right-hand rule on the (x, y, z) components.
    static Matrix3x3 axisAngle(Vector3D axis, double degrees);
    Matrix3x3 operator*(const Matrix3x3& o) const;
    Vector3D apply(Vector3D v) const;
    // The new turn acts after the existing one, about the scene's axes.
    void appendRotation(Vector3D axis, double degrees) { *this = axisAngle(axis, degrees) * *this; }
};

inline Matrix3x3 Matrix3x3::axisAngle(Vector3D axis, double degrees) {
    Vector3D a = axis.normalized();
    if (a.length() == 0) return {};
    double r = degrees * 3.14159265358979323846 / 180.0;
    double c = std::cos(r), s = std::sin(r), t = 1 - c;
    return {{t * a.x * a.x + c, t * a.x * a.y - s * a.z, t * a.x * a.z + s * a.y, t * a.x * a.y + s * a.z,
             t * a.y * a.y + c, t * a.y * a.z - s * a.x, t * a.x * a.z - s * a.y, t * a.y * a.z + s * a.x,
             t * a.z * a.z + c}};
}

inline Matrix3x3 Matrix3x3::operator*(const Matrix3x3& o) const {
    Matrix3x3 r;
    for (int i = 0; i < 3; ++i) {
        for (int j = 0; j < 3; ++j) {
            double s = 0;
            for (int k = 0; k < 3; ++k) s += at(i, k) * o.at(k, j);
            r.m[static_cast<size_t>(i * 3 + j)] = s;
        }
    }
    return r;
}

inline Vector3D Matrix3x3::apply(Vector3D v) const {
    return {at(0, 0) * v.x + at(0, 1) * v.y + at(0, 2) * v.z,
            at(1, 0) * v.x + at(1, 1) * v.y + at(1, 2) * v.z,
            at(2, 0) * v.x + at(2, 1) * v.y + at(2, 2) * v.z};
}

}  // namespace platform
