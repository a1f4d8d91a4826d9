/*
 * Pins down how a bitmap stores, clips, copies, blends and saves its pixels. Colours go in and out
 * as 0xAARRGGBB with straight alpha, while the memory behind them is in R, G, B, A byte order.
 * Rectangles are cut to the bitmap before use, so many tests pass ones that hang over an edge and
 * then check what was touched. The PNG tests write to the temp folder and remove their files
 * themselves.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <climits>
#include <cstdio>
#include <filesystem>
#include <fstream>

#include "platform/draw/BitmapData.h"

using platform::BitmapData;
using platform::BitmapRect;

namespace {

// Builds a name and creates nothing; the process id keeps parallel runs apart.
std::string tempPath(const std::string& name) {
    return (std::filesystem::temp_directory_path() / ("orv_draw_" + std::to_string(::getpid()) + "_" + name))
        .string();
}

}  // namespace

TEST(BitmapData, PixelsRoundTripExactlyIncludingTranslucentOnes) {
    BitmapData b(4, 3);
    // Low alphas such as 0x01 are the hard cases: stored premultiplied, their colour could not be
    // recovered exactly.
    const uint32_t values[] = {0xFF123456, 0x80FF0000, 0x01020304, 0x00000000, 0x7F7F7F7F};
    for (uint32_t v : values) {
        b.setPixel32(2, 1, v);
        EXPECT_EQ(b.getPixel32(2, 1), v);
    }
    // The byte layout the GPU side uploads: R, G, B, A.
    b.setPixel32(1, 2, 0x80112233);
    // Row 2, column 1 starts at byte 2 * 16 + 1 * 4 = 36.
    const uint8_t* p = b.rgba() + 2 * b.stride() + 1 * 4;
    EXPECT_EQ(p[0], 0x11);
    EXPECT_EQ(p[1], 0x22);
    EXPECT_EQ(p[2], 0x33);
    EXPECT_EQ(p[3], 0x80);
    EXPECT_EQ(b.stride(), 16);
}

TEST(BitmapData, OutsideReadsAreZeroAndWritesAreIgnored) {
    BitmapData b(2, 2, 0xFFFFFFFF);
    // One point just beyond each of the four sides, then one far away.
    const int pts[][2] = {{-1, 0}, {0, -1}, {2, 0}, {0, 2}, {100, 100}};
    for (auto& pt : pts) {
        EXPECT_EQ(b.getPixel32(pt[0], pt[1]), 0u);
        b.setPixel32(pt[0], pt[1], 0xFF000000);
    }
    for (uint32_t v : b.getVector(b.rect())) EXPECT_EQ(v, 0xFFFFFFFFu);
}

TEST(BitmapData, SetPixelKeepsAlphaAndGetPixelDropsIt) {
    BitmapData b(1, 1, 0x40000000);
    b.setPixel(0, 0, 0xABCDEF);
    EXPECT_EQ(b.getPixel32(0, 0), 0x40ABCDEFu);
    EXPECT_EQ(b.getPixel(0, 0), 0xABCDEFu);
}

TEST(BitmapData, NegativeSizeGivesEmptyBitmap) {
    BitmapData b(-3, 5);
    EXPECT_TRUE(b.empty());
    EXPECT_EQ(b.getPixel32(0, 0), 0u);
}

TEST(BitmapData, FillRectIsClipped) {
    BitmapData b(4, 4);
    // Columns -2 to 1 and rows 2 to 11 are asked for; columns 0 to 1 and rows 2 to 3 remain.
    b.fillRect({-2, 2, 4, 10}, 0xFF00FF00);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x)
            EXPECT_EQ(b.getPixel32(x, y), (x < 2 && y >= 2) ? 0xFF00FF00u : 0u) << x << "," << y;
}

TEST(BitmapData, CopyPixelsClipsBothSides) {
    BitmapData src(3, 3);
    // Pixels are numbered 1 to 9 row by row, so a value in the target tells which source pixel it
    // came from.
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 3; ++x) src.setPixel32(x, y, 0xFF000000u | uint32_t(y * 3 + x + 1));
    BitmapData dst(3, 3);
    // Source area starts left of the source and the destination lies partly above the bitmap.
    dst.copyPixels(src, {-1, 0, 3, 3}, 1, -1);
    // Source column -1 is cut away, so src (0,1) lands at (2, 0) and src (1,1) would land at (3,0).
    EXPECT_EQ(dst.getPixel32(2, 0), 0xFF000004u);
    // Source (0, 2) carries 2 * 3 + 0 + 1 = 7, and the target offset of -1 lifts it to row 1.
    EXPECT_EQ(dst.getPixel32(2, 1), 0xFF000007u);
    // This place belongs to the missing source column -1, and (2, 2) to the missing row 3. Both
    // keep their old value instead of being cleared.
    EXPECT_EQ(dst.getPixel32(1, 0), 0u);
    EXPECT_EQ(dst.getPixel32(2, 2), 0u);
}

// Rectangles at the ends of the int range touch nothing and overflow nothing.
TEST(BitmapData, RectanglesAtTheIntLimitsClipToNothing) {
    BitmapData src(2, 2, 0xFFFF0000);
    BitmapData b(3, 3);
    // Adding position and size overflows an int in the first two, so their far edge must not be
    // computed in plain int. The third ends at INT_MIN + INT_MAX = -1, just short of the bitmap.
    const BitmapRect far[] = {{INT_MAX, 0, INT_MAX, 1},
                              {0, INT_MAX - 1, 5, INT_MAX},
                              {INT_MIN, INT_MIN, INT_MAX, INT_MAX},
                              {INT_MIN, 0, 2, 2}};
    for (const BitmapRect& r : far) {
        b.fillRect(r, 0xFF00FF00);
        EXPECT_TRUE(b.getVector(r).empty());
        b.setVector(r, {0xFFFFFFFFu});
        b.copyPixels(src, r, 0, 0);
    }
    b.copyPixels(src, {0, 0, 2, 2}, INT_MAX, INT_MAX);
    b.copyPixels(src, {0, 0, 2, 2}, INT_MIN, INT_MIN);
    // The source rectangle ends at INT_MIN + 1 + INT_MAX = 0, so it holds no source column
    // although it is enormously wide.
    b.copyPixels(src, {INT_MIN + 1, 0, INT_MAX, 2}, INT_MAX, 0);
    b.copyPixels(src, {-5, 0, 10, 2}, INT_MAX, 0);  // the cut-off part moves the target past INT_MAX
    for (uint32_t v : b.getVector(b.rect())) EXPECT_EQ(v, 0u);
    // A rectangle that starts far left but reaches in still covers its part.
    b.fillRect({INT_MIN / 2, 0, INT_MAX, 1}, 0xFF0000FF);
    // The far edge is INT_MIN / 2 + INT_MAX = 1073741823, well past column 2, so the whole top row
    // is filled.
    EXPECT_EQ(b.getPixel32(2, 0), 0xFF0000FFu);
}

TEST(BitmapData, CopyOntoItselfWithOverlap) {
    BitmapData b(4, 1);
    for (int x = 0; x < 4; ++x) b.setPixel32(x, 0, 0xFF000000u | uint32_t(x));
    // Source and target share columns 1 and 2. A plain left-to-right copy would read pixels it had
    // just written and smear the first value over the row.
    b.copyPixels(b, {0, 0, 3, 1}, 1, 0);
    std::vector<uint32_t> want = {0xFF000000, 0xFF000000, 0xFF000001, 0xFF000002};
    EXPECT_EQ(b.getVector(b.rect()), want);
}

TEST(BitmapData, CopyWithMergeAlphaBlendsSourceOver) {
    // In the third row, white at 128/255 over black gives 255 * 128 / 255 = 128, or 0x80, and the
    // alpha stays full. In the fourth the red stays 0xFF, because the result is straight and not
    // multiplied by its alpha.
    struct Case {
        uint32_t dst, src, want;
    } cases[] = {
        {0xFF0000FF, 0xFFFF0000, 0xFFFF0000},  // opaque source replaces
        {0xFF0000FF, 0x00FF0000, 0xFF0000FF},  // transparent source leaves
        {0xFF000000, 0x80FFFFFF, 0xFF808080},  // half white over black
        {0x00000000, 0x80FF0000, 0x80FF0000},  // over nothing keeps the source
    };
    for (const Case& c : cases) {
        BitmapData d(1, 1, c.dst), s(1, 1, c.src);
        d.copyPixels(s, s.rect(), 0, 0, true);
        EXPECT_EQ(d.getPixel32(0, 0), c.want) << std::hex << c.dst << " " << c.src;
        BitmapData r(1, 1, c.dst);
        // Without merging, the source pixel replaces the target, alpha included, so even a
        // transparent source overwrites.
        r.copyPixels(s, s.rect(), 0, 0, false);
        EXPECT_EQ(r.getPixel32(0, 0), c.src);
    }
}

TEST(BitmapData, VectorAccessIsRowMajorAndStopsAtShortInput) {
    BitmapData b(3, 2);
    // Three values for four pixels: the last pixel, (2, 1), keeps its 0.
    b.setVector({1, 0, 2, 2}, {1, 2, 3});
    EXPECT_EQ(b.getPixel32(1, 0), 1u);
    EXPECT_EQ(b.getPixel32(2, 0), 2u);
    EXPECT_EQ(b.getPixel32(1, 1), 3u);
    EXPECT_EQ(b.getPixel32(2, 1), 0u);
    std::vector<uint32_t> want = {1, 2, 3, 0};
    // The result has the size of the clipped area, here 2 x 2, and is not padded to 25 entries.
    EXPECT_EQ(b.getVector({1, 0, 5, 5}), want);
}

TEST(BitmapData, ChangesRaiseTheVersion) {
    BitmapData b(2, 2);
    auto v = b.version();
    b.setPixel32(0, 0, 1);
    EXPECT_GT(b.version(), v);
    v = b.version();
    b.fill(0);
    EXPECT_GT(b.version(), v);
}

TEST(BitmapDataPng, SaveAndLoadKeepStraightAlphaExactly) {
    // Alpha runs through 1, 61, 121, 181 and 241. Strong colours at alpha 1 would not survive
    // premultiplying on the way to the file and back.
    BitmapData b(5, 4);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 5; ++x)
            b.setPixel32(x, y,
                         (uint32_t(x * 60 + 1) << 24) | (uint32_t(y * 70) << 16) | uint32_t(x * 13 + y));
    std::string path = tempPath("roundtrip.png");
    ASSERT_TRUE(b.savePng(path));
    BitmapData back = BitmapData::fromPngFile(path);
    EXPECT_EQ(back, b);
    std::remove(path.c_str());
}

TEST(BitmapDataPng, BrokenOrMissingFilesFailAndKeepTheBitmap) {
    std::string junk = tempPath("junk.png");
    {
        // The eight signature bytes are right, so the failure has to come from what follows them.
        // The inner block closes the stream before the file is read.
        std::ofstream f(junk, std::ios::binary);
        f << "\x89PNG\r\n\x1a\nthis is not a png";
    }
    for (const std::string& path : {junk, tempPath("does-not-exist.png")}) {
        BitmapData b(2, 2, 0xFF112233);
        EXPECT_FALSE(b.loadPng(path)) << path;
        EXPECT_EQ(b.width(), 2);
        EXPECT_EQ(b.getPixel32(1, 1), 0xFF112233u);
    }
    std::remove(junk.c_str());
    // A bitmap without pixels cannot be saved, so there is no file to remove here.
    EXPECT_FALSE(BitmapData().savePng(tempPath("empty.png")));
}

TEST(BitmapData, FromRgbaHonoursStrideAndRowOrder) {
    // Two rows of one pixel, 8 bytes apart (4 bytes of padding each).
    const uint8_t rows[16] = {1, 2, 3, 4, 9, 9, 9, 9, 5, 6, 7, 8, 9, 9, 9, 9};
    // The padding bytes are 9, so a reader that ignored the stride of 8 would show them in the
    // second pixel.
    BitmapData top = BitmapData::fromRgba(rows, 1, 2, 8);
    EXPECT_EQ(top.getPixel32(0, 0), 0x04010203u);
    EXPECT_EQ(top.getPixel32(0, 1), 0x08050607u);
    BitmapData flipped = BitmapData::fromRgba(rows, 1, 2, 8, true);
    EXPECT_EQ(flipped.getPixel32(0, 0), 0x08050607u);
    // A null pointer is accepted when the size is zero.
    EXPECT_TRUE(BitmapData::fromRgba(nullptr, 0, 0).empty());
}
