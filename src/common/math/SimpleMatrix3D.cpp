/*
 * Builds and composes 3x3 rotations in place. rotationMatrix overwrites all nine fields, so it
 * needs no reset first, while multiply puts its argument on the right, so with column vectors b
 * acts first.
 */
#include "common/math/SimpleMatrix3D.h"

#include "common/math/DetTrig.h"

namespace common {

void SimpleMatrix3D::reset() {
    *this = SimpleMatrix3D();
}

void SimpleMatrix3D::multiply(const SimpleMatrix3D& b) {
    // The products need the old entries after the fields start to change.
    const SimpleMatrix3D a = *this;
    n11 = a.n11 * b.n11 + a.n12 * b.n21 + a.n13 * b.n31;
    n12 = a.n11 * b.n12 + a.n12 * b.n22 + a.n13 * b.n32;
    n13 = a.n11 * b.n13 + a.n12 * b.n23 + a.n13 * b.n33;
    n21 = a.n21 * b.n11 + a.n22 * b.n21 + a.n23 * b.n31;
    n22 = a.n21 * b.n12 + a.n22 * b.n22 + a.n23 * b.n32;
    n23 = a.n21 * b.n13 + a.n22 * b.n23 + a.n23 * b.n33;
    n31 = a.n31 * b.n11 + a.n32 * b.n21 + a.n33 * b.n31;
    n32 = a.n31 * b.n12 + a.n32 * b.n22 + a.n33 * b.n32;
    n33 = a.n31 * b.n13 + a.n32 * b.n23 + a.n33 * b.n33;
}

void SimpleMatrix3D::rotationMatrix(const Vector3D& point, double rad) {
    const double c = DetTrig::cos(rad);
    const double s = DetTrig::sin(rad);
    // For the axis (0, 0, 1) and a quarter turn, c is about 0 and s and t about 1, so n12 = -1,
    // n21 = 1 and n33 = 1: x turns toward y.
    const double t = 1 - c;
    const double x = point.x, y = point.y, z = point.z;
    n11 = c + x * x * t;
    n12 = -(s * z) + x * y * t;
    n13 = s * y + x * z * t;
    n21 = s * z + x * y * t;
    n22 = c + y * y * t;
    n23 = -(s * x) + y * z * t;
    n31 = -(s * y) + x * z * t;
    n32 = s * x + y * z * t;
    n33 = c + z * z * t;
}

}  // namespace common
