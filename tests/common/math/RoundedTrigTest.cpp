#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "common/math/DetTrig.h"
#include "common/math/Math2.h"
#include "common/math/RoundedTrig.h"
#include "common/math/SeededRandom.h"

using common::DetTrig;
using common::Math2;
using common::RoundedTrig;

namespace {

std::uint64_t bits(double v) {
    return std::bit_cast<std::uint64_t>(v);
}

double reference(const std::function<double()>& det) {
    return Math2::round(det(), 8);
}

// One function of Math2 at 8 decimals, its DetTrig original, its plain evaluation and its range.
struct Fn {
    std::string name;
    std::function<double(double, double)> math2;  // second argument used by atan2 only
    std::function<double(double, double)> det;
    std::function<double(double, double)> plain;
    std::function<bool(double, double, double&)> quick;
};

std::vector<Fn> functions() {
    return {
        {"sin", [](double x, double) { return Math2::sin(x); },
         [](double x, double) { return DetTrig::sin(x); },
         [](double x, double) { return RoundedTrig::plainSin(x); },
         [](double x, double, double& o) { return RoundedTrig::sin8(x, o); }},
        {"cos", [](double x, double) { return Math2::cos(x); },
         [](double x, double) { return DetTrig::cos(x); },
         [](double x, double) { return RoundedTrig::plainCos(x); },
         [](double x, double, double& o) { return RoundedTrig::cos8(x, o); }},
        {"atan", [](double x, double) { return Math2::atan(x); },
         [](double x, double) { return DetTrig::atan(x); },
         [](double x, double) { return RoundedTrig::plainAtan(x); },
         [](double x, double, double& o) { return RoundedTrig::atan8(x, o); }},
        {"atan2", [](double y, double x) { return Math2::atan2(y, x); },
         [](double y, double x) { return DetTrig::atan2(y, x); },
         [](double y, double x) { return RoundedTrig::plainAtan2(y, x); },
         [](double y, double x, double& o) { return RoundedTrig::atan28(y, x, o); }},
    };
}

// Arguments like the physics passes: angles of a turn or two, tangents of any size, and the
// offsets between two balls or a ball and a vertex.
void sample(const std::string& fn, common::SeededRandom& r, double& a, double& b) {
    if (fn == "sin" || fn == "cos") {
        a = r.next() * 16 - 8;
        if (r.next() < 0.1) a *= std::pow(10.0, -r.next() * 10);
        b = 0;
    } else if (fn == "atan") {
        a = std::pow(10.0, r.next() * 16 - 8) * (r.next() < 0.5 ? -1 : 1);
        b = 0;
    } else {
        a = (r.next() * 1400 - 700) * (r.next() < 0.2 ? 1e-5 : 1);
        b = r.next() * 1400 - 700;
    }
}

TEST(RoundedTrig, EightDecimalResultsAreDetTrigsRoundedBitForBit) {
    for (const Fn& f : functions()) {
        SCOPED_TRACE(f.name);
        common::SeededRandom r(20270101);
        int mismatches = 0;
        double worstPlain = 0;
        for (int i = 0; i < 200000; ++i) {
            double a, b;
            sample(f.name, r, a, b);
            const double want = reference([&] { return f.det(a, b); });
            const double got = f.math2(a, b);
            if (bits(got) != bits(want) && ++mismatches <= 5)
                ADD_FAILURE() << f.name << "(" << a << ", " << b << ") = " << got << ", rounded DetTrig "
                              << want;
            double q;
            if (f.quick(a, b, q)) worstPlain = std::max(worstPlain, std::fabs(f.plain(a, b) - f.det(a, b)));
        }
        EXPECT_EQ(mismatches, 0);
        // The plain evaluation stays far inside the 1e-12 that the midpoint test leaves it.
        EXPECT_LT(worstPlain, 5e-15);
    }
}

// Inputs whose value lies on a rounding midpoint to within a few ulps: the quick path must leave
// them to DetTrig, and the result is still DetTrig's rounded.
TEST(RoundedTrig, ValuesAtARoundingMidpointAreLeftToDetTrig) {
    common::SeededRandom r(7);
    int declined = 0;
    for (int i = 0; i < 2000; ++i) {
        const double n = std::floor(r.next() * 9e7);
        const double mid = (n + 0.5) / 1e8;  // in (0, 0.9)
        struct Case {
            const char* fn;
            double a, b;
        } cases[] = {
            {"sin", std::asin(mid), 0},
            {"cos", std::acos(mid), 0},
            {"atan", std::tan(mid), 0},
            {"atan2", 300 * std::sin(mid), 300 * std::cos(mid)},
        };
        for (const auto& c : cases) {
            for (const Fn& f : functions()) {
                if (f.name != c.fn) continue;
                const double det = f.det(c.a, c.b);
                if (std::fabs(det * 1e8 - std::floor(det * 1e8) - 0.5) > 1e-5) continue;  // not close enough
                double q;
                EXPECT_FALSE(f.quick(c.a, c.b, q)) << c.fn << " " << c.a << " " << c.b;
                ++declined;
                EXPECT_EQ(bits(f.math2(c.a, c.b)), bits(reference([&] { return det; })))
                    << c.fn << " " << c.a;
            }
        }
    }
    EXPECT_GT(declined, 4000);  // most constructed inputs land that close
}

TEST(RoundedTrig, OutsideItsRangesTheQuickPathDeclines) {
    const double inf = std::numeric_limits<double>::infinity();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    double q;
    for (double x : {nan, inf, -inf, 8.0000001, -9.0, 1e6}) {
        EXPECT_FALSE(RoundedTrig::sin8(x, q)) << x;
        EXPECT_FALSE(RoundedTrig::cos8(x, q)) << x;
    }
    for (double x : {nan, inf, 0.0, -0.0, 1e-10, 0x1p61}) EXPECT_FALSE(RoundedTrig::atan8(x, q)) << x;
    const double pairs[][2] = {{0, 1}, {1, 0}, {-0.0, -1}, {nan, 1}, {1, inf}, {1e-300, 1}, {1e30, 1e-30}};
    for (const auto& p : pairs) EXPECT_FALSE(RoundedTrig::atan28(p[0], p[1], q)) << p[0] << " " << p[1];
    // Those still go through DetTrig, with every special value as before.
    EXPECT_EQ(bits(Math2::sin(-0.0)), bits(0.0));
    EXPECT_EQ(Math2::atan2(0, -1), 3.14159265);
    EXPECT_EQ(Math2::atan2(-1, 0), -1.57079633);
    EXPECT_EQ(Math2::atan(0x1p61), 1.57079633);
    EXPECT_TRUE(std::isnan(Math2::cos(nan)));
    EXPECT_EQ(Math2::sin(1e6), reference([] { return DetTrig::sin(1e6); }));
}

TEST(RoundedTrig, OtherFixesAreNotTakenByTheQuickPath) {
    // Only 8 decimals are served quickly; any other fix rounds DetTrig's value as always.
    for (unsigned fix : {0u, 2u, 5u, 9u, 12u}) {
        EXPECT_EQ(bits(Math2::sin(0.7, fix)), bits(Math2::round(DetTrig::sin(0.7), fix))) << fix;
        EXPECT_EQ(bits(Math2::atan2(1, 3, fix)), bits(Math2::round(DetTrig::atan2(1, 3), fix))) << fix;
    }
}

}  // namespace
