#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace platform {

class TextureSource;

// How hard a PNG writer compresses: the smallest file, or the fastest write (a larger file).
enum class PngCompression { Smallest, Fastest };

// Pixels read back from the GPU or decoded from a file: straight-alpha RGBA, rows top first.
struct PixelImage {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> rgba;

    bool empty() const { return width <= 0 || height <= 0; }
    // 0xAARRGGBB; 0 outside.
    uint32_t pixel(int x, int y) const;
    bool savePng(const std::string& path, PngCompression compression = PngCompression::Smallest) const;
    // Through the one PNG decoder and its size cap (PngDecoder): an empty image, with a logged
    // reason, on a missing, broken or oversized picture.
    static PixelImage loadPng(const std::string& path);
    static PixelImage decodePng(const uint8_t* data, size_t size);
    std::shared_ptr<TextureSource> toTextureSource() const&;
    // The same, taking the pixels over instead of copying them.
    std::shared_ptr<TextureSource> toTextureSource() &&;
};

}  // namespace platform
