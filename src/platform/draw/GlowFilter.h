#pragma once

#include <cstdint>

namespace platform {

class BitmapData;

// Outer glow: the picture's alpha channel blurred, strengthened and tinted, laid under the
// picture. With knockout only the glow around the picture stays. Blur sizes are the width of the
// box in pixels (fractions weigh the edge pixels); quality is the number of box passes.
struct GlowFilter {
    uint32_t color = 0xFF0000;  // 0xRRGGBB
    double alpha = 1;
    double blurX = 6;
    double blurY = 6;
    double strength = 2;
    int quality = 1;
    bool knockout = false;

    // Applies the glow to the whole bitmap in place; the glow is clipped at its edges.
    void apply(BitmapData& bitmap) const;
};

}  // namespace platform
