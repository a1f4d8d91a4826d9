/*
 * Turns a picture's alpha into a tinted glow and blends the two back into the same bitmap. Box
 * passes blur the alpha along rows, then columns, swapping two buffers so that `a` holds the
 * latest result, while `src` keeps the unblurred alpha for the final blend. An empty bitmap is
 * left alone.
 */
#include "platform/draw/GlowFilter.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/draw/BitmapData.h"

namespace platform {

namespace {

// Weights of a box `size` pixels wide centred on a pixel; the outermost pixels take the fraction
// of the box that covers them.
std::vector<float> boxKernel(double size) {
    // Size 6 gives r = 3: five weights of 1/6 and 0.5/6 at either end, adding up to 1.
    double half = size / 2;
    int r = int(std::ceil(half - 0.5));
    std::vector<float> k(size_t(2 * r + 1));
    for (int i = -r; i <= r; ++i) {
        double lo = std::max(i - 0.5, -half), hi = std::min(i + 0.5, half);
        k[size_t(i + r)] = float(std::max(0.0, hi - lo) / size);
    }
    return k;
}

// `in` and `out` must be different buffers, as later pixels still read earlier inputs. `step` is 1
// along a row and the row width down a column. Samples outside the line count as 0.
void blurLine(const float* in, float* out, int n, int step, const std::vector<float>& k) {
    int r = int(k.size() / 2);
    for (int i = 0; i < n; ++i) {
        float s = 0;
        for (int j = -r; j <= r; ++j) {
            int p = i + j;
            if (p >= 0 && p < n) s += in[size_t(p) * step] * k[size_t(j + r)];
        }
        out[size_t(i) * step] = s;
    }
}

}  // namespace

void GlowFilter::apply(BitmapData& bitmap) const {
    const int w = bitmap.width(), h = bitmap.height();
    if (w == 0 || h == 0) return;
    std::vector<float> a(size_t(w) * h), tmp(size_t(w) * h);
    const uint8_t* px = bitmap.rgba();
    for (size_t i = 0; i < a.size(); ++i) a[i] = px[i * 4 + 3] / 255.0f;
    std::vector<float> src = a;

    int passes = std::clamp(quality, 1, 15);
    for (int pass = 0; pass < passes; ++pass) {
        // A box of one pixel or less would cover just the pixel itself.
        if (blurX > 1) {
            auto k = boxKernel(std::min(blurX, 255.0));
            for (int y = 0; y < h; ++y) blurLine(&a[size_t(y) * w], &tmp[size_t(y) * w], w, 1, k);
            a.swap(tmp);
        }
        if (blurY > 1) {
            auto k = boxKernel(std::min(blurY, 255.0));
            for (int x = 0; x < w; ++x) blurLine(&a[size_t(x)], &tmp[size_t(x)], h, w, k);
            a.swap(tmp);
        }
    }

    const uint8_t gr = uint8_t(color >> 16), gg = uint8_t(color >> 8), gb = uint8_t(color);
    const float ga = float(std::clamp(alpha, 0.0, 1.0));
    const float st = float(std::max(0.0, strength));
    uint8_t* out = bitmap.rgba();
    for (size_t i = 0; i < a.size(); ++i) {
        uint8_t* p = out + i * 4;
        float glow = std::min(1.0f, a[i] * st) * ga;
        float sa = src[i];
        if (knockout) glow *= 1 - sa;  // only the glow outside the picture
        // Picture over glow, straight alpha.
        float keep = knockout ? 0.0f : sa;
        // With picture and glow both at 0.5, oa is 0.5 + 0.25 = 0.75, the picture has two thirds
        // of the colour, and the alpha byte is 191.
        float oa = keep + glow * (1 - keep);
        if (oa <= 0) {
            p[0] = p[1] = p[2] = p[3] = 0;
            continue;
        }
        float gw = glow * (1 - keep);
        const uint8_t gc[3] = {gr, gg, gb};
        for (int c = 0; c < 3; ++c) p[c] = uint8_t(std::lround((p[c] * keep + gc[c] * gw) / oa));
        p[3] = uint8_t(std::lround(oa * 255));
    }
    bitmap.markDirty();
}

}  // namespace platform
