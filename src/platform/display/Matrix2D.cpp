/*
 * Composes, inverts and applies affine transforms for the display list.
 */
#include "platform/display/Matrix2D.h"

#include <cmath>

namespace platform {

Matrix2D Matrix2D::rotation(float radians) {
    float cs = std::cos(radians), sn = std::sin(radians);
    return {cs, sn, -sn, cs, 0, 0};
}

Matrix2D Matrix2D::operator*(const Matrix2D& o) const {
    return {a * o.a + c * o.b, b * o.a + d * o.b,        a * o.c + c * o.d,
            b * o.c + d * o.d, a * o.tx + c * o.ty + tx, b * o.tx + d * o.ty + ty};
}

Matrix2D Matrix2D::inverted() const {
    float det = determinant();
    if (det == 0) return {0, 0, 0, 0, 0, 0};  // a zero scale collapses everything; nothing maps back
    float ia = d / det, ib = -b / det, ic = -c / det, id = a / det;
    // The new translation undoes the old one through the inverted linear part: scale 2 with tx 10
    // gives scale 0.5 with tx -5, so 20 maps back to 5.
    return {ia, ib, ic, id, -(ia * tx + ic * ty), -(ib * tx + id * ty)};
}

Rect2D Matrix2D::transformRect(const Rect2D& r) const {
    Point2D p[4] = {apply(r.x, r.y), apply(r.right(), r.y), apply(r.x, r.bottom()),
                    apply(r.right(), r.bottom())};
    // Starting from a real corner, not zero, keeps the origin out of the result. All four corners
    // count, since rotation can make any of them the extreme.
    float l = p[0].x, t = p[0].y, rr = p[0].x, bb = p[0].y;
    for (auto& q : p) {
        l = std::min(l, q.x);
        t = std::min(t, q.y);
        rr = std::max(rr, q.x);
        bb = std::max(bb, q.y);
    }
    return {l, t, rr - l, bb - t};
}

}  // namespace platform
