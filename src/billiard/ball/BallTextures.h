#pragma once

#include <array>
#include <cstdint>

#include "billiard/ball/BallBitmap.h"

namespace billiard {

// The integer colouring shared by the 3D ball wraps and the 2D ball textures: a mask weights a
// ball's colour against ivory (blue for solids, green for stripes) and a strip of glyphs puts the
// number on in dark ink.
class BallTextures {
  public:
    static constexpr std::uint32_t IVORY = 0xEEECD3;
    static constexpr std::uint32_t BLACK = 0x3C2F24;  // glyph ink
    static constexpr std::uint32_t PLAIN_RED = 0xFFDB1313;
    static constexpr std::uint32_t PLAIN_YELLOW = 0xFFFFC600;
    static constexpr std::array<std::uint32_t, 8> COLORS{0xFBD31A, 0x4D6BCD, 0xD82A2A, 0x782A82,
                                                         0xFD7000, 0x226A1C, 0x7C281C, 0x3C2F24};

    // The table colour of a ball, (number - 1) mod 8: balls 9 to 15 take the colours of 1 to 7.
    static std::uint32_t colorOf(int number);
    // floor(v / 2), also for a glyph larger than its picture.
    static int halfDown(int v) { return v >= 0 ? v / 2 : -((1 - v) / 2); }
    // Each channel floor(w * ink / 256) + floor((255 - w) * back / 256), opaque.
    static std::uint32_t blend(unsigned weight, std::uint32_t inkRgb, std::uint32_t backRgb);

    // Ball `number` (1 to 15) coloured through the mask and its glyph laid with its top-left
    // corner at (glyphX, glyphY). Without a mask the ball is its plain colour at the fallback size;
    // without a strip (or a strip too short for the number) it has no glyph.
    static BallBitmap numbered(const BallBitmap* mask, const BallBitmap* strip, int number, int glyphX,
                               int glyphY, int fallbackWidth, int fallbackHeight);
    // The mask's size filled with one colour (the fallback size without a mask).
    static BallBitmap plain(const BallBitmap* mask, std::uint32_t argb, int fallbackWidth,
                            int fallbackHeight);
};

}  // namespace billiard
