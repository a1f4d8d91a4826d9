#pragma once

#include <cmath>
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
    static double round(double val, std::uint32_t fix = 5) {
        const double m = fix < 10 ? kPow10[fix] : wrappedPow10(fix);
        const double r = nearestHalfUp(val * m) / m;
        return r == 0.0 ? 0.0 : r;
    }
    static double atan2(double y, double x, std::uint32_t fix = 8);
    static double atan(double x, std::uint32_t fix = 8);
    static double sin(double x, std::uint32_t fix = 8);
    static double cos(double x, std::uint32_t fix = 8);
    static double sqrt(double val, std::uint32_t roundFix = 5) { return round(std::sqrt(val), roundFix); }
    static double radiansToDegrees(double val, std::uint32_t roundFix = 2);
    static double getDist(double x1, double y1, double x2, double y2) {
        const double dx = x2 - x1;
        const double dy = y2 - y1;
        return std::sqrt(dx * dx + dy * dy);
    }
    static double getDestByPoint(const Vector2D& p1, const Vector2D& p2) {
        const double dx = p1.x - p2.x;
        const double dy = p1.y - p2.y;
        return std::sqrt(dx * dx + dy * dy);
    }
    static Vector2D rotateCalculate(double xpos, double ypos, double sin, double cos, bool reverse) {
        if (reverse) return Vector2D(xpos * cos + ypos * sin, ypos * cos - xpos * sin);
        return Vector2D(xpos * cos - ypos * sin, ypos * cos + xpos * sin);
    }
    // Normalises both vectors in place (callers see them changed).
    static double acos(Vector2D& velo1, Vector2D& velo2);
    // floor(U * (max - min + 1)) + min, divided by 10^len when len > 0.
    static double random(std::int32_t max, std::int32_t min, std::uint32_t len = 0);

    // The nearest integer, exact halves toward +infinity.
    static double nearestHalfUp(double x) {
        if (!std::isfinite(x) || std::fabs(x) >= 0x1p52) return x;
        const double f = std::floor(x);
        // x - f is exact below 2^52.
        return (x - f) >= 0.5 ? f + 1.0 : f;
    }

    // A real stored into a 32-bit integer: cut toward zero, wrapped modulo 2^32; NaN and the
    // infinities give 0. C++ leaves out-of-range casts undefined, so every such store goes here.
    static std::int32_t toInt(double v) { return static_cast<std::int32_t>(toUint(v)); }
    static std::uint32_t toUint(double v) {
        // Inside (-2^32, 2^32) the 64-bit cut is defined and wraps like the general rule.
        if (v > -4294967296.0 && v < 4294967296.0)
            return static_cast<std::uint32_t>(static_cast<std::int64_t>(v));
        return toUintWrapped(v);
    }

    // The source behind `random`; nullptr restores the game's unseeded default.
    static void setRandomSource(IRandomSource* source);
    static IRandomSource& randomSource();

  private:
    // 10^fix held as a 32-bit integer, for the fixes below 10 (where it does not wrap yet).
    static constexpr double kPow10[10] = {1e0, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8, 1e9};
    // The same for any fix: the power of ten by repeated products, then stored into an integer.
    static double wrappedPow10(std::uint32_t fix);
    // toUint for the values outside (-2^32, 2^32): wrapped modulo 2^32 through fmod.
    static std::uint32_t toUintWrapped(double v);
};

}  // namespace common
