#pragma once

#include <cmath>

namespace platform {

// A 2D affine transform: x' = a x + c y + tx, y' = b x + d y + ty.
struct DrawMatrix {
    double a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;

    static DrawMatrix translation(double x, double y) { return {1, 0, 0, 1, x, y}; }
    static DrawMatrix scaling(double sx, double sy) { return {sx, 0, 0, sy, 0, 0}; }
    static DrawMatrix rotation(double radians) {
        double cs = std::cos(radians), sn = std::sin(radians);
        return {cs, sn, -sn, cs, 0, 0};
    }
    // The box a linear gradient spans: its start at the box's left edge and its end at the right,
    // turned by `rotation` about the box centre. The unit gradient runs from -819.2 to 819.2.
    static DrawMatrix gradientBox(double width, double height, double rotation = 0, double x = 0, double y = 0) {
        double cs = std::cos(rotation), sn = std::sin(rotation);
        double sx = width / 1638.4, sy = height / 1638.4;
        return {cs * sx, sn * sx, -sn * sy, cs * sy, x + width / 2, y + height / 2};
    }

    // This transform applied after `first`.
    DrawMatrix after(const DrawMatrix& first) const {
        return {a * first.a + c * first.b,   b * first.a + d * first.b,   a * first.c + c * first.d,
                b * first.c + d * first.d,   a * first.tx + c * first.ty + tx, b * first.tx + d * first.ty + ty};
    }
    bool isTranslationOnly() const { return a == 1 && b == 0 && c == 0 && d == 1; }
};

}  // namespace platform
