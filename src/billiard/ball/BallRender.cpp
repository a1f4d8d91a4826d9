/*
 * Draws balls in software as shaded, turned spheres. Library pictures are loaded on the first
 * texture request, made opaque and combined into one cached texture per ball number. A renderer
 * then walks the target's pixels and lets shade() find the matching texture point, its brightness
 * and the coverage at the rim. The radius set by setRadius() is shared by all rendering, so it has
 * to be set before a ball is drawn; the textures do not depend on it.
 */
#include "billiard/ball/BallRender.h"

#include <algorithm>
#include <chrono>
#include <cmath>

#include "billiard/ball/BallTextures.h"
#include "common/math/IRandomSource.h"
#include "common/math/Math2.h"

namespace billiard {

namespace {

constexpr int kFallbackSide = 32;  // plain textures when the mask is missing

// A picture laid over opaque white, as the library pictures are drawn into fresh bitmaps.
BallBitmap overWhite(const BallBitmap& src) {
    BallBitmap out(src.width(), src.height(), 0xFFFFFFFF);
    for (int y = 0; y < src.height(); ++y) {
        for (int x = 0; x < src.width(); ++x) {
            const std::uint32_t p = src.getPixel32(x, y);
            const std::uint32_t a = p >> 24;
            // Adding 127 before the division rounds to the nearest value: black at alpha 128 gives
            // (0 + 32385 + 127) / 255 = 127.
            auto over = [a](std::uint32_t c) { return (c * a + 255 * (255 - a) + 127) / 255; };
            out.setPixel32(
                x, y,
                0xFF000000u | over((p >> 16) & 0xFF) << 16 | over((p >> 8) & 0xFF) << 8 | over(p & 0xFF));
        }
    }
    return out;
}

// Truncated towards zero like the sample coordinates; anything not finite reads as -1 (outside).
int truncated(double v) {
    if (!std::isfinite(v)) return -1;
    // The clamp comes before the cast because converting a double outside the range of int is
    // undefined behaviour.
    return static_cast<int>(std::clamp(v, -1.0, 1e9));
}

}  // namespace

BallRender::BallRender(BallPictureSource pictures, BallErrorSink onError, common::IRandomSource* random,
                       ClockMs clockMs)
    : pictures_(std::move(pictures)),
      onError_(std::move(onError)),
      random_(random),
      clockMs_(std::move(clockMs)) {
    // Without a clock from the caller a steady one is used, so a change of the system time cannot
    // distort a measured span.
    if (!clockMs_) {
        clockMs_ = [] {
            return static_cast<std::int64_t>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                                 std::chrono::steady_clock::now().time_since_epoch())
                                                 .count());
        };
    }
}

// Prepares the rim fade used by shade(), which runs over the outermost unit of the radius. For r =
// 10 the squares are 100 and 81, and alphaParent_ is 256 / 19, about 13.47. The divisor equals 2r
// - 1, which is odd and so never zero, even for r = 0.
void BallRender::setRadius(int r) {
    r = std::max(0, r);
    radius_ = r;
    diameter_ = 2 * r;
    radiusX2_ = r * r;
    alphaValue_ = (r - 1) * (r - 1);
    alphaParent_ = 256.0 / (radiusX2_ - alphaValue_);
}

void BallRender::loadPictures() {
    if (loaded_) return;
    // Set before the lookups, so a missing picture is asked for and reported once only, not again
    // for each texture.
    loaded_ = true;
    if (pictures_) {
        mask_ = pictures_("view.BallMask2D");
        strip_ = pictures_("view.BallNumber");
    }
    // An empty picture counts as a missing one. Resetting it lets the texture builders test for a
    // null pointer alone.
    if (mask_ && !mask_->empty()) {
        mask_ = overWhite(*mask_);
    } else {
        mask_.reset();
        if (onError_) onError_("BallRender: no picture view.BallMask2D, the 2D balls are plain colours");
    }
    if (strip_ && !strip_->empty()) {
        strip_ = overWhite(*strip_);
    } else {
        strip_.reset();
        if (onError_) onError_("BallRender: no picture view.BallNumber, the 2D balls carry no numbers");
    }
}

// The texture is built on the first request for a number and kept after that, so later calls
// neither load nor compose anything.
const BallBitmap& BallRender::getBallData(int number) {
    if (auto it = textures_.find(number); it != textures_.end()) return it->second;
    loadPictures();
    const BallBitmap* mask = mask_ ? &*mask_ : nullptr;
    const BallBitmap* strip = strip_ ? &*strip_ : nullptr;
    BallBitmap tex;
    if (number == 0) {
        tex = BallTextures::plain(mask, 0xFF000000u | BallTextures::IVORY, kFallbackSide, kFallbackSide);
    } else {
        // The glyph square sits in the middle of the square mask.
        const int o = mask && strip ? BallTextures::halfDown(mask->width() - strip->width()) : 0;
        tex = BallTextures::numbered(mask, strip, number, o, o, kFallbackSide, kFallbackSide);
    }
    return textures_.emplace(number, std::move(tex)).first->second;
}

// These textures have their own cache, since the same number looks different here: numbers below 8
// become yellow and those above 8 red, while 0 is ivory and 8 keeps its numbered texture.
const BallBitmap& BallRender::getBallDataNoneRender(int number) {
    if (auto it = plainTextures_.find(number); it != plainTextures_.end()) return it->second;
    loadPictures();
    const BallBitmap* mask = mask_ ? &*mask_ : nullptr;
    BallBitmap tex;
    if (number == 0) {
        tex = BallTextures::plain(mask, 0xFF000000u | BallTextures::IVORY, kFallbackSide, kFallbackSide);
    } else if (number == 8) {
        tex = getBallData(8);  // a copy of its own
    } else if (number < 8) {
        tex = BallTextures::plain(mask, BallTextures::PLAIN_YELLOW, kFallbackSide, kFallbackSide);
    } else {
        tex = BallTextures::plain(mask, BallTextures::PLAIN_RED, kFallbackSide, kFallbackSide);
    }
    return plainTextures_.emplace(number, std::move(tex)).first->second;
}

// Treats the pixel as a point on a unit sphere facing the viewer, turns that point by the matrix
// and reads the texture where it lands. With r = 10 and dx = 6, dy = 0, u is 0.6 and z is 0.8, so
// the shade value is 216 and a channel of 255 becomes 215.
template <class Read>
std::uint32_t BallRender::shade(int x, int y, double xOffset, double yOffset, const common::SimpleMatrix3D& m,
                                double s, double cx, double cy, const Read& read) const {
    const double r = radius_;
    const double dx = x - r + xOffset, dy = y - r + yOffset;
    const double d2 = dx * dx + dy * dy;
    // Written as a negated test so that NaN offsets also end here. A radius of 0 never passes
    // either, which keeps the divisions by r below valid.
    if (!(d2 < radiusX2_)) return 0;
    const double u = dx / r, v = dy / r;
    // On the rim, rounding can push the difference slightly below zero, and the root would then be
    // NaN.
    const double z = std::sqrt(std::max(0.0, 1 - u * u - v * v));
    const auto shadeValue = static_cast<std::uint32_t>(64 + z * 191);  // 64 at the rim, 255 at the centre
    // The turned depth is not needed: p and q, each within -1 to 1, are scaled by half the texture
    // size around its centre.
    const double p = (u * m.n11 + v * m.n12 + z * m.n13) * s;
    const double q = u * m.n21 + v * m.n22 + z * m.n23;
    const std::uint32_t c = read(cx + cx * p, cy + cy * q);
    std::uint32_t alpha = 255;
    if (d2 > alphaValue_) {
        // Fades from opaque to clear across the rim: for r = 10, a squared distance of 90 gives
        // 256 - 9 * 13.47, so alpha 134.
        const double a = 256 - (d2 - alphaValue_) * alphaParent_;
        alpha = a <= 0 ? 0 : (a >= 255 ? 255 : static_cast<std::uint32_t>(a));
    }
    // The texture's own alpha is not used; the result's alpha comes from the distance to the
    // centre alone.
    const std::uint32_t red = ((c >> 16) & 0xFF) * shadeValue / 256;
    const std::uint32_t green = ((c >> 8) & 0xFF) * shadeValue / 256;
    const std::uint32_t blue = (c & 0xFF) * shadeValue / 256;
    return alpha << 24 | red << 16 | green << 8 | blue;
}

// Every target pixel is written, with 0 outside the disc, so a reused target needs no clearing
// first.
BallBitmap& BallRender::renderBall(const BallBitmap& src, BallBitmap& target, const common::SimpleMatrix3D& m,
                                   double xOffset, double yOffset) const {
    const double cx = src.width() / 2.0, cy = src.height() / 2.0;
    const double s = m.n33 >= 0 ? 1 : -1;  // the front turned away: mirror the picture
    // Past the edge the bitmap reads transparent black.
    auto read = [&src](double px, double py) { return src.getPixel32(truncated(px), truncated(py)); };
    for (int y = 0; y < target.height(); ++y) {
        for (int x = 0; x < target.width(); ++x)
            target.setPixel32(x, y, shade(x, y, xOffset, yOffset, m, s, cx, cy, read));
    }
    return target;
}

BallBitmap BallRender::renderBall(const BallBitmap& src, const common::SimpleMatrix3D& m, double xOffset,
                                  double yOffset) const {
    // The fresh target is just large enough for the current radius, so setRadius() decides the
    // size of the result.
    BallBitmap target(diameter_, diameter_);
    renderBall(src, target, m, xOffset, yOffset);
    return target;
}

// Does the work of renderBall() on a bare pixel vector, taken as a square of side 2 * sourceH, and
// collects the result in renderVec before copying it into rect.
BallBitmap& BallRender::renderBall2(const std::vector<std::uint32_t>& src, int sourceH,
                                    std::vector<std::uint32_t>& renderVec, BallRect rect, BallBitmap& target,
                                    const common::SimpleMatrix3D& m, double xOffset, double yOffset) const {
    const int w = target.width(), h = target.height();
    const std::size_t need = static_cast<std::size_t>(w) * static_cast<std::size_t>(h);
    // The buffer only grows, so a caller can pass the same one for each ball without a new
    // allocation.
    if (renderVec.size() < need) renderVec.resize(need);
    const int side = std::max(0, 2 * sourceH);
    const double half = std::max(0, sourceH);
    const double s = m.n33 >= 0 ? 1 : -1;
    // A sample on the very edge (p or q equal to 1) would fall one pixel past the source: the last
    // row or column is read instead.
    auto read = [&src, side](double px, double py) -> std::uint32_t {
        // With no pixels the upper clamp bound would be -1, below the lower one, which std::clamp
        // does not allow.
        if (side == 0) return 0;
        // With sourceH 16 the side is 32: p = 1 gives column 32, which is pulled back to 31.
        const int col = std::clamp(truncated(px), 0, side - 1);
        const int row = std::clamp(truncated(py), 0, side - 1);
        const std::size_t i =
            static_cast<std::size_t>(row) * static_cast<std::size_t>(side) + static_cast<std::size_t>(col);
        return i < src.size() ? src[i] : 0;
    };
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x)
            renderVec[static_cast<std::size_t>(y) * static_cast<std::size_t>(w) +
                      static_cast<std::size_t>(x)] = shade(x, y, xOffset, yOffset, m, s, half, half, read);
    }
    // setVector() takes the values in sequence, so the rows line up only if rect, once clipped, is
    // as wide as the target.
    target.setVector(rect, renderVec);
    return target;
}

common::SimpleMatrix3D BallRender::randomTurn(double axisX, double axisY) {
    common::SimpleMatrix3D m;
    const double len = std::sqrt(axisX * axisX + axisY * axisY);
    // A zero axis has no direction to normalise: no turn rather than a matrix of NaN.
    if (!(len > 0) || !std::isfinite(len)) return m;
    const common::Vector3D axis{axisX / len, axisY / len, 0};
    // The axis has length 1 by now, so the angle is about 0.33 whatever the inputs: (3, 4) becomes
    // (0.6, 0.8) and only sets the direction.
    m.rotationMatrix(axis, 0.33 * std::sqrt(axis.x * axis.x + axis.y * axis.y));
    return m;
}

// Times repeated drawing of ball 8 and returns seconds. The given radius stays in force
// afterwards, and two numbers are drawn from the random source.
double BallRender::testPerform(int radius, bool testOne, int timeCount) {
    setRadius(radius);
    const BallBitmap& source = getBallData(8);
    BallBitmap target(diameter_, diameter_);
    common::IRandomSource& random = random_ ? *random_ : common::Math2::randomSource();
    const double ax = random.next();
    const double ay = random.next();
    common::SimpleMatrix3D rotation;
    rotation.multiply(randomTurn(ax, ay));
    // The long long factor keeps the product from overflowing int; a timeCount of 2 means 900
    // drawings, a negative one none.
    const long long count = 450LL * std::max(0, timeCount);
    // The texture is ready by now, so building it is not measured, but the pixel copy and buffer
    // below are, in both modes.
    const std::int64_t start = clockMs_();
    const std::vector<std::uint32_t> pixels = source.pixels();
    const int sourceH = source.width() / 2;
    std::vector<std::uint32_t> result(static_cast<std::size_t>(target.width()) *
                                      static_cast<std::size_t>(target.height()));
    const BallRect rect = target.rect();
    for (long long i = 0; i < count; ++i) {
        if (testOne)
            renderBall(source, target, rotation, 1, 1);
        else
            renderBall2(pixels, sourceH, result, rect, target, rotation, 1, 1);
    }
    return static_cast<double>(clockMs_() - start) / 1000;
}

}  // namespace billiard
