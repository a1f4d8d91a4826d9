#pragma once

#include <cmath>

#include "billiard/ball/BallData.h"

namespace billiard::plain {

// When moving ball `A` first touches `B`, by the per-call formula the tests' plain models use:
// false when they do not close in, or meet only after `best`. `closing` is the squared speed at
// which they close in.
inline bool ballTime(const BallData& A, const BallData& B, double diamSquare, double best, double& t,
                     double& closing) {
    constexpr double kMin = 1e-11;
    const double dpx = A.positionX() - B.positionX(), dpy = A.positionY() - B.positionY();
    const double dvx = A.velocityX() - B.velocityX(), dvy = A.velocityY() - B.velocityY();
    const double a = dvx * dvx + dvy * dvy;
    if (a < kMin) return false;
    const double b = dpx * dvx + dpy * dvy;
    if (b >= 0) return false;
    double c = dpx * dpx + dpy * dpy - diamSquare;
    if (c < 0) c = 0;
    const double d = b * b - a * c;
    if (d < 0) return false;
    t = (-b - std::sqrt(d)) / a;
    if (t <= 0)
        t = kMin;
    else if (t - kMin > best)
        return false;
    closing = a;
    return true;
}

}  // namespace billiard::plain
