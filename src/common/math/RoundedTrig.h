#pragma once

namespace common {

// The sine, cosine and arctangents that the physics rounds to 8 decimals, without DetTrig's
// double-double work where that work cannot change the rounded result. A plain double evaluation
// in our own code (error below 5e-15 over the ranges below) and DetTrig (below 1 ulp) lie within
// 1e-14 of each other, so they round to the same 8 decimals whenever the plain value, scaled by
// 1e8, lies further than 1e-4 from a rounding midpoint (1e-12 in the result). Each function
// returns false in the rare other cases and outside its range; the caller then rounds DetTrig's
// value. Every result is therefore the very double round(DetTrig::f(x), 8) gives.
class RoundedTrig {
  public:
    // |x| <= 8.
    static bool sin8(double x, double& out);
    static bool cos8(double x, double& out);
    // 2^-30 <= |x| <= 2^60.
    static bool atan8(double x, double& out);
    // x and y non-zero, between 2^-500 and 2^500 in size, |y / x| between 2^-60 and 2^60.
    static bool atan28(double y, double x, double& out);

    // The plain evaluations themselves, over the same ranges (tests compare them with DetTrig).
    static double plainSin(double x);
    static double plainCos(double x);
    static double plainAtan(double x);
    static double plainAtan2(double y, double x);
};

}  // namespace common
