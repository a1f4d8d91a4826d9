/*
 * Builds ball pictures pixel by pixel in integer arithmetic. A numbered ball takes its colour from
 * a table of eight, mixes it with ivory under one channel of the mask, then has its glyph mixed
 * over the result, so the glyph pass must come second. An absent or empty mask or strip shortens
 * this path instead of failing.
 */
#include "billiard/ball/BallTextures.h"

namespace billiard {

namespace {

std::uint32_t channel(unsigned weight, std::uint32_t ink, std::uint32_t back) {
    // Both products are rounded down separately, so full weight loses one step: ink 238 at weight
    // 255 gives 237. The sum never passes 254, so blend can pack the channels without a carry.
    return weight * ink / 256 + (255 - weight) * back / 256;
}

}  // namespace

std::uint32_t BallTextures::colorOf(int number) {
    int i = (number - 1) % 8;
    // The C++ remainder keeps the sign: number 0 gives -1, which becomes index 7.
    if (i < 0) i += 8;
    return COLORS[static_cast<std::size_t>(i)];
}

std::uint32_t BallTextures::blend(unsigned weight, std::uint32_t inkRgb, std::uint32_t backRgb) {
    if (weight > 255) weight = 255;
    const std::uint32_t r = channel(weight, (inkRgb >> 16) & 0xFF, (backRgb >> 16) & 0xFF);
    const std::uint32_t g = channel(weight, (inkRgb >> 8) & 0xFF, (backRgb >> 8) & 0xFF);
    const std::uint32_t b = channel(weight, inkRgb & 0xFF, backRgb & 0xFF);
    return 0xFF000000u | (r << 16) | (g << 8) | b;
}

BallBitmap BallTextures::plain(const BallBitmap* mask, std::uint32_t argb, int fallbackWidth,
                               int fallbackHeight) {
    if (mask && !mask->empty()) return BallBitmap(mask->width(), mask->height(), argb);
    return BallBitmap(fallbackWidth, fallbackHeight, argb);
}

BallBitmap BallTextures::numbered(const BallBitmap* mask, const BallBitmap* strip, int number, int glyphX,
                                  int glyphY, int fallbackWidth, int fallbackHeight) {
    const std::uint32_t c = colorOf(number);
    if (!mask || mask->empty()) return plain(nullptr, 0xFF000000u | c, fallbackWidth, fallbackHeight);
    BallBitmap out = *mask;
    const int shift = number > 8 ? 8 : 0;  // green weighs the stripes, blue the solids
    for (int y = 0; y < out.height(); ++y) {
        for (int x = 0; x < out.width(); ++x) {
            const unsigned m = (mask->getPixel32(x, y) >> shift) & 0xFF;
            out.setPixel32(x, y, blend(m, c, IVORY));
        }
    }
    if (!strip || strip->empty() || number < 1) return out;
    const int g = strip->width();
    // Glyphs are square cells stacked downwards: in a strip 20 wide, number 3 starts at row 40 and
    // needs a height of 60.
    const long long top = static_cast<long long>(number - 1) * g;
    if (top + g > strip->height()) return out;
    for (int j = 0; j < g; ++j) {
        for (int i = 0; i < g; ++i) {
            const unsigned a = strip->getPixel32(i, static_cast<int>(top) + j) & 0xFF;
            const int tx = i + glyphX, ty = j + glyphY;
            if (tx < 0 || ty < 0 || tx >= out.width() || ty >= out.height()) continue;
            out.setPixel32(tx, ty, blend(a, BLACK, out.getPixel32(tx, ty) & 0xFFFFFF));
        }
    }
    return out;
}

}  // namespace billiard
