#pragma once

#include "platform/display/Geometry2D.h"

namespace platform {

// Affine 2D transform: x' = a x + c y + tx, y' = b x + d y + ty.
struct Matrix2D {
    float a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;

    static Matrix2D translation(float x, float y) { return {1, 0, 0, 1, x, y}; }
    static Matrix2D scaling(float sx, float sy) { return {sx, 0, 0, sy, 0, 0}; }
    static Matrix2D rotation(float radians);

    // this applied after o: (this * o)(p) = this(o(p)).
    Matrix2D operator*(const Matrix2D& o) const;
    Point2D apply(float x, float y) const { return {a * x + c * y + tx, b * x + d * y + ty}; }
    Point2D apply(Point2D p) const { return apply(p.x, p.y); }
    Matrix2D inverted() const;
    float determinant() const { return a * d - b * c; }
    // Bounds of the transformed rectangle.
    Rect2D transformRect(const Rect2D& r) const;
};

}  // namespace platform
