#pragma once

#include <cstdint>

#include "common/math/IRandomSource.h"
#include "common/math/Vector2D.h"

namespace common {

// Rounded trigonometry and helpers that every physics computation goes through. The decimal
// rounding of the trig and square-root results is what keeps online opponents, replays and trick
// solutions on the same shot; do not remove or move it.
class Math2 {
  public:
    static constexpr double PI = 3.141592653589793;

    // N(val * 10^fix) / 10^fix with exact halves going toward +infinity; a zero result is +0.
    static double round(double val, std::uint32_t fix = 5);
    static double atan2(double y, double x, std::uint32_t fix = 8);
    static double atan(double x, std::uint32_t fix = 8);
    static double sin(double x, std::uint32_t fix = 8);
    static double cos(double x, std::uint32_t fix = 8);
    static double sqrt(double val, std::uint32_t roundFix = 5);
    static double radiansToDegrees(double val, std::uint32_t roundFix = 2);
    static double getDist(double x1, double y1, double x2, double y2);
    static double getDestByPoint(const Vector2D& p1, const Vector2D& p2);
    static Vector2D rotateCalculate(double xpos, double ypos, double sin, double cos, bool reverse);
    // Normalises both vectors in place (callers see them changed).
    static double acos(Vector2D& velo1, Vector2D& velo2);
    // floor(U * (max - min + 1)) + min, divided by 10^len when len > 0.
    static double random(std::int32_t max, std::int32_t min, std::uint32_t len = 0);

    // The nearest integer, exact halves toward +infinity.
    static double nearestHalfUp(double x);

    // A real stored into a 32-bit integer: cut toward zero, wrapped modulo 2^32; NaN and the
    // infinities give 0. C++ leaves out-of-range casts undefined, so every such store goes here.
    static std::int32_t toInt(double v);
    static std::uint32_t toUint(double v);

    // The source behind `random`; nullptr restores the game's unseeded default.
    static void setRandomSource(IRandomSource* source);
    static IRandomSource& randomSource();
};

}  // namespace common
