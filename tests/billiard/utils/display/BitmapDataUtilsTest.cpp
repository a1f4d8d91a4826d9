#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "billiard/GameTable.h"
#include "billiard/VarevedGameFacade.h"
#include "billiard/ball/BallRender.h"
#include "billiard/utils/display/BitmapDataUtils.h"
#include "common/utils/ScreenUtils.h"

using billiard::BitmapDataUtils;
using platform::BitmapData;

namespace {

using M = BitmapDataUtils::Metrics;
const M kPad1{1, true, 12};
const M kPhone1{1, false, 12};

int alphaAt(const BitmapData& b, int x, int y) {
    return static_cast<int>(b.getPixel32(x, y) >> 24);
}
uint32_t rgbAt(const BitmapData& b, int x, int y) {
    return b.getPixel32(x, y) & 0xFFFFFF;
}
// Whether the pixel is mostly the colour (red, green, blue at least 200 where the colour has
// them, at most 60 where it has none) and covered.
bool isColour(const BitmapData& b, int x, int y, uint32_t rgb) {
    const uint32_t p = b.getPixel32(x, y);
    if ((p >> 24) < 160) return false;
    for (int shift : {16, 8, 0}) {
        const int want = (rgb >> shift) & 0xFF, got = (p >> shift) & 0xFF;
        if (want == 0xFF && got < 200) return false;
        if (want == 0 && got > 60) return false;
    }
    return true;
}

struct SizeCase {
    const char* name;
    std::function<BitmapData()> draw;
    int w, h;
};

// The sizes the callers lay their pictures out by, at s = 1 and R = 12, and at s = 2.
TEST(BitmapDataUtils, BitmapSizes) {
    const M pad2{2, true, 12};
    const std::vector<SizeCase> cases = {
        {"line 3", [] { return BitmapDataUtils::drawBDLine(3, 0xFFFFFF, kPad1); }, 18, 6},
        {"ring 3", [] { return BitmapDataUtils::drawBDAimCircle(3, false, 0xFFFFFF, kPad1); }, 28, 28},
        {"crossed ring 3", [] { return BitmapDataUtils::drawBDAimCircle(3, true, 0xFFFFFF, kPad1); }, 28, 28},
        {"crossed ring, phone", [] { return BitmapDataUtils::drawBDAimCircle(3, true, 0, kPhone1); }, 28, 28},
        {"flat band 12", [] { return BitmapDataUtils::drawBDBand(12, 0xFFFFFF, false, kPad1); }, 72, 24},
        {"fading band 12", [] { return BitmapDataUtils::drawBDBand(12, 0xFFFFFF, true, kPad1); }, 60, 24},
        {"aim ring 60, 25", [] { return BitmapDataUtils::drawAimRing(60, 25); }, 120, 120},
        {"aim point", [] { return BitmapDataUtils::getAimPoint(); }, 10, 10},
        {"angle mask 38", [] { return BitmapDataUtils::getAimAngleMask(1, 38, 33); }, 76, 76},
        {"rect", [] { return BitmapDataUtils::getRect(30, 7); }, 30, 7},
        // At twice the scale: w 6, L 24; ring stroke 4, radius 20; band 48 thick, 96 long.
        {"line 3 at s 2", [pad2] { return BitmapDataUtils::drawBDLine(3, 0xFFFFFF, pad2); }, 36, 12},
        {"ring 3 at s 2", [pad2] { return BitmapDataUtils::drawBDAimCircle(3, false, 0xFFFFFF, pad2); }, 56,
         56},
        {"flat band at s 2", [pad2] { return BitmapDataUtils::drawBDBand(12, 0xFFFFFF, false, pad2); }, 144,
         48},
        {"fading band at s 2", [pad2] { return BitmapDataUtils::drawBDBand(12, 0xFFFFFF, true, pad2); }, 108,
         48},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const BitmapData b = c.draw();
        EXPECT_EQ(b.width(), c.w);
        EXPECT_EQ(b.height(), c.h);
    }
}

TEST(BitmapDataUtils, LineStrokeLiesOnTheMiddleRowWithABlackGlow) {
    const BitmapData b = BitmapDataUtils::drawBDLine(3, 0xFF0000, kPad1);
    ASSERT_EQ(b.height(), 6);
    // The stroke runs from x 3 to 15 (round caps half a width further), rows 1.5 to 4.5.
    for (int x = 4; x <= 14; ++x) {
        EXPECT_TRUE(isColour(b, x, 2, 0xFF0000)) << x;
        EXPECT_TRUE(isColour(b, x, 3, 0xFF0000)) << x;
    }
    // Centred on the middle line: the rows either side of it alike, and the glow, black, round
    // the stroke on both sides and beyond its ends.
    for (int x = 0; x < b.width(); ++x) {
        EXPECT_NEAR(alphaAt(b, x, 1), alphaAt(b, x, 4), 3) << x;
        EXPECT_NEAR(alphaAt(b, x, 2), alphaAt(b, x, 3), 3) << x;
    }
    for (auto [x, y] : {std::pair{8, 0}, {8, 5}, {0, 2}, {17, 3}}) {
        EXPECT_GT(alphaAt(b, x, y), 90) << x << "," << y;
        EXPECT_EQ(rgbAt(b, x, y), 0u) << x << "," << y;
    }
}

TEST(BitmapDataUtils, RingIsCentredAndHollow) {
    const BitmapData b = BitmapDataUtils::drawBDAimCircle(3, false, 0xFFFFFF, kPad1);
    // Radius 10 about (14, 14), stroke 2.
    for (auto [x, y] : {std::pair{24, 14}, {4, 14}, {14, 4}, {14, 24}}) {
        EXPECT_TRUE(isColour(b, x, y, 0xFFFFFF)) << x << "," << y;
    }
    EXPECT_EQ(alphaAt(b, 14, 14), 0) << "hollow";
    EXPECT_EQ(alphaAt(b, 0, 0), 0);
}

// The slash of the crossed ring is red whatever the colour asked for, and a quarter turn apart on
// pads and phones, so that on both screens it rises to the right.
TEST(BitmapDataUtils, CrossedRingSlashPerDeviceClass) {
    struct Case {
        const char* name;
        M m;
        double onDeg, offDeg;  // bitmap angles (y down) on and off the slash
    };
    for (const Case& c : {Case{"pad", kPad1, 30, -30}, Case{"phone", kPhone1, -60, 60}}) {
        SCOPED_TRACE(c.name);
        const BitmapData b = BitmapDataUtils::drawBDAimCircle(3, true, 0xFFFFFF, c.m);
        EXPECT_TRUE(isColour(b, 14, 14, 0xFF0000)) << "the slash crosses the centre";
        EXPECT_TRUE(isColour(b, 24, 14, 0xFF0000)) << "the ring is red too";
        const auto at = [](double deg, int r) {
            const double a = deg * 3.14159265358979 / 180;
            return std::pair{static_cast<int>(std::floor(14 + r * std::cos(a))),
                             static_cast<int>(std::floor(14 + r * std::sin(a)))};
        };
        auto [x1, y1] = at(c.onDeg, 6);
        auto [x2, y2] = at(c.offDeg, 6);
        EXPECT_TRUE(isColour(b, x1, y1, 0xFF0000)) << x1 << "," << y1;
        EXPECT_LT(rgbAt(b, x2, y2) >> 16 & 0xFF, 100) << x2 << "," << y2;
    }
}

TEST(BitmapDataUtils, BandsFlatAndFading) {
    const BitmapData flat = BitmapDataUtils::drawBDBand(12, 0xFFFFFF, false, kPad1);
    EXPECT_NEAR(alphaAt(flat, 36, 12), 128, 2);
    EXPECT_EQ(rgbAt(flat, 36, 12), 0xFFFFFFu);
    EXPECT_NEAR(alphaAt(flat, 70, 12), 128, 2) << "flat along its whole length";
    EXPECT_EQ(alphaAt(flat, 0, 0), 0) << "rounded corner";
    EXPECT_EQ(alphaAt(flat, 71, 23), 0) << "rounded corner";

    const BitmapData fade = BitmapDataUtils::drawBDBand(12, 0xFF0000, true, kPad1);
    EXPECT_EQ(alphaAt(fade, 0, 0), 0) << "its left end is rounded";
    EXPECT_GT(alphaAt(fade, 59, 0), alphaAt(fade, 59, 12) - 3) << "its right end is not";
    // Alpha 0.65 at the start falling to 0 at the end.
    EXPECT_NEAR(alphaAt(fade, 13, 12), 0.65 * 255 * (1 - 13.5 / 60), 4);
    int last = 256;
    for (int x = 13; x < 60; x += 4) {
        const int a = alphaAt(fade, x, 12);
        EXPECT_LT(a, last) << x;
        last = a;
    }
    EXPECT_LT(alphaAt(fade, 59, 12), 6);
}

TEST(BitmapDataUtils, FingerRingAndSpinPoint) {
    const BitmapData ring = BitmapDataUtils::drawAimRing(60, 25);
    EXPECT_EQ(alphaAt(ring, 60, 60), 0) << "transparent centre";
    EXPECT_EQ(alphaAt(ring, 60 + 23, 60), 0) << "inside the inner radius";
    EXPECT_NEAR(alphaAt(ring, 60 + 40, 60), 128, 2);
    EXPECT_EQ(rgbAt(ring, 60 + 40, 60), 0xFFFFFFu);
    EXPECT_EQ(alphaAt(ring, 2, 2), 0) << "outside the outer radius";

    const BitmapData point = BitmapDataUtils::getAimPoint();
    EXPECT_TRUE(isColour(point, 7, 5, 0xFF0000));
    EXPECT_TRUE(isColour(point, 5, 3, 0xFF0000));
    EXPECT_LT(alphaAt(point, 5, 5), 140) << "a ring, not a disc";
    EXPECT_EQ(alphaAt(point, 0, 0), 0);
}

// The shade covers the rim from radiusInner x per out to radiusOuter.
TEST(BitmapDataUtils, AngleMaskShadesTheUnreachableRim) {
    struct Case {
        double per;
        double radius;
        bool shaded;
    };
    const std::vector<Case> cases = {
        {1, 35, true},   {1, 37, true},   {1, 31, false},   {1, 10, false},  {0.5, 37, true},
        {0.5, 30, true}, {0.5, 18, true}, {0.5, 15, false}, {0.5, 2, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("per " + std::to_string(c.per) + " r " + std::to_string(c.radius));
        const BitmapData b = BitmapDataUtils::getAimAngleMask(c.per, 38, 33);
        const int x = static_cast<int>(38 + c.radius), y = 38;
        if (c.shaded) {
            EXPECT_NEAR(alphaAt(b, x, y), 38, 2);  // black at 0.15
            EXPECT_EQ(rgbAt(b, x, y), 0u);
        } else {
            EXPECT_EQ(alphaAt(b, x, y), 0);
        }
    }
}

TEST(BitmapDataUtils, RectangleIsFilledWithColourAndAlpha) {
    const BitmapData b = BitmapDataUtils::getRect(5, 3, 0x123456, 0.5);
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 5; ++x) EXPECT_EQ(b.getPixel32(x, y), 0x80123456u);
    EXPECT_EQ(BitmapDataUtils::getRect(4, 4).getPixel32(3, 3), 0xFF000000u) << "black and opaque by default";
    EXPECT_TRUE(BitmapDataUtils::getRect(-3, 4).empty());
}

// The metrics are read from the screen and the ball geometry at every call.
TEST(BitmapDataUtils, CurrentMetricsFollowTheScreen) {
    billiard::VarevedGameFacade::getInstance().forget(billiard::GAME_TABLE_KEY);
    common::ScreenUtils::initScreen(1024, 768, 160, common::ScreenUtils::CLIENT_OS_ANDROID);
    const M pad = M::current();
    EXPECT_NEAR(pad.scale, 1024.0 / 832, 1e-9);  // the touch pad's 3D area is 832 wide
    EXPECT_TRUE(pad.isPad);
    EXPECT_EQ(pad.radius, 12);
    EXPECT_EQ(BitmapDataUtils::drawBDLine(3, 0).width(), 15 + 2 * 4) << "L ceil(14.77), w ceil(3.69)";
    common::ScreenUtils::initScreen(540, 960, 160, common::ScreenUtils::CLIENT_OS_ANDROID);
    EXPECT_FALSE(M::current().isPad);
}

class BallIcon : public ::testing::Test {
  protected:
    billiard::BallRender render;
    std::vector<std::string> errors;
    BitmapDataUtils::ErrorSink sink = [this](const std::string& l) { errors.push_back(l); };
};

TEST_F(BallIcon, SizeIsTheBallOrTheGlossWhicheverIsLarger) {
    const BitmapData gloss(16, 16, 0xFFFFFFFF);
    EXPECT_EQ(BitmapDataUtils::getBallView(render, &gloss, 30, 2, 1, sink).width(), 60);
    EXPECT_EQ(BitmapDataUtils::getBallView(render, &gloss, 30, 2, 1, sink).height(), 60);
    EXPECT_EQ(BitmapDataUtils::getBallView(render, nullptr, 9, 2, 1, sink).width(), 18);
    // A gloss of 24 over a ball of 20 sticks out 2 on either side and below; what lies left of
    // the container's origin is cut, as the container is drawn from there.
    const BitmapData small = BitmapDataUtils::getBallView(render, &gloss, 10, 2, 1, sink);
    EXPECT_EQ(small.width(), 24);
    EXPECT_EQ(small.height(), 24);
    EXPECT_TRUE(errors.empty());
}

TEST_F(BallIcon, RenderTypesPickTheirPictures) {
    struct Case {
        int number, renderType;
        uint32_t colour;  // the icon's centre, roughly
    };
    // Without the library pictures the textures are plain colours: ball 2 blue, plain red, plain
    // yellow.
    for (const Case& c : {Case{2, 1, 0x0000FF}, Case{2, 2, 0xFF0000}, Case{2, 3, 0xFFFF00}}) {
        SCOPED_TRACE(c.renderType);
        const BitmapData b = BitmapDataUtils::getBallView(render, nullptr, 30, c.number, c.renderType, sink);
        const uint32_t p = b.getPixel32(30, 30);
        EXPECT_EQ(p >> 24, 255u);
        const int r = p >> 16 & 0xFF, g = p >> 8 & 0xFF, bl = p & 0xFF;
        if (c.colour == 0x0000FF) {
            EXPECT_GT(bl, r);
        } else if (c.colour == 0xFF0000) {
            EXPECT_GT(r, 2 * g);
        } else {
            EXPECT_GT(g, 2 * bl);
            EXPECT_GT(r, 2 * bl);
        }
        EXPECT_EQ(alphaAt(b, 0, 0), 0) << "transparent corners";
        EXPECT_EQ(alphaAt(b, 59, 59), 0);
    }
    EXPECT_TRUE(errors.empty());
}

TEST_F(BallIcon, UnknownRenderTypeDrawsTheNumberedBallAndIsLogged) {
    const BitmapData numbered = BitmapDataUtils::getBallView(render, nullptr, 20, 5, 1, sink);
    ASSERT_TRUE(errors.empty());
    for (int type : {0, 4, -1}) {
        SCOPED_TRACE(type);
        errors.clear();
        EXPECT_EQ(BitmapDataUtils::getBallView(render, nullptr, 20, 5, type, sink), numbered);
        ASSERT_EQ(errors.size(), 1u);
        EXPECT_NE(errors[0].find("render type " + std::to_string(type)), std::string::npos) << errors[0];
    }
}

TEST_F(BallIcon, GlossLiesOverTheTopOfTheBall) {
    const BitmapData gloss(16, 16, 0xFFFFFFFF);  // 24 x 24 once scaled, from x 18 to 42
    const BitmapData plain = BitmapDataUtils::getBallView(render, nullptr, 30, 2, 1, sink);
    const BitmapData glossy = BitmapDataUtils::getBallView(render, &gloss, 30, 2, 1, sink);
    EXPECT_EQ(glossy.getPixel32(30, 10), 0xFFFFFFFFu);
    EXPECT_NE(plain.getPixel32(30, 10), 0xFFFFFFFFu);
    EXPECT_EQ(glossy.getPixel32(30, 40), plain.getPixel32(30, 40)) << "below the gloss";
    EXPECT_EQ(glossy.getPixel32(10, 10), plain.getPixel32(10, 10)) << "beside it";
}

}  // namespace
