/*
 * Turns a fixed stream of random inputs into text and compares it with a stored file. produce()
 * runs four groups of 250 cases: maths functions, friction, ball against ball, and ball against
 * line and point. One generator feeds all the groups in turn, so a draw added, removed or moved
 * changes every later case and the fixture with it. The test can rewrite the file first, then
 * reads it back and names the first line that differs.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>

#include "billiard/ball/BallData.h"
#include "billiard/collision/Collision.h"
#include "common/math/DetTrig.h"
#include "common/math/Math2.h"

// A thousand fixed inputs through the maths and the contact and friction physics. The outputs
// are written as the bit patterns of the doubles; every compiler, optimisation level and CPU must
// reproduce the committed file byte for byte. Set ORVANTA_UPDATE_FIXTURES=1 to rewrite it after an
// intended change of the physics.

using namespace billiard;
using common::Math2;

namespace {

// Our own generator so that the inputs do not depend on the standard library.
struct SplitMix {
    std::uint64_t s;
    // The state moves on by a fixed odd step and the result is mixed from a copy; unsigned
    // overflow wraps, which the mixing relies on.
    std::uint64_t next() {
        std::uint64_t z = (s += 0x9e3779b97f4a7c15ULL);
        z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
        z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
        return z ^ (z >> 31);
    }
    // Keeps the top 53 bits, as many as a double holds exactly, and scales them into 0 up to but
    // not including 1.
    double unit() { return static_cast<double>(next() >> 11) * 0x1p-53; }
    double range(double lo, double hi) { return lo + unit() * (hi - lo); }
};

// Fixed width of 16 digits, so 1.0 becomes 3ff0000000000000; the buffer also has room for the
// closing zero.
std::string hex(double v) {
    if (std::isnan(v)) return "nan";  // NaN payloads differ between CPUs
    std::uint64_t bits;
    std::memcpy(&bits, &v, sizeof bits);
    char buf[20];
    std::snprintf(buf, sizeof buf, "%016llx", static_cast<unsigned long long>(bits));
    return buf;
}

void putBall(std::ostringstream& out, const BallData& b) {
    out << ' ' << hex(b.positionX()) << ' ' << hex(b.positionY()) << ' ' << hex(b.velocityX()) << ' '
        << hex(b.velocityY()) << ' ' << hex(b.wX()) << ' ' << hex(b.wY()) << ' ' << hex(b.wZ());
}

// Takes five draws whatever the arguments, even with a spin of 0, so the choice of speed or spin
// does not shift the inputs of later cases.
BallData makeBall(SplitMix& r, double x, double y, double speed, double spin) {
    BallData b(1, 12);
    b.setState(BallData::nSTATE_IN_PLAY);
    b.setPosition(x, y);
    // One draw per statement: the order of evaluation of arguments differs between compilers.
    const double vx = r.range(-speed, speed);
    const double vy = r.range(-speed, speed);
    const double wx = r.range(-spin, spin);
    const double wy = r.range(-spin, spin);
    const double wz = r.range(-spin, spin);
    b.setVelocity(vx, vy);
    b.setW(wx, wy, wz);
    return b;
}

std::string produce() {
    SplitMix r{20261227};
    std::ostringstream out;
    for (int i = 0; i < 250; ++i) {
        const double a = r.range(-10, 10);
        const double b = r.range(-700, 700);
        const double c = r.range(-700, 700);
        // Gives 0 to 9 decimals for the rounding below.
        const unsigned fix = static_cast<unsigned>(r.next() % 10);
        out << "math " << i << ' ' << hex(Math2::round(b, fix)) << ' ' << hex(Math2::sin(a)) << ' '
            << hex(Math2::cos(a)) << ' ' << hex(Math2::atan(b / 37)) << ' ' << hex(Math2::atan2(b, c)) << ' '
            << hex(Math2::sqrt(std::fabs(c))) << ' ' << hex(Math2::radiansToDegrees(a)) << ' '
            << hex(Math2::radiansToDegrees(a, 0)) << '\n';
    }
    for (int i = 0; i < 250; ++i) {
        // Every fifth ball is slow and every third has no spin, so case 15 is both.
        const double speed = (i % 5 == 0) ? 3 : 1500;
        BallData b = makeBall(r, 300, 200, speed, (i % 3 == 0) ? 0 : 150);
        // Replaces the drawn sideways spins by those matching the speed at radius 12: a velocity x
        // of 120 gives a y spin of -10. The z spin is kept.
        if (i % 7 == 0) b.setW(b.velocityY() / 12, -b.velocityX() / 12, b.wZ());  // rolling
        Collision::updateVelocity(b, 0.033);
        out << "friction " << i;
        putBall(out, b);
        out << '\n';
    }
    for (int i = 0; i < 250; ++i) {
        const double ang = r.range(-3.2, 3.2);
        // Between 23.5 and 24.5, around the 24 at which two balls of radius 12 touch, so some
        // pairs overlap slightly and others stand apart.
        const double dist = 24 + r.range(-0.5, 0.5);
        BallData a = makeBall(r, 300, 200, 1500, (i % 4 == 0) ? 0 : 120);
        BallData b = makeBall(r, 300 + dist * common::DetTrig::cos(ang),
                              200 + dist * common::DetTrig::sin(ang), (i % 2) ? 0 : 600, 40);
        Collision::ballBallCollision(a, b);
        out << "ballball " << i;
        putBall(out, a);
        putBall(out, b);
        out << '\n';
    }
    for (int i = 0; i < 250; ++i) {
        const double bx = r.range(40, 650);
        const double by = r.range(40, 340);
        BallData b = makeBall(r, bx, by, 1500, (i % 3) ? 60 : 0);
        const double ax = r.range(-300, 300);
        const double ay = r.range(-300, 300);
        // The bounce angle comes from its own random vector, not from the segment s to e, so the
        // bounce is tested independently of the contact times.
        const double angle = Collision::getAngle(ax, ay);
        const double sx = r.range(0, 688);
        const double sy = r.range(0, 378);
        const double ex = r.range(0, 688);
        const double ey = r.range(0, 378);
        const common::Vector2D s(sx, sy), e(ex, ey);
        // Both times are taken before the bounce, from the ball as it was drawn.
        const double tl = Collision::ballLineCollisionTime(b, s, e, 1);
        const double tp = Collision::ballPointCollisionTime(b, s, 1);
        Collision::ballLineCollision(b, angle);
        out << "line " << i << ' ' << hex(angle) << ' ' << hex(tl) << ' ' << hex(tp);
        putBall(out, b);
        out << '\n';
    }
    return out.str();
}

std::string fixturePath() {
    const char* dir = std::getenv("ORVANTA_FIXTURES");
    return std::string(dir ? dir : ORVANTA_SOURCE_DIR "/tests/fixtures") + "/physics/kernel_golden.txt";
}

TEST(KernelGolden, MatchesTheCommittedFixtureByteForByte) {
    const std::string got = produce();
    // Only the variable's presence counts, so a value of 0 also rewrites the file. The temporary
    // stream closes at the end of the statement, before the file is opened for reading.
    if (std::getenv("ORVANTA_UPDATE_FIXTURES")) {
        std::ofstream(fixturePath(), std::ios::binary) << got;
    }
    // Binary mode on both sides keeps line ends untranslated, so the comparison is truly by byte.
    std::ifstream in(fixturePath(), std::ios::binary);
    ASSERT_TRUE(in) << "missing fixture " << fixturePath();
    std::stringstream want;
    want << in.rdbuf();
    if (got == want.str()) return;
    // Reached only when the texts differ; walking both in step finds the line to report instead of
    // printing everything.
    std::istringstream g(got), w(want.str());
    std::string gl, wl;
    int line = 1;
    while (std::getline(g, gl) && std::getline(w, wl) && gl == wl) ++line;
    FAIL() << "first difference at line " << line << "\n got: " << gl << "\nwant: " << wl;
}

}  // namespace
