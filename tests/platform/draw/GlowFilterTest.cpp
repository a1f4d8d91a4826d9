#include "platform/draw/GlowFilter.h"

#include <gtest/gtest.h>

#include "platform/draw/BitmapData.h"
#include "platform/draw/Shape.h"

using namespace platform;

namespace {
unsigned alphaAt(const BitmapData& b, int x, int y) { return b.getPixel32(x, y) >> 24; }
}  // namespace

TEST(GlowFilter, BlursStrengthensAndTintsTheAlphaAroundAPixel) {
    struct Case {
        double blur, strength;
        unsigned neighbour;  // alpha next to the pixel
        unsigned two;        // alpha two pixels away
    } cases[] = {
        {3, 1, 28, 0},    // 3 x 3 box: a ninth
        {3, 5, 142, 0},   // five ninths
        {3, 20, 255, 0},  // strength saturates
        {5, 1, 10, 10},   // 5 x 5 box: a 25th, reaching two pixels
        {1, 5, 0, 0},     // blur of 1 or less: no glow
    };
    for (const Case& c : cases) {
        BitmapData b(9, 9);
        b.setPixel32(4, 4, 0xFFFFFFFF);
        GlowFilter g;
        g.color = 0x000000;
        g.alpha = 1;
        g.blurX = g.blurY = c.blur;
        g.strength = c.strength;
        g.apply(b);
        EXPECT_EQ(b.getPixel32(4, 4), 0xFFFFFFFFu) << c.blur << " " << c.strength;  // picture stays on top
        EXPECT_EQ(alphaAt(b, 5, 4), c.neighbour) << c.blur << " " << c.strength;
        EXPECT_EQ(alphaAt(b, 3, 3), c.neighbour);
        EXPECT_EQ(alphaAt(b, 6, 4), c.two);
        EXPECT_EQ(alphaAt(b, 0, 0), 0u);
        if (c.neighbour) {
            EXPECT_EQ(b.getPixel(5, 4), 0u);  // tinted black
        }
    }
}

TEST(GlowFilter, AlphaScalesAndKnockoutRemovesThePicture) {
    BitmapData b(9, 9);
    b.fillRect({3, 3, 3, 3}, 0xFFFF0000);
    GlowFilter g;
    g.color = 0x00FF00;
    g.alpha = 0.5;
    g.blurX = g.blurY = 3;
    g.strength = 10;
    g.knockout = true;
    g.apply(b);
    EXPECT_EQ(alphaAt(b, 4, 4), 0u);               // inside: knocked out
    EXPECT_EQ(b.getPixel32(2, 4), 0x8000FF00u);   // outside: glow at half alpha
    EXPECT_EQ(alphaAt(b, 0, 4), 0u);
}

TEST(GlowFilter, ShapeFiltersApplyWhenDrawn) {
    Shape s;
    s.graphics.lineStyle(3, 0xFFFFFF, 1, true);
    s.graphics.moveTo(0, 0);
    s.graphics.lineTo(12, 0);
    GlowFilter glow;
    glow.color = 0;
    glow.blurX = glow.blurY = 3;
    glow.strength = 5;
    s.filters.push_back(glow);
    BitmapData b(18, 6);
    b.draw(s, DrawMatrix::translation(3, 3));
    EXPECT_EQ(b.getPixel32(8, 2), 0xFFFFFFFFu);
    // The row above the stroke is now dark glow instead of nothing.
    EXPECT_GT(alphaAt(b, 8, 0), 100u);
    EXPECT_LT(b.getPixel(8, 0) & 0xFF, 40u);
}
