/*
 * Checks Math2 and SeededRandom in two ways: small cases with known results, and long seeded runs
 * held against slower code that follows the written rules step by step. In those runs ruleToUint()
 * is the reference for the integer conversions and also supplies the factor for ruleRound(), whose
 * results must equal Math2's bit for bit. Math2 draws random numbers from a source installed
 * through setRandomSource(), so the tests that install a local object put back null at their end.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <set>
#include <vector>

#include "common/math/DetTrig.h"
#include "common/math/Math2.h"
#include "common/math/SeededRandom.h"

using common::Math2;
using common::Vector2D;

namespace {

struct RoundCase {
    double val;
    unsigned fix;
    double expected;
};

TEST(Math2Round, HalvesGoTowardPositiveInfinity) {
    // Adding 0.5 and flooring would fail for 0.49999999999999994, where the sum itself rounds up
    // to 1. The halves differ by sign: 2.5 gives 3, but -2.5 gives -2.
    const RoundCase cases[] = {
        {0.125, 2, 0.13},
        {-0.125, 2, -0.12},
        {1e-11, 5, 0.0},
        {2.5, 0, 3.0},
        {-2.5, 0, -2.0},
        {0.49999999999999994, 0, 0.0},
        {-0.5, 0, 0.0},
        {1.005, 2, 1.0},  // 1.005 * 100 is 100.49999999999999
        {123.456789, 5, 123.45679},
        {0.05830903790087464, 8, 0.05830904},
        {-1.5, 0, -1.0},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Math2::round(c.val, c.fix), c.expected) << c.val << " fix " << c.fix;
    }
}

TEST(Math2Round, ZeroResultIsPositiveZero) {
    // EXPECT_EQ takes -0.0 and 0.0 as equal, so the sign has to be tested by itself.
    EXPECT_FALSE(std::signbit(Math2::round(-0.4, 0)));
    EXPECT_FALSE(std::signbit(Math2::round(-1e-12, 5)));
    EXPECT_FALSE(std::signbit(Math2::round(-0.0, 5)));
}

TEST(Math2Round, NonFiniteAndHugeValuesPassThrough) {
    EXPECT_TRUE(std::isnan(Math2::round(std::nan(""), 5)));
    EXPECT_EQ(Math2::round(std::numeric_limits<double>::infinity(), 5),
              std::numeric_limits<double>::infinity());
    EXPECT_EQ(Math2::round(1e20, 0), 1e20);
    // This is 2^52 + 1: adding 0.5 would land on a tie and round to the even neighbour, one too
    // high.
    EXPECT_EQ(Math2::round(4503599627370497.0, 0), 4503599627370497.0);  // already whole
}

TEST(Math2ToInt, TruncatesTowardZeroAndWraps) {
    // Worked values: 1e10 less two times 2^32 leaves 1410065408, and -1.9 is cut to -1, which as
    // unsigned is 2^32 - 1. Values that are not finite give 0.
    struct Case {
        double v;
        std::int32_t i;
        std::uint32_t u;
    } cases[] = {
        {1.9, 1, 1},
        {-1.9, -1, 4294967295u},
        {2147483648.0, -2147483647 - 1, 2147483648u},
        {4294967296.0 + 5.5, 5, 5},
        {-4294967297.0, -1, 4294967295u},
        {1e10, 1410065408, 1410065408u},
        {std::nan(""), 0, 0},
        {std::numeric_limits<double>::infinity(), 0, 0},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Math2::toInt(c.v), c.i) << c.v;
        EXPECT_EQ(Math2::toUint(c.v), c.u) << c.v;
    }
}

TEST(Math2, RadiansToDegreesRoundsUnlessFixIsZero) {
    EXPECT_EQ(Math2::radiansToDegrees(1.0), 57.3);
    // With fix 0 the full 57.29577... comes back, not the 57 that round() would give for fix 0.
    EXPECT_EQ(Math2::radiansToDegrees(1.0, 0), (1.0 * 180) / Math2::PI);
}

TEST(Math2, RoundedTrigHelpers) {
    // In double the sine of this angle comes out a hair below 0.5; the rounding is what allows an
    // exact comparison.
    EXPECT_EQ(Math2::sin(Math2::PI / 6), 0.5);
    EXPECT_EQ(Math2::cos(Math2::PI), -1.0);
    EXPECT_FALSE(std::signbit(Math2::sin(-Math2::PI)));  // -1.2e-16 rounds to +0
    EXPECT_EQ(Math2::atan2(1, 1), 0.78539816);
    EXPECT_EQ(Math2::atan(1), 0.78539816);
    EXPECT_EQ(Math2::sqrt(2), 1.41421);
    EXPECT_EQ(Math2::sqrt(2, 8), 1.41421356);
}

TEST(Math2, DistancesAreUnrounded) {
    EXPECT_EQ(Math2::getDist(0, 0, 3, 4), 5.0);
    EXPECT_EQ(Math2::getDist(1, 1, 2, 2), std::sqrt(2.0));
    EXPECT_EQ(Math2::getDestByPoint(Vector2D(2, 2), Vector2D(1, 1)), std::sqrt(2.0));
}

TEST(Math2, RotateCalculateReverseThenForwardReturnsThePoint) {
    const double angles[] = {0.3, 1.2, 2.9, -0.7, -2.2};
    for (double a : angles) {
        const double s = Math2::sin(a), c = Math2::cos(a);
        Vector2D back = Math2::rotateCalculate(37.5, -12.25, s, c, true);
        Vector2D p = Math2::rotateCalculate(back.x, back.y, s, c, false);
        // s and c are already rounded to 8 decimals, so the two turns do not cancel exactly. The y
        // check shares the tolerance of x because the rotation mixes x into y.
        EXPECT_NEAR(p.x, 37.5, 37.5 * 1e-7) << a;
        EXPECT_NEAR(p.y, -12.25, 37.5 * 1e-7) << a;
    }
    Vector2D q = Math2::rotateCalculate(1, 0, 1, 0, false);  // quarter turn
    EXPECT_EQ(q.x, 0);
    EXPECT_EQ(q.y, 1);
}

TEST(Math2, AcosNormalisesArgumentsAndClamps) {
    Vector2D a(3, 4), b(6, 8);
    EXPECT_EQ(Math2::acos(a, b), 0.0);
    // acos() changes the vectors it is given: a, once (3, 4), is now of length 1, and b.x has
    // become 6 / 10.
    EXPECT_DOUBLE_EQ(a.length(), 1.0);
    EXPECT_DOUBLE_EQ(b.x, 0.6);
    // Slightly above 1 after rounding of the normalised components.
    Vector2D c(0.1, 0.7), d(0.1, 0.7);
    // Without the clamp, a dot product above 1 would make the arc cosine NaN.
    EXPECT_EQ(Math2::acos(c, d), 0.0);
    Vector2D e(1, 0), f(-2, 0);
    EXPECT_EQ(Math2::acos(e, f), 3.141592653589793);
    Vector2D g(1, 0), h(0, 5);
    EXPECT_EQ(Math2::acos(g, h), 1.5707963267948966);
}

// Returns the same draw each time, so a result of Math2::random() can be worked out exactly.
class FixedSource : public common::IRandomSource {
  public:
    explicit FixedSource(double v) : v_(v) {}
    double next() override { return v_; }
    double v_;
};

TEST(Math2Random, BoundsAndSteps) {
    common::SeededRandom rng(7);
    Math2::setRandomSource(&rng);
    std::set<double> seen;
    for (int i = 0; i < 5000; ++i) {
        double r = Math2::random(100, 0);
        ASSERT_GE(r, 0);
        ASSERT_LE(r, 100);
        ASSERT_EQ(r, std::floor(r));
        seen.insert(r);
        // The third argument counts decimals: whole steps from -200 to 200 come back as hundredths
        // from -2 to 2.
        double s = Math2::random(200, -200, 2);
        ASSERT_GE(s, -2.0);
        ASSERT_LE(s, 2.0);
        ASSERT_NEAR(s * 100, std::round(s * 100), 1e-9);
    }
    // Both bounds are included, so 0 to 100 makes 101 values, and 5000 draws from a fixed seed
    // must hit them all.
    EXPECT_EQ(seen.size(), 101u);
    Math2::setRandomSource(nullptr);
}

TEST(Math2Random, SmallerBoundFirstFollowsTheFormula) {
    FixedSource zero(0.0), high(0.9999999);
    Math2::setRandomSource(&zero);
    EXPECT_EQ(Math2::random(15, 20), 20);  // U = 0 gives the second argument
    Math2::setRandomSource(&high);
    // Fits floor(U * (first - second + 1)) + second: -4 * 0.9999999 floors to -4, and 20 - 4 is
    // 16.
    EXPECT_EQ(Math2::random(15, 20), 16);
    EXPECT_EQ(Math2::random(100, 0), 100);
    Math2::setRandomSource(nullptr);
}

TEST(SeededRandom, SameSeedSameSequence) {
    common::SeededRandom a(42), b(42), c(43);
    bool differs = false;
    for (int i = 0; i < 100; ++i) {
        double x = a.next();
        ASSERT_EQ(x, b.next());
        ASSERT_GE(x, 0.0);
        ASSERT_LT(x, 1.0);
        // Once a difference is found the short circuit stops drawing from c, whose later values no
        // longer matter.
        differs = differs || x != c.next();
    }
    EXPECT_TRUE(differs);
}

// The rounding and the integer cut exactly as the rules write them: 10^fix by repeated products
// stored into a 32-bit integer, and the cut toward zero wrapped modulo 2^32 through fmod. The
// quick forms in Math2 must give the same bits for every value.
std::uint32_t ruleToUint(double v) {
    if (!std::isfinite(v)) return 0;
    double m = std::fmod(std::trunc(v), 4294967296.0);
    // fmod keeps the sign of its first argument, so -1 has to be lifted to 4294967295.
    if (m < 0) m += 4294967296.0;
    return static_cast<std::uint32_t>(m);
}

double ruleRound(double val, unsigned fix) {
    double p = 1;
    for (unsigned i = 0; i < fix; ++i) p *= 10;
    // The wrap shows from fix 10 on: 10^10 becomes 1410065408, and for fix 12 the factor is even
    // negative, -727379968. The test below runs to fix 12 and so covers these.
    const double m = static_cast<double>(static_cast<std::int32_t>(ruleToUint(p)));
    const double r = Math2::nearestHalfUp(val * m) / m;
    // -0.0 == 0 holds, so this also turns a negative zero into a positive one.
    return r == 0 ? 0.0 : r;
}

std::uint64_t bitsOf(double v) {
    std::uint64_t b;
    std::memcpy(&b, &v, sizeof b);
    return b;
}

TEST(Math2QuickForms, ToIntAndToUintMatchTheWrapRuleEverywhere) {
    const double two31 = 2147483648.0, two32 = 4294967296.0;
    // Both sides of 2^31 and 2^32 in either sign, where a plain cast would overflow, plus sizes
    // near and far beyond the range of 64-bit integers.
    std::vector<double> values = {0.0,
                                  -0.0,
                                  0.5,
                                  -0.5,
                                  1,
                                  -1,
                                  two31 - 1,
                                  two31,
                                  two31 + 0.5,
                                  -two31,
                                  -two31 - 1,
                                  two32 - 1,
                                  two32 - 0.5,
                                  two32,
                                  two32 + 1,
                                  -two32 + 0.5,
                                  -two32,
                                  -two32 - 1,
                                  1e15,
                                  -1e15,
                                  0x1p62,
                                  -0x1p63,
                                  1e300,
                                  4.9e-324,
                                  -4.9e-324,
                                  std::nextafter(two32, 0.0),
                                  std::nextafter(-two32, 0.0)};
    common::SeededRandom r(17);
    // The random exponent spreads the sizes from fractions up to 2^69, well past the 32-bit wrap.
    for (int i = 0; i < 200000; ++i) values.push_back((r.next() - 0.5) * std::pow(2.0, r.next() * 70));
    for (double v : values) {
        ASSERT_EQ(Math2::toUint(v), ruleToUint(v)) << v;
        ASSERT_EQ(Math2::toInt(v), static_cast<std::int32_t>(ruleToUint(v))) << v;
    }
}

TEST(Math2QuickForms, RoundMatchesTheRuleForEveryFix) {
    common::SeededRandom r(23);
    for (unsigned fix = 0; fix <= 12; ++fix) {
        for (int i = 0; i < 20000; ++i) {
            const double v = (r.next() - 0.5) * std::pow(10.0, r.next() * 16 - 8);
            ASSERT_EQ(bitsOf(Math2::round(v, fix)), bitsOf(ruleRound(v, fix))) << v << " fix " << fix;
        }
        for (double v : {0.125, -0.125, 2.5, -2.5, 1e-11, -0.0, 1e20, 123.456789})
            EXPECT_EQ(bitsOf(Math2::round(v, fix)), bitsOf(ruleRound(v, fix))) << v << " fix " << fix;
    }
}

}  // namespace
