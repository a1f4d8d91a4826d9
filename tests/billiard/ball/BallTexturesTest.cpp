#include <gtest/gtest.h>

#include "billiard/ball/BallTextures.h"

using namespace billiard;

namespace {

// A wrap twice as wide as high: column 0 weighs fully by blue, column 1 fully by green, column 2
// by neither; a glyph strip of 4-pixel squares whose ink is full at each square's centre pixel.
struct Art {
    BallBitmap mask{32, 16, 0xFF000000};
    BallBitmap strip{4, 60, 0xFF000000};
    Art() {
        for (int y = 0; y < 16; ++y) {
            mask.setPixel32(0, y, 0xFF0000FF);
            mask.setPixel32(1, y, 0xFF00FF00);
        }
        for (int n = 0; n < 15; ++n) strip.setPixel32(2, n * 4 + 2, 0xFF0000FF);
    }
};

TEST(BallTextures, AFullWeightPixelIsTheBallColourLessOneInEachChannel) {
    Art art;
    struct Case {
        int number;
        std::uint32_t fullBlue, fullGreen;
    };
    // floor(255 * C / 256) is C - 1 for every channel above 0; no weight gives ivory less one.
    const Case cases[] = {
        {1, 0xFFFAD219, 0xFFEDEBD2}, {2, 0xFF4C6ACC, 0xFFEDEBD2},  {8, 0xFF3B2E23, 0xFFEDEBD2},
        {9, 0xFFEDEBD2, 0xFFFAD219}, {11, 0xFFEDEBD2, 0xFFD72929}, {15, 0xFFEDEBD2, 0xFF7B271B},
    };
    for (const auto& c : cases) {
        BallBitmap t = BallTextures::numbered(&art.mask, nullptr, c.number, 0, 0, 2, 1);
        EXPECT_EQ(t.getPixel32(0, 5), c.fullBlue) << "ball " << c.number;
        EXPECT_EQ(t.getPixel32(1, 5), c.fullGreen) << "ball " << c.number;
        EXPECT_EQ(t.getPixel32(2, 5), 0xFFEDEBD2u) << "ball " << c.number;
    }
}

TEST(BallTextures, BlendIsTheExactIntegerFormula) {
    // Red: 100 * 0xFD / 256 = 98 and 155 * 0xEE / 256 = 144, 242 = 0xF2.
    EXPECT_EQ(BallTextures::blend(100, 0xFD7000, 0xEEECD3), 0xFFF2B97Fu);
    EXPECT_EQ(BallTextures::blend(0, 0x000000, 0xFFFFFF), 0xFFFEFEFEu);
    EXPECT_EQ(BallTextures::blend(255, 0xFFFFFF, 0x000000), 0xFFFEFEFEu);
}

TEST(BallTextures, HalfDownFloors) {
    const std::pair<int, int> cases[] = {{12, 6}, {13, 6}, {0, 0}, {-1, -1}, {-3, -2}, {-4, -2}};
    for (auto [v, want] : cases) EXPECT_EQ(BallTextures::halfDown(v), want) << v;
}

TEST(BallTextures, ColoursRepeatEveryEightBalls) {
    for (int n = 1; n <= 7; ++n) EXPECT_EQ(BallTextures::colorOf(n), BallTextures::colorOf(n + 8)) << n;
    EXPECT_EQ(BallTextures::colorOf(8), BallTextures::BLACK);
    EXPECT_EQ(BallTextures::colorOf(-3), BallTextures::colorOf(5)) << "no index outside the table";
}

TEST(BallTextures, TheGlyphOfBallNIsTheNthSquareLaidWhereAsked) {
    Art art;
    // Centred on the 32 x 16 wrap: ((16 - 4) / 2 + 32 / 4, (16 - 4) / 2) = (14, 6).
    for (int n : {1, 7, 15}) {
        BallBitmap t = BallTextures::numbered(&art.mask, &art.strip, n, 14, 6, 2, 1);
        // The ink pixel of the square sits at its (2, 2), the wrap's centre.
        EXPECT_EQ(t.getPixel32(16, 8), BallTextures::blend(255, BallTextures::BLACK, 0xEDEBD2)) << n;
        // Inside the square without ink the colour so far is blended with weight 0.
        EXPECT_EQ(t.getPixel32(14, 6), BallTextures::blend(0, BallTextures::BLACK, 0xEDEBD2)) << n;
        EXPECT_EQ(t.getPixel32(13, 6), 0xFFEDEBD2u) << "outside the square: untouched";
    }
}

TEST(BallTextures, MissingArtGivesPlainBallsOrNoNumber) {
    Art art;
    BallBitmap plain = BallTextures::numbered(nullptr, &art.strip, 5, 0, 0, 8, 4);
    EXPECT_EQ(plain.width(), 8);
    EXPECT_EQ(plain.height(), 4);
    for (std::uint32_t p : plain.pixels()) EXPECT_EQ(p, 0xFFFD7000u);
    BallBitmap noGlyph = BallTextures::numbered(&art.mask, nullptr, 5, 14, 6, 8, 4);
    EXPECT_EQ(noGlyph, BallTextures::numbered(&art.mask, nullptr, 5, 0, 0, 8, 4));
    // A number past the strip's last square draws no glyph rather than reading past it.
    EXPECT_EQ(BallTextures::numbered(&art.mask, &art.strip, 16, 14, 6, 8, 4),
              BallTextures::numbered(&art.mask, nullptr, 16, 14, 6, 8, 4));
}

}  // namespace
