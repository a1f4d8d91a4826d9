/*
 * Checks, mostly pixel by pixel, how BallRender turns a flat picture into a shaded round ball, how
 * it composes and keeps a picture per number, and what its speed test measures. Small painted
 * sources make each sampled pixel recognisable. The drawing tests set the radius first, because
 * output size, rim and shading follow from it, and then draw through the bitmap variant,
 * renderBall, or the vector variant, renderBall2, which are held to the same result. The picture
 * source, error sink, random numbers and clock are passed in from outside, so requests and
 * readings can be counted.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "billiard/ball/BallRender.h"
#include "billiard/ball/BallTextures.h"
#include "common/math/IRandomSource.h"

using namespace billiard;
using common::SimpleMatrix3D;

namespace {

std::uint32_t alphaOf(std::uint32_t p) {
    return p >> 24;
}

// Only the diagonal is written; the other cells keep their starting values, which the tests take
// to be those of the identity.
SimpleMatrix3D diag(double a, double b, double c) {
    SimpleMatrix3D m;
    m.n11 = a, m.n22 = b, m.n33 = c;
    return m;
}

// A 16 x 16 front view in four quadrants: red top-left, green top-right, blue bottom-left,
// white bottom-right.
BallBitmap quadrants() {
    BallBitmap b(16, 16);
    for (int y = 0; y < 16; ++y) {
        for (int x = 0; x < 16; ++x) {
            std::uint32_t c = y < 8 ? (x < 8 ? 0xFFFF0000 : 0xFF00FF00) : (x < 8 ? 0xFF0000FF : 0xFFFFFFFF);
            b.setPixel32(x, y, c);
        }
    }
    return b;
}

// Square mask of 20: blue full everywhere but a green band in the middle rows; strip of 4-pixel
// glyphs inked at their centre pixel.
BallPictureSource art(int* asked = nullptr) {
    // The counter is held as a plain pointer, so the caller's int has to outlive the returned
    // function. Requests for unknown names are counted too.
    return [asked](const std::string& name) -> std::optional<BallBitmap> {
        if (asked) ++*asked;
        if (name == "view.BallMask2D") {
            BallBitmap m(20, 20, 0xFF0000FF);
            for (int x = 0; x < 20; ++x) m.setPixel32(x, 10, 0xFF00FF00);
            return m;
        }
        if (name == "view.BallNumber") {
            // The strip is 4 wide and 60 high, fifteen squares stacked from the top. Loop index n
            // starts at 0, so the square of ball 1 covers rows 0 to 3 and has its ink at (2, 2).
            BallBitmap s(4, 60, 0xFF000000);
            for (int n = 0; n < 15; ++n) s.setPixel32(2, n * 4 + 2, 0xFF0000FF);
            return s;
        }
        return std::nullopt;
    };
}

// Gives the same number on every draw, so the turn chosen by the speed test is known in advance.
class FixedRandom : public common::IRandomSource {
  public:
    explicit FixedRandom(double v) : v_(v) {}
    double next() override { return v_; }

  private:
    double v_;
};

TEST(BallRender, RenderStateFollowsTheRadius) {
    struct Case {
        int r, diameter, radiusX2, alphaValue;
        double alphaParent;
    };
    // The inner limit is (r - 1)^2 and the slope is 256 divided by r^2 - (r - 1)^2 = 2r - 1. For
    // 12 that is 144 - 121 = 23; for 1 it is 1 - 0 = 1, so the divisor does not reach zero even
    // there.
    const Case cases[] = {{12, 24, 144, 121, 256.0 / 23}, {5, 10, 25, 16, 256.0 / 9}, {1, 2, 1, 0, 256}};
    // One renderer goes through all the radii, so a value left over from the previous radius would
    // be noticed.
    BallRender render;
    for (const auto& c : cases) {
        render.setRadius(c.r);
        EXPECT_EQ(render.radius(), c.r);
        EXPECT_EQ(render.diameter(), c.diameter);
        EXPECT_EQ(render.radiusX2(), c.radiusX2);
        EXPECT_EQ(render.alphaValue(), c.alphaValue);
        EXPECT_DOUBLE_EQ(render.alphaParent(), c.alphaParent);
    }
}

TEST(BallRender, RimAlphaFallsAcrossTheLastPixelOfTheRadius) {
    BallRender render;
    render.setRadius(12);
    // The source is opaque and of one colour, so differences in alpha can come only from the rim.
    BallBitmap out = render.renderBall(BallBitmap(16, 16, 0xFF808080));
    ASSERT_EQ(out.width(), 24);
    struct Case {
        int x, y;
        std::uint32_t alpha;  // d2 = (x - 12)^2 + (y - 12)^2
    };
    const Case cases[] = {
        {12, 12, 255},  // centre
        {1, 12, 255},   // d2 = 121 = (r - 1)^2: still opaque
        {23, 12, 255},  // the same on the other side
        {0, 12, 0},     // d2 = 144 = r^2: transparent
        {12, 0, 0},     //
        {1, 9, 155},    // d2 = 130: 256 - 9 * 256 / 23
        {2, 6, 89},     // d2 = 136: 256 - 15 * 256 / 23
        {4, 4, 178},    // d2 = 128: 256 - 7 * 256 / 23
        {1, 7, 0},      // d2 = 146, outside
    };
    // Fractions are cut off, not rounded: at squared distance 130 the value is 256 - 100.17 =
    // 155.83 and the pixel gets 155.
    for (const auto& c : cases) EXPECT_EQ(alphaOf(out.getPixel32(c.x, c.y)), c.alpha) << c.x << "," << c.y;
    EXPECT_EQ(out.getPixel32(0, 12), 0u) << "outside the disc the pixel is 0";
}

TEST(BallRender, ShadeIs255AtTheCentreAnd64TowardsTheRim) {
    BallRender render;
    render.setRadius(12);
    BallBitmap out = render.renderBall(BallBitmap(16, 16, 0xFF808080));
    // 128 * 255 / 256 = 127 at the centre.
    EXPECT_EQ(out.getPixel32(12, 12), 0xFF7F7F7Fu);
    // At (1, 12): z = sqrt(23) / 12, shade int(64 + 191 z) = 140, 128 * 140 / 256 = 70.
    EXPECT_EQ(out.getPixel32(1, 12), 0xFF464646u);
    // The walk stops at x = 1, the last opaque pixel; x = 0 is transparent and holds no shade.
    // Equal neighbours are allowed because cutting to whole numbers can give two pixels the same
    // shade.
    int last = 255;
    for (int x = 12; x >= 1; --x) {
        int shade = static_cast<int>((out.getPixel32(x, 12) >> 16) & 0xFF);
        EXPECT_LE(shade, last) << "darker towards the rim at x = " << x;
        last = shade;
    }
}

TEST(BallRender, UnturnedBallShowsTheFrontViewUpright) {
    BallRender render;
    render.setRadius(12);
    BallBitmap out = render.renderBall(quadrants());
    // u = v = -0.5 samples (4, 4) of the picture, u = 0.5 samples (12, 4), and so on; each pure
    // colour keeps only its own channel, shaded.
    struct Case {
        int x, y;
        std::uint32_t channels;
    };
    const Case cases[] = {{6, 6, 0xFF0000}, {18, 6, 0x00FF00}, {6, 18, 0x0000FF}, {18, 18, 0xFFFFFF}};
    // The four sample points lie equally far from the centre (12, 12), so one shade, read from the
    // red quadrant, holds for all of them.
    const std::uint32_t shaded = (out.getPixel32(6, 6) >> 16) & 0xFF;
    EXPECT_EQ(shaded, 198u);  // z = sqrt(0.5): shade 199, 255 * 199 / 256
    for (const auto& c : cases) {
        // White at this shade is cut down to the channels of the quadrant's colour; a sample from
        // the wrong quadrant would light a channel that has to be 0.
        const std::uint32_t want = (shaded << 16 | shaded << 8 | shaded) & c.channels;
        EXPECT_EQ(out.getPixel32(c.x, c.y) & 0xFFFFFF, want) << c.x << "," << c.y;
    }
}

TEST(BallRender, ATurnWithNegativeN33MirrorsThePictureLeftToRight) {
    BallRender render;
    render.setRadius(12);
    const BallBitmap src = quadrants();
    BallBitmap front = render.renderBall(src);
    // diag(1, 1, -1) samples p = -u: the front view mirrored, the same as diag(-1, 1, 1).
    BallBitmap turned = render.renderBall(src, diag(1, 1, -1));
    EXPECT_EQ(turned, render.renderBall(src, diag(-1, 1, 1)));
    for (int y = 0; y < 24; ++y) {
        // Column x mirrors to 24 - x about the centre column 12. Column 0 would need column 24,
        // which lies outside the image, so the loop starts at 1.
        for (int x = 1; x < 24; ++x)
            ASSERT_EQ(turned.getPixel32(x, y), front.getPixel32(24 - x, y)) << x << "," << y;
    }
    // Without this line a drawing that is symmetric by mistake would pass the mirror check.
    EXPECT_NE(turned, front);
}

TEST(BallRender, VectorVariantDrawsWhatTheBitmapVariantDraws) {
    BallRender render(art());
    render.setRadius(12);
    const BallBitmap& src = render.getBallData(8);
    const SimpleMatrix3D turn = BallRender::randomTurn(0.3, 0.7);
    for (double offset : {0.0, 1.0}) {
        BallBitmap a(24, 24), b(24, 24);
        render.renderBall(src, a, turn, offset, offset);
        // Starting from an empty vector shows that renderBall2 makes room itself: 24 * 24 = 576
        // entries.
        std::vector<std::uint32_t> vec;  // grown to 24 x 24
        // The second argument is half the source's width, not the width; here a 20-pixel picture
        // gives 10.
        render.renderBall2(src.pixels(), src.width() / 2, vec, b.rect(), b, turn, offset, offset);
        EXPECT_EQ(vec.size(), 576u);
        EXPECT_EQ(a, b) << "offset " << offset;
    }
}

TEST(BallRender, EdgeSamplesStayInsideTheSourceVector) {
    BallRender render;
    render.setRadius(12);
    // p = z: at the centre the sample lands one column past the source.
    SimpleMatrix3D m = diag(0, 1, 0);
    // At the centre z is 1, so on a source 8 wide the sample falls on column (1 + 1) * 4 = 8,
    // while the last one is 7.
    m.n13 = 1;
    const int sourceH = 4;
    std::vector<std::uint32_t> src(64, 0xFF202020);
    // Only the last column is white, so a bright centre pixel can have come from nowhere else.
    // Full shade turns 255 into 255 * 255 / 256 = 254, the FE expected below.
    for (int row = 0; row < 8; ++row) src[static_cast<size_t>(row * 8 + 7)] = 0xFFFFFFFF;  // last column
    BallBitmap target(24, 24);
    std::vector<std::uint32_t> vec(576);
    render.renderBall2(src, sourceH, vec, target.rect(), target, m);
    EXPECT_EQ(target.getPixel32(12, 12), 0xFFFEFEFEu) << "the last column, read clamped";
    // The bitmap variant reads transparent black there.
    BallBitmap bitmapSrc(8, 8);
    bitmapSrc.setVector(bitmapSrc.rect(), src);
    // The sampled colour is transparent black, yet the result is opaque: alpha follows from the
    // distance to the centre, not from the source.
    EXPECT_EQ(render.renderBall(bitmapSrc, m).getPixel32(12, 12), 0xFF000000u);
    // A vector shorter than its stated size reads nothing past its end.
    std::vector<std::uint32_t> shortSrc(10, 0xFFFFFFFF);
    // A half width of 50 promises a 100 x 100 picture, whose centre sample would be index 50 * 100
    // + 50 = 5050, but only 10 entries exist. Such a sample has to come out black.
    render.renderBall2(shortSrc, 50, vec, target.rect(), target);
    EXPECT_EQ(target.getPixel32(12, 12), 0xFF000000u);
}

TEST(BallRender, TexturesComposeOncePerNumberAndPlainOnesAreSeparate) {
    int asked = 0;
    BallRender render(art(&asked));
    // The reference is kept while more pictures are made; the address check further down requires
    // the bitmap to be reused for the same number.
    const BallBitmap& cue = render.getBallData(0);
    for (std::uint32_t p : cue.pixels()) ASSERT_EQ(p, 0xFFEEECD3u);
    for (std::uint32_t p : render.getBallDataNoneRender(0).pixels()) ASSERT_EQ(p, 0xFFEEECD3u);
    EXPECT_EQ(&render.getBallData(0), &cue) << "the same bitmap back";
    EXPECT_EQ(render.getBallDataNoneRender(8), render.getBallData(8));
    // For ball 8 both calls show the same picture but hold separate bitmaps, so neither may be
    // used as the cache entry of the other.
    EXPECT_NE(&render.getBallDataNoneRender(8), &render.getBallData(8));
    EXPECT_EQ(render.getBallDataNoneRender(3).getPixel32(5, 5), BallTextures::PLAIN_YELLOW);
    EXPECT_EQ(render.getBallDataNoneRender(12).getPixel32(5, 5), BallTextures::PLAIN_RED);
    EXPECT_EQ(asked, 2) << "mask and strip asked for once";
    // Solids by blue, stripes by green; the glyph square at ((20 - 4) / 2, (20 - 4) / 2).
    const BallBitmap& five = render.getBallData(5);
    EXPECT_EQ(five.getPixel32(0, 0), 0xFFFC6F00u);
    EXPECT_EQ(render.getBallData(13).getPixel32(0, 0), 0xFFEDEBD2u);
    EXPECT_EQ(render.getBallData(13).getPixel32(0, 10), 0xFFFC6F00u);
    // The glyph square starts at (8, 8) and has its ink at (2, 2) within it, hence (10, 10).
    // Weight 255 leaves nothing of the colour underneath, so the last argument has no influence on
    // the result.
    EXPECT_EQ(five.getPixel32(10, 10), BallTextures::blend(255, BallTextures::BLACK, 0xFC6F00));
}

TEST(BallRender, MissingPicturesGivePlainBallsAndErrorLines) {
    std::vector<std::string> errors;
    BallRender render([](const std::string&) { return std::nullopt; },
                      [&](const std::string& line) { errors.push_back(line); });
    const BallBitmap& five = render.getBallData(5);
    ASSERT_FALSE(five.empty());
    // Without a mask the colour is filled in directly. It is not blended, so FD7000 keeps its full
    // value instead of losing one in each channel as in the composed picture of ball 5.
    for (std::uint32_t p : five.pixels()) ASSERT_EQ(p, 0xFFFD7000u);
    // A second ball needs the same pictures again but must add no further error lines, so a failed
    // request has to be remembered as well.
    render.getBallData(9);
    ASSERT_EQ(errors.size(), 2u) << "one line for each missing picture, once";
    EXPECT_NE(errors[0].find("view.BallMask2D"), std::string::npos);
    EXPECT_NE(errors[1].find("view.BallNumber"), std::string::npos);
}

TEST(BallRender, SpeedTestTurnOfAZeroAxisIsTheIdentity) {
    // An axis of length zero cannot be normalised; dividing by it would fill the matrix with NaN
    // and spoil the drawing.
    SimpleMatrix3D zero = BallRender::randomTurn(0, 0);
    SimpleMatrix3D id;
    EXPECT_EQ(std::vector<double>(
                  {zero.n11, zero.n12, zero.n13, zero.n21, zero.n22, zero.n23, zero.n31, zero.n32, zero.n33}),
              std::vector<double>({id.n11, id.n12, id.n13, id.n21, id.n22, id.n23, id.n31, id.n32, id.n33}));
    // Any other axis turns by 0.33 rad about itself normalised.
    SimpleMatrix3D x = BallRender::randomTurn(0.5, 0);
    EXPECT_NEAR(x.n22, std::cos(0.33), 1e-12);
    EXPECT_NEAR(x.n32, std::sin(0.33), 1e-12);
    EXPECT_DOUBLE_EQ(x.n11, 1);
}

TEST(BallRender, SpeedTestTimesTheDrawingsAndKeepsItsRadius) {
    // A draw of 0 leads to the zero axis, so the timing is also run with the turn that has no
    // direction.
    for (double draw : {0.0, 0.42}) {
        FixedRandom random(draw);
        // The two clock readings lie 2500 ticks apart, and the expected result of 2.5 is that
        // difference divided by 1000.
        std::vector<std::int64_t> ticks{1000, 3500};
        size_t calls = 0;
        // Any further reading repeats the last tick instead of running past the vector, so the
        // count below, not a crash, reports it. The renderer holds references to these locals,
        // which are declared before it and so outlive it.
        BallRender render(art(), {}, &random, [&] { return ticks[std::min(calls++, ticks.size() - 1)]; });
        EXPECT_DOUBLE_EQ(render.testPerform(12, false, 2), 2.5) << "draw " << draw;
        EXPECT_EQ(render.radius(), 12);
        EXPECT_EQ(calls, 2u);
    }
}

TEST(BallRender, SpeedTestDrawsTheTurnedEightBall) {
    // Both variants, driven the same way, leave the same picture behind.
    BallRender render(art());
    render.setRadius(12);
    const BallBitmap& eight = render.getBallData(8);
    const SimpleMatrix3D turn = BallRender::randomTurn(0.42, 0.42);
    BallBitmap a(24, 24), b(24, 24);
    std::vector<std::uint32_t> vec(576);
    render.renderBall(eight, a, turn, 1, 1);
    render.renderBall2(eight.pixels(), eight.width() / 2, vec, b.rect(), b, turn, 1, 1);
    EXPECT_EQ(a, b);
    for (std::uint32_t p : a.pixels()) {
        // Even the black of ball 8 is above 0 in its channels, so a visible pixel of pure 0 means
        // that the sample missed the picture.
        if (alphaOf(p) != 0) {
            EXPECT_NE(p & 0xFFFFFF, 0u) << "no black hole from a broken turn";
        }
    }
}

}  // namespace
