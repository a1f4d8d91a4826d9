/*
 * Measures DetTrig against the long double functions of the C library, in units of the last place,
 * and accepts an error of at most one. Dense sweeps keep the worst error seen, and a last test
 * pins infinities, NaN, signed zeros and extreme quotients. The reference is finer than double
 * only on platforms whose long double is wider.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>

#include "common/math/DetTrig.h"

using common::DetTrig;

namespace {

// Error of `got` against a long double reference, in units of the last place of the reference
// rounded to double.
double ulpError(double got, long double ref) {
    double r = static_cast<double>(ref);
    double ulp = std::nextafter(std::fabs(r), std::numeric_limits<double>::infinity()) - std::fabs(r);
    if (r == 0) ulp = std::numeric_limits<double>::denorm_min();
    // The difference is taken in long double, so even a correctly rounded result shows its own
    // error of up to 0.5.
    return static_cast<double>(std::fabs(static_cast<long double>(got) - ref) / ulp);
}

TEST(DetTrig, SinCosWithinOneUlpOnADenseSample) {
    double worst = 0;
    // The physics passes angles of a few turns (cushion and contact angles, spin turns of a step).
    for (int i = -200000; i <= 200000; ++i) {
        // Runs to about 62.8 either way, which is ten turns. The offset keeps x off exact zero: i
        // = 0 gives 0.000011.
        double x = i * 0.000314159 + 0.000011;
        worst = std::max(worst, ulpError(DetTrig::sin(x), sinl(static_cast<long double>(x))));
        worst = std::max(worst, ulpError(DetTrig::cos(x), cosl(static_cast<long double>(x))));
    }
    // Growing by a factor instead of a fixed step covers large angles up to 1e6 in about 13,700
    // samples.
    for (double x = 70; x < 1e6; x *= 1.0007) {
        worst = std::max(worst, ulpError(DetTrig::sin(x), sinl(static_cast<long double>(x))));
        worst = std::max(worst, ulpError(DetTrig::cos(-x), cosl(static_cast<long double>(-x))));
    }
    EXPECT_LE(worst, 1.0);
}

TEST(DetTrig, AtanWithinOneUlpOnADenseSample) {
    double worst = 0;
    for (double x = 1e-12; x < 1e12; x *= 1.00013) {
        worst = std::max(worst, ulpError(DetTrig::atan(x), atanl(static_cast<long double>(x))));
        worst = std::max(worst, ulpError(DetTrig::atan(-x), atanl(static_cast<long double>(-x))));
    }
    EXPECT_LE(worst, 1.0);
}

TEST(DetTrig, Atan2WithinOneUlpInEveryQuadrant) {
    double worst = 0;
    for (int i = 0; i < 100000; ++i) {
        double a = i * 0.0000628318 - 3.14159;
        for (double r : {0.013, 1.0, 617.0}) {
            // The reference gets the same rounded y and x, so errors of std::sin and std::cos here
            // do not count against DetTrig.
            double y = r * std::sin(a), x = r * std::cos(a);
            worst = std::max(worst, ulpError(DetTrig::atan2(y, x), atan2l(static_cast<long double>(y),
                                                                          static_cast<long double>(x))));
        }
    }
    EXPECT_LE(worst, 1.0);
}

TEST(DetTrig, SpecialValues) {
    const double inf = std::numeric_limits<double>::infinity();
    EXPECT_TRUE(std::isnan(DetTrig::sin(inf)));
    EXPECT_TRUE(std::isnan(DetTrig::cos(std::nan(""))));
    EXPECT_TRUE(std::signbit(DetTrig::sin(-0.0)));
    EXPECT_EQ(DetTrig::cos(0.0), 1.0);
    EXPECT_EQ(DetTrig::atan(inf), 1.5707963267948966);
    EXPECT_EQ(DetTrig::atan2(0.0, -1.0), 3.141592653589793);
    // The sign of a zero y picks the side of the negative x axis: +0 gives pi, -0 gives -pi.
    EXPECT_EQ(DetTrig::atan2(-0.0, -1.0), -3.141592653589793);
    EXPECT_EQ(DetTrig::atan2(0.0, 0.0), 0.0);
    EXPECT_EQ(DetTrig::atan2(5.0, 0.0), 1.5707963267948966);
    EXPECT_EQ(DetTrig::atan2(-5.0, 0.0), -1.5707963267948966);
    EXPECT_EQ(DetTrig::atan2(inf, -inf), 2.356194490192345);
    EXPECT_EQ(DetTrig::atan2(1e-300, 1e300), 0.0);  // underflows
    EXPECT_EQ(DetTrig::atan2(1e300, 1e-300), 1.5707963267948966);
    EXPECT_TRUE(std::isnan(DetTrig::atan2(std::nan(""), 1.0)));
}

}  // namespace
