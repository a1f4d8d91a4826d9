#include "common/math/Math2.h"

#include <chrono>
#include <cmath>
#include <random>

#include "common/math/DetTrig.h"
#include "common/math/RoundedTrig.h"
#include "common/math/SeededRandom.h"

namespace common {
namespace {

IRandomSource* gSource = nullptr;

IRandomSource& defaultSource() {
    static SeededRandom source(static_cast<std::uint64_t>(
        std::chrono::steady_clock::now().time_since_epoch().count() ^ std::random_device{}()));
    return source;
}

double pow10Int(std::uint32_t fix) {
    double m = 1.0;
    for (std::uint32_t i = 0; i < fix && i < 400; ++i) m *= 10.0;
    return m;
}

}  // namespace

double Math2::wrappedPow10(std::uint32_t fix) {
    // 10^fix is held as a 32-bit integer, as the rule says (10^10 and above wrap).
    return static_cast<double>(toInt(pow10Int(fix)));
}

// At the physics' 8 decimals RoundedTrig gives the same double as rounding DetTrig's value, with
// far less work, except near a rounding midpoint, where DetTrig decides.
double Math2::atan2(double y, double x, std::uint32_t fix) {
    double r;
    if (fix == 8 && RoundedTrig::atan28(y, x, r)) return r;
    return round(DetTrig::atan2(y, x), fix);
}
double Math2::atan(double x, std::uint32_t fix) {
    double r;
    if (fix == 8 && RoundedTrig::atan8(x, r)) return r;
    return round(DetTrig::atan(x), fix);
}
double Math2::sin(double x, std::uint32_t fix) {
    double r;
    if (fix == 8 && RoundedTrig::sin8(x, r)) return r;
    return round(DetTrig::sin(x), fix);
}
double Math2::cos(double x, std::uint32_t fix) {
    double r;
    if (fix == 8 && RoundedTrig::cos8(x, r)) return r;
    return round(DetTrig::cos(x), fix);
}

double Math2::radiansToDegrees(double val, std::uint32_t roundFix) {
    double d = (val * 180.0) / PI;
    return roundFix == 0 ? d : round(d, roundFix);
}

double Math2::acos(Vector2D& velo1, Vector2D& velo2) {
    velo1.normalise();
    velo2.normalise();
    double d = velo1.x * velo2.x + velo1.y * velo2.y;
    if (d > 1.0) d = 1.0;
    if (d < -1.0) d = -1.0;
    // arccos d = atan2(sqrt(1 - d^2), d), through our own arctangent.
    return DetTrig::atan2(std::sqrt((1.0 - d) * (1.0 + d)), d);
}

double Math2::random(std::int32_t max, std::int32_t min, std::uint32_t len) {
    double u = randomSource().next();
    double span = (static_cast<double>(max) - static_cast<double>(min)) + 1.0;
    double r = std::floor(u * span) + static_cast<double>(min);
    if (len > 0) r = r / pow10Int(len);
    return r;
}

std::uint32_t Math2::toUintWrapped(double v) {
    if (!std::isfinite(v)) return 0;
    double t = std::trunc(v);
    double m = std::fmod(t, 4294967296.0);
    if (m < 0) m += 4294967296.0;
    return static_cast<std::uint32_t>(m);
}

void Math2::setRandomSource(IRandomSource* source) {
    gSource = source;
}

IRandomSource& Math2::randomSource() {
    return gSource ? *gSource : defaultSource();
}

}  // namespace common
