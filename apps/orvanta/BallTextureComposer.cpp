/*
 * Paints a ball's wrap pixel by pixel and keeps it for later calls. load() supplies the two source
 * pictures and has to come before the first texture() call, since a painted wrap is not made
 * again; without a mask a numbered ball stays a plain white 2 x 1 picture. Numbered balls get a
 * colour pass through mix() and then their glyph on top.
 */
#include "BallTextureComposer.h"

#include <filesystem>

namespace {

void fill(platform::PixelImage& img, uint32_t rgb) {
    for (size_t i = 0; i < img.rgba.size(); i += 4) {
        img.rgba[i] = (rgb >> 16) & 0xFF;
        img.rgba[i + 1] = (rgb >> 8) & 0xFF;
        img.rgba[i + 2] = rgb & 0xFF;
        img.rgba[i + 3] = 255;
    }
}

// Both divisions round down, so weight 255 turns ink 255 into 254. For inputs up to 255 the sum
// stays within 254, which fits the cast.
uint8_t mix(unsigned weight, unsigned ink, unsigned back) {
    return static_cast<uint8_t>(weight * ink / 256 + (255 - weight) * back / 256);
}

}  // namespace

bool BallTextureComposer::load(const std::string& dir, std::string* error) {
    namespace fs = std::filesystem;
    _mask = platform::PixelImage::loadPng((fs::path(dir) / "view.BallMask3D.png").string());
    _strip = platform::PixelImage::loadPng((fs::path(dir) / "view.BallNumber.png").string());
    if (_mask.empty() || _strip.empty()) {
        if (error) *error = "ball pictures missing in " + dir;
        return false;
    }
    return true;
}

const platform::PixelImage& BallTextureComposer::texture(int number, int renderType) {
    // Unique while numbers stay below 100: ball 9 of type 1 gives 109.
    int key = renderType * 100 + number;
    if (auto it = _cache.find(key); it != _cache.end()) return it->second;
    platform::PixelImage img = _mask;
    if (img.empty()) img = {2, 1, std::vector<uint8_t>(8, 255)};
    if (number == 0) {
        fill(img, IVORY);
    } else if (renderType == 2) {
        fill(img, 0xDB1313);
    } else if (renderType == 3) {
        fill(img, 0xFFC600);
    } else if (!_mask.empty()) {
        // Ball 9 gives index 0 and so shares ball 1's colour.
        uint32_t c = COLORS[(number - 1) % 8];
        int channel = number > 8 ? 1 : 2;  // green weights stripes, blue solids
        for (size_t i = 0; i < img.rgba.size(); i += 4) {
            unsigned m = _mask.rgba[i + static_cast<size_t>(channel)];
            img.rgba[i] = mix(m, (c >> 16) & 0xFF, (IVORY >> 16) & 0xFF);
            img.rgba[i + 1] = mix(m, (c >> 8) & 0xFF, (IVORY >> 8) & 0xFF);
            img.rgba[i + 2] = mix(m, c & 0xFF, IVORY & 0xFF);
            img.rgba[i + 3] = 255;
        }
        const int w = img.width, h = img.height, g = _strip.width;
        for (int j = 0; j < g; ++j) {
            for (int i = 0; i < g; ++i) {
                int sy = (number - 1) * g + j;
                if (sy >= _strip.height) continue;
                unsigned a = _strip.rgba[(static_cast<size_t>(sy) * _strip.width + i) * 4 + 2];
                // With a wrap of 256 x 128 and g 32, the offsets are 112 and 48: columns 112 to
                // 143 straddle the wrap's centre, 128.
                int tx = i + (h - g) / 2 + w / 4, ty = j + (h - g) / 2;
                if (tx < 0 || ty < 0 || tx >= w || ty >= h) continue;
                uint8_t* p = &img.rgba[(static_cast<size_t>(ty) * w + tx) * 4];
                p[0] = mix(a, (BLACK >> 16) & 0xFF, p[0]);
                p[1] = mix(a, (BLACK >> 8) & 0xFF, p[1]);
                p[2] = mix(a, BLACK & 0xFF, p[2]);
                p[3] = 255;
            }
        }
    }
    // Map entries do not move on later inserts, so the returned reference stays valid.
    return _cache.emplace(key, std::move(img)).first->second;
}
