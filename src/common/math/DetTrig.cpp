/*
 * Computes sine, cosine and arc tangent in double-double arithmetic and rounds to a plain double
 * only at the end. sin and cos reduce the argument to a quadrant number and a small remainder,
 * then choose kernel and sign from the quadrant. atan and atan2 settle special and extreme inputs
 * first and send the rest through one arc tangent kernel. All kernels sum series whose
 * coefficients are built once, on first use, and are read-only afterwards.
 */
#include "common/math/DetTrig.h"

#include <array>
#include <cmath>
#include <cstdint>
#include <limits>

namespace common {
namespace {

// Double-double numbers: hi + lo with |lo| <= ulp(hi) / 2. Every step is a plain IEEE operation
// (the build forbids contraction into FMA), so the results are the same everywhere.
struct DD {
    double hi;
    double lo;
};

// Recovers the rounding error of a + b exactly, whichever operand is larger; the order of the
// subtractions matters, so they must not be simplified algebraically.
inline DD twoSum(double a, double b) {
    double s = a + b;
    double bb = s - a;
    double err = (a - (s - bb)) + (b - bb);
    return {s, err};
}

// Cheaper than twoSum but needs |a| >= |b| (or a zero); used to renormalise a result whose low
// part is already small.
inline DD quickTwoSum(double a, double b) {
    double s = a + b;
    double err = b - (s - a);
    return {s, err};
}

// Cuts a into two halves short enough that products of halves are exact. The multiplication
// overflows for a near the top of the double range.
inline void split(double a, double& hi, double& lo) {
    double t = 134217729.0 * a;  // 2^27 + 1
    hi = t - (t - a);
    lo = a - hi;
}

// p + err equals a * b exactly unless something overflows or underflows.
inline DD twoProd(double a, double b) {
    double p = a * b;
    double ah, al, bh, bl;
    split(a, ah, al);
    split(b, bh, bl);
    double err = ((ah * bh - p) + ah * bl + al * bh) + al * bl;
    return {p, err};
}

// Renormalises after folding in each low part, so the result again meets the bound on lo.
inline DD add(DD a, DD b) {
    DD s = twoSum(a.hi, b.hi);
    DD t = twoSum(a.lo, b.lo);
    s.lo += t.hi;
    s = quickTwoSum(s.hi, s.lo);
    s.lo += t.lo;
    return quickTwoSum(s.hi, s.lo);
}

inline DD neg(DD a) {
    return {-a.hi, -a.lo};
}

// The product of the two low parts is left out, being below the precision kept.
inline DD mul(DD a, DD b) {
    DD p = twoProd(a.hi, b.hi);
    p.lo += a.hi * b.lo + a.lo * b.hi;
    return quickTwoSum(p.hi, p.lo);
}

inline DD mulD(DD a, double b) {
    DD p = twoProd(a.hi, b);
    p.lo += a.lo * b;
    return quickTwoSum(p.hi, p.lo);
}

inline DD div(DD a, DD b) {
    double q1 = a.hi / b.hi;
    DD r = add(a, neg(mulD(b, q1)));
    double q2 = r.hi / b.hi;
    r = add(r, neg(mulD(b, q2)));
    double q3 = r.hi / b.hi;
    DD q = quickTwoSum(q1, q2);
    return add(q, {q3, 0.0});
}

// One Newton correction on the plain root: the exact residual a - x * x, divided by 2x. Returning
// early for zero also avoids dividing by it.
inline DD sqrtDD(DD a) {
    if (a.hi <= 0.0) return {0.0, 0.0};
    double x = std::sqrt(a.hi);
    DD r = add(a, neg(twoProd(x, x)));
    return quickTwoSum(x, r.hi / (2.0 * x));
}

constexpr DD kPiOver2{0x1.921fb54442d18p+0, 0x1.1a62633145c07p-54};
constexpr DD kPi{0x1.921fb54442d18p+1, 0x1.1a62633145c07p-53};
// The first two parts equal kPiOver2; the third supplies further bits, needed because the
// subtraction in reduce cancels the leading ones.
constexpr double kPio2Parts[3] = {0x1.921fb54442d18p+0, 0x1.1a62633145c07p-54, -0x1.f1976b7ed8fbcp-110};
constexpr double kTwoOverPi = 0x1.45f306dc9c883p-1;

constexpr int kSinTerms = 15;
constexpr int kAtanTerms = 18;

struct Tables {
    std::array<DD, kSinTerms> sinC{};    // (-1)^k / (2k+1)!
    std::array<DD, kSinTerms> cosC{};    // (-1)^k / (2k)!
    std::array<DD, kAtanTerms> atanC{};  // (-1)^k / (2k+1)

    Tables() {
        DD f{1.0, 0.0};  // 1 / n!
        // n = 5 gives k = 2 and sinC[2] = 1/120; n = 6 gives k = 3 and cosC[3] = -1/720. The last
        // n, 30, gives k = 15 and is dropped by the bounds checks.
        for (int n = 0; n < 2 * kSinTerms + 1; ++n) {
            if (n > 0) f = div(f, {static_cast<double>(n), 0.0});
            int k = n / 2;
            DD v = (k % 2 == 0) ? f : neg(f);
            if (n % 2 == 0) {
                if (k < kSinTerms) cosC[k] = v;
            } else if (k < kSinTerms) {
                sinC[k] = v;
            }
        }
        for (int k = 0; k < kAtanTerms; ++k) {
            DD v = div({1.0, 0.0}, {static_cast<double>(2 * k + 1), 0.0});
            atanC[k] = (k % 2 == 0) ? v : neg(v);
        }
    }
};

const Tables& tables() {
    static const Tables t;
    return t;
}

// Reduces x to r in [-pi/4, pi/4] (about) with x = r + q * pi / 2; returns q mod 4.
int reduce(double x, DD& r) {
    if (std::fabs(x) <= 0.78539816339744828) {
        r = {x, 0.0};
        return 0;
    }
    // Nearest multiple of pi/2: x = 2 gives fn = 1 and r = 2 - pi/2, about 0.429, so sin(2) is
    // computed as cos(0.429).
    double fn = std::floor(x * kTwoOverPi + 0.5);
    DD acc{x, 0.0};
    for (double part : kPio2Parts) acc = add(acc, neg(twoProd(fn, part)));
    r = acc;
    // Taken modulo 4 while still a double, as fn may not fit an int. fmod keeps the sign, so fn =
    // -1 becomes 3.
    double m = std::fmod(fn, 4.0);
    if (m < 0) m += 4.0;
    return static_cast<int>(m);
}

// Sum of c[k] z^k: the first kExact terms in double-double, the small tail in plain doubles
// (it is below 1e-3 of the sum, so its rounding stays far below an ulp of the result).
template <size_t N>
DD series(const std::array<DD, N>& c, DD z, int kExact) {
    // Horner's scheme from the highest power down; the tail uses only z.hi.
    double tail = c[N - 1].hi;
    for (int k = static_cast<int>(N) - 2; k >= kExact; --k) tail = tail * z.hi + c[k].hi;
    DD acc{tail, 0.0};
    for (int k = kExact - 1; k >= 0; --k) acc = add(mul(acc, z), c[k]);
    return acc;
}

DD sinKernel(DD r) {
    DD z = mul(r, r);
    return mul(series(tables().sinC, z, 3), r);
}

DD cosKernel(DD r) {
    DD z = mul(r, r);
    return series(tables().cosC, z, 3);
}

// atan of t >= 0 given as a double-double.
DD atanKernel(DD t) {
    bool inverted = false;
    // atan(t) = pi/2 - atan(1/t) keeps the argument at or below 1.
    if (t.hi > 1.0) {
        t = div({1.0, 0.0}, t);
        inverted = true;
    }
    // Two halvings, atan(t) = 2 atan(t / (1 + sqrt(1 + t^2))), bring t below tan(pi/16) where the
    // series converges fast.
    const DD one{1.0, 0.0};
    // The worst case, t = 1, goes to 0.4142 and then 0.1989.
    for (int i = 0; i < 2; ++i) {
        DD s = sqrtDD(add(one, mul(t, t)));
        t = div(t, add(one, s));
    }
    DD z = mul(t, t);
    DD acc = series(tables().atanC, z, 3);
    // The factor 4 undoes the two halvings.
    DD a = mulD(mul(acc, t), 4.0);
    if (inverted) a = add(kPiOver2, neg(a));
    return a;
}

inline double toDouble(DD a) {
    return a.hi + a.lo;
}

}  // namespace

double DetTrig::sin(double x) {
    if (!std::isfinite(x)) return std::numeric_limits<double>::quiet_NaN();
    // Returning x itself keeps the sign of a negative zero.
    if (x == 0.0) return x;
    DD r;
    int q = reduce(x, r);
    // For x = r + q * pi/2 the sine runs through sin r, cos r, -sin r, -cos r as q goes from 0 to
    // 3.
    switch (q) {
        case 0:
            return toDouble(sinKernel(r));
        case 1:
            return toDouble(cosKernel(r));
        case 2:
            return -toDouble(sinKernel(r));
        default:
            return -toDouble(cosKernel(r));
    }
}

double DetTrig::cos(double x) {
    if (!std::isfinite(x)) return std::numeric_limits<double>::quiet_NaN();
    DD r;
    int q = reduce(x, r);
    switch (q) {
        case 0:
            return toDouble(cosKernel(r));
        case 1:
            return -toDouble(sinKernel(r));
        case 2:
            return -toDouble(cosKernel(r));
        default:
            return toDouble(sinKernel(r));
    }
}

double DetTrig::atan(double x) {
    if (std::isnan(x)) return x;
    if (x == 0.0) return x;
    double ax = std::fabs(x);
    double a;
    // Beyond 2^60 the distance to pi/2, about 1/x, is too small to change the rounded result.
    if (std::isinf(ax) || ax > 0x1p60) {
        a = kPiOver2.hi;
    } else if (ax < 0x1p-30) {
        a = ax;  // atan(x) = x (1 - x^2/3 ...) rounds to x here
    } else {
        a = toDouble(atanKernel({ax, 0.0}));
    }
    return x < 0 ? -a : a;
}

double DetTrig::atan2(double y, double x) {
    if (std::isnan(x) || std::isnan(y)) return std::numeric_limits<double>::quiet_NaN();
    // signbit, unlike a comparison with 0, tells -0 from +0: atan2(0, -0) is pi and atan2(-0, 1)
    // is -0.
    const bool yNeg = std::signbit(y);
    const bool xNeg = std::signbit(x);
    const double ax = std::fabs(x);
    const double ay = std::fabs(y);
    DD a;
    if (ay == 0.0) {
        a = xNeg ? kPi : DD{0.0, 0.0};
    } else if (ax == 0.0) {
        a = kPiOver2;
    } else if (std::isinf(ax) || std::isinf(ay)) {
        // Two infinities count as a diagonal: pi/4, or 3pi/4 when x is negative.
        if (std::isinf(ax) && std::isinf(ay))
            a = xNeg ? DD{0x1.2d97c7f3321d2p+1, 0.0} : DD{0x1.921fb54442d18p-1, 0.0};
        else if (std::isinf(ay))
            a = kPiOver2;
        else
            a = xNeg ? kPi : DD{0.0, 0.0};
    } else {
        double sx = ax, sy = ay;
        double big = sx > sy ? sx : sy;
        // Keep the double-double products away from overflow and underflow; powers of two are exact.
        if (big > 0x1p500) {
            sx *= 0x1p-600;
            sy *= 0x1p-600;
        } else if (big < 0x1p-500) {
            sx *= 0x1p600;
            sy *= 0x1p600;
        }
        // The rounded ratio only selects the branch or serves tiny angles, where atan equals its
        // argument; otherwise the quotient is redone in double-double.
        double ratio = sy / sx;
        DD base;
        if (ratio > 0x1p60) {
            base = kPiOver2;
        } else if (ratio < 0x1p-60) {
            base = {ratio, 0.0};
        } else {
            base = atanKernel(div({sy, 0.0}, {sx, 0.0}));
        }
        // Everything so far used |y| and |x|. For y = -1, x = -1 the base pi/4 becomes 3pi/4 here,
        // and the sign of y then makes it -3pi/4.
        a = xNeg ? add(kPi, neg(base)) : base;
    }
    double r = toDouble(a);
    return yNeg ? -r : r;
}

}  // namespace common
