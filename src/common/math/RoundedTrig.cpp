#include "common/math/RoundedTrig.h"

#include <cmath>

#include "common/math/Math2.h"

namespace common {
namespace {

constexpr double kPiOver2 = 0x1.921fb54442d18p+0;
constexpr double kPi = 0x1.921fb54442d18p+1;
constexpr double kTwoOverPi = 0x1.45f306dc9c883p-1;
// pi / 2 in two parts: the first has 33 significant bits, so its product with a quadrant number
// of a few bits is exact, and the reduction loses nothing to it.
constexpr double kPio2Hi = 0x1.921fb544p+0;
constexpr double kPio2Lo = 0x1.0b4611a626331p-34;

// Taylor coefficients (-1)^k / (2k+1)! for k = 1..9 and (-1)^k / (2k)! for k = 1..10, correctly
// rounded; on |r| <= pi/4 the first omitted terms are below 1e-21.
constexpr double kSin[] = {-0x1.5555555555555p-3,  0x1.1111111111111p-7,   -0x1.a01a01a01a01ap-13,
                           0x1.71de3a556c734p-19,  -0x1.ae64567f544e4p-26, 0x1.6124613a86d09p-33,
                           -0x1.ae7f3e733b81fp-41, 0x1.952c77030ad4ap-49,  -0x1.2f49b46814157p-57};
constexpr double kCos[] = {-0x1.0000000000000p-1,  0x1.5555555555555p-5,   -0x1.6c16c16c16c17p-10,
                           0x1.a01a01a01a01ap-16,  -0x1.27e4fb7789f5cp-22, 0x1.1eed8eff8d898p-29,
                           -0x1.93974a8c07c9dp-37, 0x1.ae7f3e733b81fp-45,  -0x1.6827863b97d97p-53,
                           0x1.e542ba4020225p-62};
// (-1)^k / (2k+1) for k = 0..13; after two halvings the argument is below tan(pi/16), where the
// first omitted term is below 1e-21.
constexpr double kAtan[] = {0x1.0000000000000p+0,  -0x1.5555555555555p-2, 0x1.999999999999ap-3,
                            -0x1.2492492492492p-3, 0x1.c71c71c71c71cp-4,  -0x1.745d1745d1746p-4,
                            0x1.3b13b13b13b14p-4,  -0x1.1111111111111p-4, 0x1.e1e1e1e1e1e1ep-5,
                            -0x1.af286bca1af28p-5, 0x1.8618618618618p-5,  -0x1.642c8590b2164p-5,
                            0x1.47ae147ae147bp-5,  -0x1.2f684bda12f68p-5};

double sinKernel(double r) {
    const double z = r * r;
    double p = kSin[8];
    for (int k = 7; k >= 0; --k) p = p * z + kSin[k];
    return r + (r * z) * p;
}

double cosKernel(double r) {
    const double z = r * r;
    double p = kCos[9];
    for (int k = 8; k >= 0; --k) p = p * z + kCos[k];
    return 1 + z * p;
}

// atan of t in [0, 1].
double atanKernel(double t) {
    // atan(t) = 2 atan(t / (1 + sqrt(1 + t^2))), twice.
    for (int i = 0; i < 2; ++i) t = t / (1 + std::sqrt(1 + t * t));
    const double z = t * t;
    double p = kAtan[13];
    for (int k = 12; k >= 0; --k) p = p * z + kAtan[k];
    return 4 * (p * t);
}

// atan of t > 0.
double atanPositive(double t) {
    return t > 1 ? kPiOver2 - atanKernel(1 / t) : atanKernel(t);
}

// Reduces |x| <= 8 to r in about [-pi/4, pi/4] with x = r + q pi / 2; returns q mod 4.
int reduce(double x, double& r) {
    if (std::fabs(x) <= 0.78539816339744828) {
        r = x;
        return 0;
    }
    const double fn = std::floor(x * kTwoOverPi + 0.5);
    r = (x - fn * kPio2Hi) - fn * kPio2Lo;
    const int n = static_cast<int>(fn);
    return ((n % 4) + 4) % 4;
}

// Rounds `v` to 8 decimals unless it lies within 1e-12 of a rounding midpoint.
bool roundedClearOfMidpoint(double v, double& out) {
    const double u = v * 1e8;
    const double f = u - std::floor(u);
    if (!(std::fabs(f - 0.5) > 1e-4)) return false;
    out = Math2::round(v, 8);
    return true;
}

}  // namespace

double RoundedTrig::plainSin(double x) {
    double r;
    switch (reduce(x, r)) {
        case 0:
            return sinKernel(r);
        case 1:
            return cosKernel(r);
        case 2:
            return -sinKernel(r);
        default:
            return -cosKernel(r);
    }
}

double RoundedTrig::plainCos(double x) {
    double r;
    switch (reduce(x, r)) {
        case 0:
            return cosKernel(r);
        case 1:
            return -sinKernel(r);
        case 2:
            return -cosKernel(r);
        default:
            return sinKernel(r);
    }
}

double RoundedTrig::plainAtan(double x) {
    const double a = atanPositive(std::fabs(x));
    return x < 0 ? -a : a;
}

double RoundedTrig::plainAtan2(double y, double x) {
    const double ax = std::fabs(x);
    const double ay = std::fabs(y);
    const double base = ay > ax ? kPiOver2 - atanKernel(ax / ay) : atanKernel(ay / ax);
    const double a = x < 0 ? kPi - base : base;
    return y < 0 ? -a : a;
}

bool RoundedTrig::sin8(double x, double& out) {
    if (!(std::fabs(x) <= 8)) return false;
    return roundedClearOfMidpoint(plainSin(x), out);
}

bool RoundedTrig::cos8(double x, double& out) {
    if (!(std::fabs(x) <= 8)) return false;
    return roundedClearOfMidpoint(plainCos(x), out);
}

bool RoundedTrig::atan8(double x, double& out) {
    const double ax = std::fabs(x);
    if (!(ax >= 0x1p-30 && ax <= 0x1p60)) return false;
    return roundedClearOfMidpoint(plainAtan(x), out);
}

bool RoundedTrig::atan28(double y, double x, double& out) {
    const double ax = std::fabs(x);
    const double ay = std::fabs(y);
    if (!(ax >= 0x1p-500 && ax <= 0x1p500 && ay >= 0x1p-500 && ay <= 0x1p500)) return false;
    const double ratio = ay / ax;
    if (!(ratio >= 0x1p-60 && ratio <= 0x1p60)) return false;
    return roundedClearOfMidpoint(plainAtan2(y, x), out);
}

}  // namespace common
