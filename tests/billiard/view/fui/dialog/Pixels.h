#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <unordered_map>
#include <utility>

#include "platform/display/DisplayObject.h"
#include "platform/gfx/PixelImage.h"

// Pixel checks of a read-back picture, in window pixels.
namespace pixels {

// A rectangle [x0, x1) x [y0, y1).
struct Box {
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    int w() const { return x1 - x0; }
    int h() const { return y1 - y0; }
};

inline Box clamp(const Box& b, const platform::PixelImage& img) {
    return {std::max(b.x0, 0), std::max(b.y0, 0), std::min(b.x1, img.width), std::min(b.y1, img.height)};
}

// The window box of an object drawn under root, root placed at (dx, 0) in the window.
inline Box boxOf(const platform::DisplayObject& obj, const platform::DisplayObject& root, int dx = 0) {
    const platform::Rect2D r = obj.getBounds(&root);
    return {static_cast<int>(std::floor(r.x)) + dx, static_cast<int>(std::floor(r.y)),
            static_cast<int>(std::ceil(r.right())) + dx, static_cast<int>(std::ceil(r.bottom()))};
}

inline int channelDiff(uint32_t a, uint32_t b) {
    int d = 0;
    for (int shift : {0, 8, 16})
        d = std::max(d,
                     std::abs(static_cast<int>((a >> shift) & 0xFF) - static_cast<int>((b >> shift) & 0xFF)));
    return d;
}

// The most frequent colour of the box and the share of its pixels that have it.
inline std::pair<uint32_t, double> dominant(const platform::PixelImage& img, const Box& box) {
    const Box b = clamp(box, img);
    std::unordered_map<uint32_t, int> counts;
    for (int y = b.y0; y < b.y1; ++y)
        for (int x = b.x0; x < b.x1; ++x) ++counts[img.pixel(x, y) & 0xFFFFFF];
    std::pair<uint32_t, int> best{0, 0};
    for (const auto& c : counts)
        if (c.second > best.second) best = c;
    return {best.first, static_cast<double>(best.second) / std::max(1, b.w() * b.h())};
}

// Pixels far from the most frequent colour of their own row: strokes of text or a drawing.
inline int inkPixels(const platform::PixelImage& img, const Box& box) {
    const Box b = clamp(box, img);
    int ink = 0;
    for (int y = b.y0; y < b.y1; ++y) {
        const uint32_t ground = dominant(img, {b.x0, y, b.x1, y + 1}).first;
        for (int x = b.x0; x < b.x1; ++x) ink += channelDiff(img.pixel(x, y), ground) > 64;
    }
    return ink;
}

inline uint32_t meanColour(const platform::PixelImage& img, const Box& box) {
    const Box b = clamp(box, img);
    uint64_t sum[3] = {0, 0, 0};
    for (int y = b.y0; y < b.y1; ++y)
        for (int x = b.x0; x < b.x1; ++x)
            for (int c = 0; c < 3; ++c) sum[c] += (img.pixel(x, y) >> (16 - 8 * c)) & 0xFF;
    const uint64_t n = std::max(1, b.w() * b.h());
    return static_cast<uint32_t>((sum[0] / n) << 16 | (sum[1] / n) << 8 | (sum[2] / n));
}

// Colours that are far apart in the box: a drawn picture rather than a flat patch.
inline size_t colourCount(const platform::PixelImage& img, const Box& box) {
    const Box b = clamp(box, img);
    std::unordered_map<uint32_t, int> colours;
    for (int y = b.y0; y < b.y1; ++y)
        for (int x = b.x0; x < b.x1; ++x) ++colours[img.pixel(x, y) & 0xF0F0F0];
    return colours.size();
}

// A dialog inside the window whose frame is drawn where its bounds say.
inline void expectDialogInWindow(const platform::PixelImage& img, const Box& d) {
    EXPECT_GT(d.w(), 0);
    EXPECT_GT(d.h(), 0);
    EXPECT_GE(d.x0, 0);
    EXPECT_GE(d.y0, 0);
    EXPECT_LE(d.x1, img.width);
    EXPECT_LE(d.y1, img.height);
    const int l = d.x0 + d.w() / 4, r = d.x1 - d.w() / 4;
    if (d.y0 >= 6) {
        EXPECT_GT(channelDiff(meanColour(img, {l, d.y0 + 1, r, d.y0 + 5}),
                              meanColour(img, {l, d.y0 - 6, r, d.y0 - 2})),
                  24)
            << "no frame at the top edge " << d.y0;
    }
    if (d.y1 + 6 <= img.height) {
        EXPECT_GT(channelDiff(meanColour(img, {l, d.y1 - 5, r, d.y1 - 1}),
                              meanColour(img, {l, d.y1 + 2, r, d.y1 + 6})),
                  24)
            << "no frame at the bottom edge " << d.y1;
    }
}

}  // namespace pixels
