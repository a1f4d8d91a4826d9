/*
 * Vector operations that need trigonometry or text; angles are in radians and use DetTrig
 * directly, without Math2's rounding to 8 decimals.
 */
#include "common/math/Vector2D.h"

#include <cmath>

#include "common/math/DetTrig.h"
#include "common/math/Math2.h"
#include "common/math/NumberText.h"

namespace common {

double Vector2D::angle() const {
    return DetTrig::atan2(y, x);
}

void Vector2D::rotate(double angle) {
    double c = DetTrig::cos(angle);
    double s = DetTrig::sin(angle);
    double ox = x;
    double oy = y;
    x = ox * c - oy * s;
    y = ox * s + oy * c;
}

std::string Vector2D::toString() const {
    // Exact halves go up: 0.0625 prints as 0.063, -0.0625 as -0.062. The length is printed
    // unrounded.
    double x3 = Math2::nearestHalfUp(x * 1000.0) / 1000.0;
    double y3 = Math2::nearestHalfUp(y * 1000.0) / 1000.0;
    return "{" + NumberText::format(length()) + " , [" + NumberText::format(x3) + ", " +
           NumberText::format(y3) + "]}";
}

}  // namespace common
