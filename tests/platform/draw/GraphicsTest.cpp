/*
 * Draws vector shapes into small bitmaps and checks single pixels against the geometry. Drawing
 * commands are recorded in a Shape's graphics, with the line or fill style set before the path it
 * applies to, and BitmapData::draw then rasterises them, often through a translation. Expected
 * values follow from how much of a pixel the shape covers, so exact comparisons are used where
 * coverage is full or nil and tolerances where an edge cuts through.
 */
#include "platform/draw/Graphics.h"

#include <gtest/gtest.h>

#include <cmath>

#include "platform/draw/BitmapData.h"
#include "platform/draw/Shape.h"

using namespace platform;

namespace {

unsigned alphaAt(const BitmapData& b, int x, int y) { return b.getPixel32(x, y) >> 24; }

}  // namespace

// The aim-line piece: a 3 wide round-capped stroke 12 long, drawn at (3, 3) into 18 x 6.
TEST(GraphicsStroke, RoundCappedLineIsCentredOnTheMiddleLine) {
    Shape s;
    s.graphics.lineStyle(3, 0xFFFFFF, 1, true, CapsStyle::Round);
    s.graphics.moveTo(0, 0);
    s.graphics.lineTo(12, 0);
    DrawBounds bb = s.graphics.bounds();
    EXPECT_DOUBLE_EQ(bb.height, 3);
    // The length of 12 plus a cap of 1.5 at each end.
    EXPECT_DOUBLE_EQ(bb.width, 15);
    EXPECT_DOUBLE_EQ(bb.x, -1.5);

    // Moved by 3, the stroke covers y 1.5 to 4.5: rows 2 and 3 fully, rows 1 and 4 by half. With
    // its caps it covers x 1.5 to 16.5, which leaves columns 0 and 17 empty.
    BitmapData b(18, 6);
    b.draw(s, DrawMatrix::translation(3, 3));
    for (int x = 3; x <= 14; ++x) {
        EXPECT_EQ(b.getPixel32(x, 2), 0xFFFFFFFFu) << x;
        EXPECT_EQ(b.getPixel32(x, 3), 0xFFFFFFFFu) << x;
        // Rows 1 and 4 are half covered, alike on both sides within the rasteriser's sampling.
        EXPECT_NEAR(int(alphaAt(b, x, 1)), 128, 12) << x;
        EXPECT_NEAR(int(alphaAt(b, x, 4)), 128, 12) << x;
        EXPECT_EQ(alphaAt(b, x, 0), 0u);
        EXPECT_EQ(alphaAt(b, x, 5), 0u);
    }
    // The round caps reach 1.5 past each end and no further.
    EXPECT_GT(alphaAt(b, 2, 2), 100u);
    EXPECT_GT(alphaAt(b, 15, 2), 100u);
    EXPECT_EQ(alphaAt(b, 0, 2), 0u);
    EXPECT_EQ(alphaAt(b, 17, 2), 0u);
}

TEST(GraphicsStroke, CapsDecideHowFarTheLineReachesPastItsEnd) {
    // The stroke is 8 wide and ends at x = 20, so a square cap reaches x = 24 and y = 6. Pixel
    // (23, 6) has its centre 3.5 right of and 3.5 above the end point, about 4.95 away. That is
    // outside a round cap of radius 4 but inside the square one.
    struct Case {
        CapsStyle caps;
        bool pastEnd;       // pixel column just beyond the end point
        bool cornerPastEnd; // pixel at the outer corner of a square cap
    } cases[] = {{CapsStyle::None, false, false}, {CapsStyle::Square, true, true}, {CapsStyle::Round, true, false}};
    for (const Case& c : cases) {
        Shape s;
        s.graphics.lineStyle(8, 0xFF0000, 1, false, c.caps);
        s.graphics.moveTo(10, 10);
        s.graphics.lineTo(20, 10);
        BitmapData b(32, 20);
        b.draw(s);
        EXPECT_EQ(alphaAt(b, 21, 10) > 200, c.pastEnd) << int(c.caps);
        EXPECT_EQ(alphaAt(b, 23, 6) > 200, c.cornerPastEnd) << int(c.caps);
        EXPECT_EQ(b.getPixel32(15, 10), 0xFFFF0000u);
    }
}

// The ghost-ball ring: radius 10 stroked 2 wide at (14, 14) into 28 x 28.
TEST(GraphicsStroke, RingHasItsSizeAndAnEmptyCentre) {
    Shape s;
    s.graphics.lineStyle(2, 0xFFFFFF);
    s.graphics.drawCircle(10, 10, 10);
    DrawBounds bb = s.graphics.bounds();
    // Diameter 20 plus half the stroke width, 1, on each side.
    EXPECT_DOUBLE_EQ(bb.width, 22);
    EXPECT_DOUBLE_EQ(bb.height, 22);
    int side = int(bb.width + 3 * 2);
    EXPECT_EQ(side, 28);
    BitmapData b(side, side);
    // The bounds start at -1, so moving by 4 leaves a margin of 3 pixels on each side and puts the
    // centre at (14, 14).
    b.draw(s, DrawMatrix::translation(4, 4));
    const int ring[][2] = {{24, 14}, {4, 14}, {14, 4}, {14, 24}};
    // Coordinates are pixel corners, so for the right and bottom points the pixel before the
    // corner is taken. Pixel 23 on the right then mirrors pixel 4 on the left, both between radius
    // 9 and 10.
    for (auto& p : ring) EXPECT_GT(alphaAt(b, p[0] - (p[0] > 14), p[1] - (p[1] > 14)), 180u) << p[0] << "," << p[1];
    EXPECT_EQ(alphaAt(b, 14, 14), 0u);
    // Halfway between centre and ring: a line style alone must not fill the inside.
    EXPECT_EQ(alphaAt(b, 19, 14), 0u);
    EXPECT_EQ(alphaAt(b, 0, 0), 0u);
    EXPECT_EQ(alphaAt(b, 27, 27), 0u);
}

TEST(GraphicsFill, TwoCirclesInOneFillCutAHoleEvenOdd) {
    // Both circles belong to one fill. Even-odd counts the inner disc twice and leaves it empty;
    // non-zero fills it, still at 128 because overlapping parts of one fill do not add up.
    for (FillRule rule : {FillRule::EvenOdd, FillRule::NonZero}) {
        Shape s;
        s.graphics.setFillRule(rule);
        s.graphics.beginFill(0xFFFFFF, 0.5);
        s.graphics.drawCircle(0, 0, 60);
        s.graphics.drawCircle(0, 0, 25);
        s.graphics.endFill();
        BitmapData b(120, 120);
        b.draw(s, DrawMatrix::translation(60, 60));
        bool evenOdd = rule == FillRule::EvenOdd;
        EXPECT_EQ(alphaAt(b, 60, 60), evenOdd ? 0u : 128u);
        // Distance 20 from the centre is inside the inner radius of 25, while 40 below lies
        // between the two circles. Alpha 0.5 of 255 rounds to 128, or 0x80.
        EXPECT_EQ(alphaAt(b, 60 + 20, 60), evenOdd ? 0u : 128u);
        EXPECT_EQ(b.getPixel32(60 + 40, 60), 0x80FFFFFFu);
        EXPECT_EQ(alphaAt(b, 2, 2), 0u);  // outside the outer circle
    }
}

TEST(GraphicsFill, RoundedRectLeavesItsCornersOut) {
    Shape s;
    s.graphics.beginFill(0x00FF00);
    s.graphics.drawRoundRect(0, 0, 40, 30, 20, 20);
    s.graphics.endFill();
    BitmapData b(40, 30);
    b.draw(s);
    EXPECT_EQ(alphaAt(b, 0, 0), 0u);
    EXPECT_EQ(alphaAt(b, 39, 29), 0u);
    // The curve must reach further in than the corner pixel itself, so (2, 2) is less than half
    // covered.
    EXPECT_LT(alphaAt(b, 2, 2), 128u);
    EXPECT_EQ(b.getPixel32(20, 15), 0xFF00FF00u);
    EXPECT_EQ(b.getPixel32(20, 0), 0xFF00FF00u);  // straight edges between the corners
    EXPECT_EQ(b.getPixel32(0, 15), 0xFF00FF00u);
}

TEST(GraphicsFill, LinearGradientFollowsItsAlphaStops) {
    // The fading band: alpha 0.65 at the left of a 60 wide box falling to 0 at its right.
    Shape s;
    s.graphics.beginGradientFill({{0xFF0000, 0.65, 0}, {0xFF0000, 0.0, 255}}, DrawMatrix::gradientBox(60, 24, 0));
    s.graphics.drawRect(0, 0, 60, 24);
    s.graphics.endFill();
    BitmapData b(60, 24);
    b.draw(s);
    // 0.65 * 255 is about 166, and half of that at the middle is 83. The tolerance allows for
    // pixels being sampled slightly off the exact position.
    EXPECT_NEAR(int(alphaAt(b, 0, 12)), 166, 4);
    EXPECT_NEAR(int(alphaAt(b, 30, 12)), 83, 4);
    EXPECT_LE(alphaAt(b, 59, 12), 3u);
    for (int x = 1; x < 60; ++x) EXPECT_LE(alphaAt(b, x, 12), alphaAt(b, x - 1, 12)) << x;
    EXPECT_EQ(alphaAt(b, 10, 0), alphaAt(b, 10, 23));  // no change across the band
    EXPECT_EQ(b.getPixel(5, 5), 0xFF0000u);             // colour stays straight red
}

TEST(GraphicsFill, GradientBoxRotationTurnsTheGradient) {
    Shape s;
    s.graphics.beginGradientFill({{0x000000, 1, 0}, {0xFFFFFF, 1, 255}},
                                 DrawMatrix::gradientBox(40, 40, M_PI / 2));
    s.graphics.drawRect(0, 0, 40, 40);
    s.graphics.endFill();
    BitmapData b(40, 40);
    b.draw(s);
    // A quarter turn makes the gradient run from top to bottom. Row 1 is near 1.5 / 40 * 255 = 10
    // and row 38 near 245, while pixels within one row are equal.
    EXPECT_LT(b.getPixel(20, 1) & 255, 20u);
    EXPECT_GT(b.getPixel(20, 38) & 255, 235u);
    EXPECT_EQ(b.getPixel(1, 20), b.getPixel(38, 20));
}

TEST(GraphicsFill, StrokeDrawnInsideAFillLiesOverIt) {
    Shape s;
    s.graphics.lineStyle(4, 0x0000FF);
    s.graphics.beginFill(0xFF0000);
    s.graphics.drawRect(4, 4, 20, 20);
    s.graphics.endFill();
    BitmapData b(28, 28);
    b.draw(s);
    // The stroke is centred on the edge at x = 4 and covers x 2 to 6. Pixel 4 is in its inner
    // half, where the fill lies too, so blue here proves the order.
    EXPECT_EQ(b.getPixel32(4, 14), 0xFF0000FFu);  // on the edge: stroke colour
    EXPECT_EQ(b.getPixel32(14, 14), 0xFFFF0000u);
}

TEST(GraphicsQuality, SmoothingGivesEdgeShadesAndNoneGivesHardEdges) {
    auto countPartial = [](DrawQuality q) {
        Shape s;
        s.graphics.beginFill(0xFFFFFF);
        // A radius of 11.3 makes the edge cut through many pixels, which gives smoothing something
        // to shade.
        s.graphics.drawCircle(16, 16, 11.3);
        s.graphics.endFill();
        BitmapData b(32, 32);
        b.draw(s, {}, q);
        int partial = 0;
        for (int y = 0; y < 32; ++y)
            for (int x = 0; x < 32; ++x) {
                unsigned a = alphaAt(b, x, y);
                // Counts pixels that are neither empty nor opaque, which are edge shades since the
                // fill itself is opaque.
                partial += (a != 0 && a != 255);
            }
        return partial;
    };
    EXPECT_EQ(countPartial(DrawQuality::None), 0);
    EXPECT_GT(countPartial(DrawQuality::Best), 20);
    EXPECT_GT(countPartial(DrawQuality::Normal), 20);
}

TEST(GraphicsDraw, DrawingOverTranslucentPixelsLeavesUntouchedOnesExact) {
    // At alpha 3 the blue value 64 becomes 64 * 3 / 255, less than 1, so converting the whole
    // bitmap and back would change pixels the shape never covers.
    BitmapData b(10, 10, 0x03FF8040);  // straight colour that premultiplying would lose
    Shape s;
    s.graphics.beginFill(0x000000);
    s.graphics.drawRect(0, 0, 2, 2);
    s.graphics.endFill();
    b.draw(s);
    EXPECT_EQ(b.getPixel32(0, 0), 0xFF000000u);
    EXPECT_EQ(b.getPixel32(5, 5), 0x03FF8040u);
}

TEST(GraphicsDraw, BoundsOfCurvesAndEmptyGraphics) {
    Graphics g;
    EXPECT_TRUE(g.bounds().empty());
    g.beginFill(0);
    g.moveTo(0, 0);
    g.curveTo(10, 20, 20, 0);  // peaks at y = 10
    g.endFill();
    DrawBounds bb = g.bounds();
    // The control point is at y = 20 but the curve reaches 0.5 * 20 = 10 at its middle. Bounds
    // must follow the curve, not its control point.
    EXPECT_DOUBLE_EQ(bb.height, 10);
    EXPECT_DOUBLE_EQ(bb.width, 20);
}

TEST(BitmapDraw, ScaledBitmapIsLaidOver) {
    BitmapData src(2, 2, 0xFF00FF00);
    BitmapData dst(8, 8, 0xFF000000);
    dst.drawBitmap(src, DrawMatrix::scaling(2, 2).after({}), false);
    EXPECT_EQ(dst.getPixel32(0, 0), 0xFF00FF00u);
    EXPECT_EQ(dst.getPixel32(3, 3), 0xFF00FF00u);
    // The 2 x 2 source doubles to 4 x 4, so (3, 3) is its last pixel and (4, 4) the first one left
    // alone.
    EXPECT_EQ(dst.getPixel32(4, 4), 0xFF000000u);
    // Whole-pixel offsets copy exactly.
    BitmapData half(1, 1, 0x80FFFFFF), into(3, 3);
    into.drawBitmap(half, DrawMatrix::translation(1, 2));
    EXPECT_EQ(into.getPixel32(1, 2), 0x80FFFFFFu);
}

TEST(GraphicsStroke, NanThicknessDrawsNoStrokeButKeepsTheFill) {
    Shape s;
    // NaN fails each ordered comparison, so a test such as "thickness <= 0" would not catch it.
    s.graphics.lineStyle(std::nan(""), 0xFF0000);
    s.graphics.beginFill(0x0000FF);
    s.graphics.drawRect(2, 2, 6, 6);
    s.graphics.endFill();
    BitmapData b(10, 10);
    b.draw(s);
    EXPECT_EQ(b.getPixel32(2, 5), 0xFF0000FFu);
    // A stroke on the edge at x = 2 would spill into column 1, so an empty pixel there shows that
    // none was drawn.
    EXPECT_EQ(alphaAt(b, 1, 5), 0u);
}
