/*
 * Holds the parts of the picture that touch many pixels at once, which work on the one row-by-row
 * pixel vector.
 */
#include "billiard/ball/BallBitmap.h"

#include <algorithm>

namespace billiard {

// The pixel count comes from the clamped members, so width_ and height_ must stay declared before
// pixels_.
BallBitmap::BallBitmap(int width, int height, std::uint32_t fillColor)
    : width_(std::max(0, width)),
      height_(std::max(0, height)),
      pixels_(static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_), fillColor) {}

void BallBitmap::fill(std::uint32_t argb) {
    std::fill(pixels_.begin(), pixels_.end(), argb);
}

void BallBitmap::setVector(BallRect r, const std::vector<std::uint32_t>& argb) {
    const int x0 = std::max(0, r.x), y0 = std::max(0, r.y);
    const int x1 = std::min(width_, r.x + r.width), y1 = std::min(height_, r.y + r.height);
    // Clipped pixels use up no value: x -1 with width 3 takes two values per row, for columns 0
    // and 1.
    std::size_t i = 0;
    for (int y = y0; y < y1; ++y) {
        for (int x = x0; x < x1; ++x) {
            if (i >= argb.size()) return;
            pixels_[static_cast<std::size_t>(y) * static_cast<std::size_t>(width_) +
                    static_cast<std::size_t>(x)] = argb[i++];
        }
    }
}

}  // namespace billiard
