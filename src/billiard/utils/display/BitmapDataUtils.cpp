#include "billiard/utils/display/BitmapDataUtils.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "billiard/GameTable.h"
#include "billiard/ball/BallRender.h"
#include "billiard/model/ModelLog.h"
#include "common/utils/ScreenUtils.h"
#include "platform/draw/Shape.h"

namespace billiard {

using platform::BitmapData;
using platform::DrawMatrix;
using platform::GlowFilter;
using platform::Shape;

namespace {

// A bitmap side from a length: whole pixels, cut as a bitmap's constructor cuts them; nothing
// negative or not finite.
int side(double v) {
    if (!(v > 0) || !std::isfinite(v)) return 0;
    return static_cast<int>(std::min(v, 8192.0));
}

int ceilInt(double v) {
    if (!std::isfinite(v)) return 0;
    return static_cast<int>(std::ceil(std::clamp(v, -8192.0, 8192.0)));
}

GlowFilter blackGlow(double blur, double strength) {
    GlowFilter g;
    g.color = 0;
    g.alpha = 1;
    g.blurX = g.blurY = blur;
    g.strength = strength;
    g.quality = 1;
    return g;
}

double radiusOrZero(double r) {
    return r > 0 && std::isfinite(r) ? r : 0;
}

// The band between two circles (the inner one cuts the hole), centred in a bitmap of the outer
// circle's size.
BitmapData ring(double ro, double ri, std::uint32_t color, double alpha) {
    Shape shape;
    auto& g = shape.graphics;
    g.beginFill(color, alpha);
    g.drawCircle(0, 0, ro);
    g.drawCircle(0, 0, ri);
    g.endFill();
    BitmapData bmp(side(2 * ro), side(2 * ro));
    bmp.draw(shape, DrawMatrix::translation(ro, ro));
    return bmp;
}

BitmapData fromBall(const BallBitmap& b) {
    BitmapData out(b.width(), b.height());
    out.setVector(out.rect(), b.pixels());
    return out;
}

}  // namespace

BitmapDataUtils::Metrics BitmapDataUtils::Metrics::current() {
    Metrics m;
    const double s = common::ScreenUtils::tableScale();
    if (s > 0 && std::isfinite(s)) m.scale = s;
    // Before the screen is classified there is no screen type; the pad's slash is the default.
    if (!common::ScreenUtils::screenType().empty()) m.isPad = common::ScreenUtils::isPad();
    if (gameTable().ballConfig) m.radius = gameTable().ballConfig->RADIUS;
    return m;
}

BitmapData BitmapDataUtils::drawBDLine(double lineWidth, std::uint32_t color, const Metrics& m) {
    const double s = m.scale;
    const int w = ceilInt(lineWidth * s);
    const int blur = static_cast<int>(_GLOW_BLUR * s);
    const int strength = ceilInt(_GLOW_STRENGTH * s);
    const int L = ceilInt(_DRAW_LINE_WIDTH * s);
    Shape shape;
    shape.filters.push_back(blackGlow(blur, strength));
    auto& g = shape.graphics;
    g.lineStyle(w, color, 1, true, platform::CapsStyle::Round);
    g.moveTo(0, 0);
    g.lineTo(L, 0);
    // The stroke's own height, without the glow: its width.
    const int h = ceilInt(g.bounds().height);
    BitmapData bmp(side(L + 2.0 * w), side(2.0 * h));
    bmp.draw(shape, DrawMatrix::translation(w, h));
    return bmp;
}

BitmapData BitmapDataUtils::drawBDAimCircle(double lineWidth, bool disable, std::uint32_t color,
                                            const Metrics& m) {
    const double s = m.scale, R = m.radius;
    const int w = ceilInt((lineWidth - 1) * s);
    const int blur = ceilInt(2 * s);
    const int strength = ceilInt(4 * s);
    const int r = ceilInt((R - 2) * s);
    Shape shape;
    shape.filters.push_back(blackGlow(blur, strength));
    auto& g = shape.graphics;
    g.lineStyle(w, disable ? 0xFF0000 : color, 1);
    g.drawCircle(r, r, r);
    if (disable) {
        const int q = ceilInt((R - 3) * s);
        // A quarter turn apart: the phone's game layer is turned, and on both the slash rises to
        // the right at 30 degrees on the screen.
        const double a = m.isPad ? -2.61667 : 2.09333;
        const double b = m.isPad ? 0.52333 : -1.04667;
        g.moveTo(r + q * std::cos(a), r + q * std::sin(a));
        g.lineTo(r + q * std::cos(b), r + q * std::sin(b));
    }
    const platform::DrawBounds bounds = g.bounds();
    BitmapData bmp(side(bounds.width + 3.0 * w), side(bounds.height + 3.0 * w));
    bmp.draw(shape, DrawMatrix::translation(2 * w, 2 * w));
    return bmp;
}

BitmapData BitmapDataUtils::drawBDBand(double width, std::uint32_t color, bool showAlpha, const Metrics& m) {
    const double s = m.scale;
    const int h = ceilInt(width * s * 2);
    const int L = ceilInt(_BAND_WIDTH * s);
    const int c = ceilInt((width + 2) * 2 * s);
    Shape shape;
    auto& g = shape.graphics;
    double W = 0;
    if (!showAlpha) {
        W = L + h;
        g.beginGradientFill({{color, 0.5, 0}, {color, 0.5, 255}}, DrawMatrix::gradientBox(L, h, 0));
        g.drawRoundRect(0, 0, W, h, c, c);
    } else {
        // The width is not scaled here: the fading piece is only that much longer than L.
        W = L + width;
        g.beginGradientFill({{color, 0.65, 0}, {color, 0, 255}}, DrawMatrix::gradientBox(W, h, 0));
        // Twice as long, so only its left end is rounded inside the piece.
        g.drawRoundRect(0, 0, 2 * W, h, c, c);
    }
    g.endFill();
    BitmapData bmp(side(W), side(h));
    bmp.draw(shape);
    return bmp;
}

BitmapData BitmapDataUtils::drawAimRing(double outterRadius, double innerRadius) {
    return ring(radiusOrZero(outterRadius), radiusOrZero(innerRadius), 0xFFFFFF, 0.5);
}

BitmapData BitmapDataUtils::getAimPoint() {
    Shape shape;
    auto& g = shape.graphics;
    g.lineStyle(2, 0xFF0000, 1);
    g.drawCircle(0, 0, 2);
    BitmapData bmp(10, 10);
    bmp.draw(shape, DrawMatrix::translation(5, 5));
    return bmp;
}

BitmapData BitmapDataUtils::getAimAngleMask(double per, double radiusOutter, double radiusInner) {
    return ring(radiusOrZero(radiusOutter), radiusOrZero(radiusInner * per), 0, 0.15);
}

BitmapData BitmapDataUtils::getRect(int width, int height, std::uint32_t color, double alpha) {
    const double a = std::isfinite(alpha) ? std::clamp(alpha, 0.0, 1.0) : 1.0;
    const auto a8 = static_cast<std::uint32_t>(std::lround(a * 255));
    return BitmapData(std::max(0, width), std::max(0, height), a8 << 24 | (color & 0xFFFFFF));
}

BitmapData BitmapDataUtils::getBallView(BallRender& render, const BitmapData* highlight, int radius,
                                        int number, int renderType, const ErrorSink& onError) {
    radius = std::max(0, radius);
    render.setRadius(radius);
    const BallBitmap* source = nullptr;
    switch (renderType) {
        case 2:
            source = &render.getBallDataNoneRender(9);
            break;
        case 3:
            source = &render.getBallDataNoneRender(1);
            break;
        default: {
            if (renderType != 1) {
                const std::string line = "BitmapDataUtils: render type " + std::to_string(renderType) +
                                         " of ball " + std::to_string(number) + " unknown, drawn numbered";
                if (onError)
                    onError(line);
                else
                    ModelLog::error(line);
            }
            source = &render.getBallData(number);
            break;
        }
    }
    BallBitmap ball(2 * radius, 2 * radius);
    render.renderBall(*source, ball);

    // The container of the ball and, over it, the gloss at 1.5 times its size, centred across
    // the ball along its top; drawn from the container's origin, so what lies left of it is cut.
    double hx = 0, hw = 0, hh = 0;
    if (highlight && !highlight->empty()) {
        hw = highlight->width() * 1.5;
        hh = highlight->height() * 1.5;
        hx = (2.0 * radius - hh) / 2;
    }
    const double x0 = std::min(0.0, hw > 0 ? hx : 0.0);
    const double x1 = std::max(2.0 * radius, hx + hw);
    const double y1 = std::max(2.0 * radius, hh);
    BitmapData out(side(std::ceil(x1 - x0)), side(std::ceil(y1)));
    out.copyPixels(fromBall(ball), {0, 0, ball.width(), ball.height()}, 0, 0, true);
    if (hw > 0) {
        DrawMatrix m = DrawMatrix::scaling(1.5, 1.5);
        m.tx = hx;
        out.drawBitmap(*highlight, m, true);
    }
    return out;
}

platform::TexturePtr BitmapDataUtils::toTexture(const BitmapData& bitmap, const std::string& debugName) {
    if (bitmap.empty()) return nullptr;
    auto src = platform::TextureSource::fromRgba(bitmap.rgba(), bitmap.width(), bitmap.height());
    src->debugName = debugName;
    return std::make_shared<platform::Texture>(src);
}

}  // namespace billiard
