#pragma once

#include <cmath>
#include <string>

namespace common {

// Positions, velocities and directions. Instance operations change the vector itself.
class Vector2D {
  public:
    double x = 0.0;
    double y = 0.0;

    Vector2D() = default;
    Vector2D(double x_, double y_) : x(x_), y(y_) {}

    static double dot(const Vector2D& v, const Vector2D& w) { return v.x * w.x + v.y * w.y; }

    double length() const { return std::sqrt(x * x + y * y); }
    double modulo2() const { return x * x + y * y; }
    // A zero vector becomes (NaN, NaN); callers test first or only compare the result.
    void normalise() {
        const double l = length();
        x = x / l;
        y = y / l;
    }
    void scale(double value) {
        x = x * value;
        y = y * value;
    }
    void reset(double x_ = 0.0, double y_ = 0.0) {
        x = x_;
        y = y_;
    }
    void copyFromXY(double fx, double fy) { reset(fx, fy); }
    double angle() const;
    void rotate(double angle);
    Vector2D cloneThis() const { return *this; }
    Vector2D clone() const { return *this; }
    void reverse() {
        x = -x;
        y = -y;
    }
    std::string toString() const;

    bool operator==(const Vector2D&) const = default;
};

}  // namespace common
