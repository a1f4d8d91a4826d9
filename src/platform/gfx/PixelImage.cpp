/*
 * Converts between PNG data, RGBA byte buffers and texture sources. Reading goes through
 * PngDecoder and gives an empty image on failure. That empty image is accepted by the other
 * methods: pixel returns 0, savePng returns false and toTextureSource returns null.
 */
#include "platform/gfx/PixelImage.h"

#include <png.h>

#include <cstdio>
#include <cstring>
#include <filesystem>

#include "platform/display/Texture.h"
#include "platform/draw/PngDecoder.h"

namespace platform {

namespace {

PixelImage fromDecoded(PngDecoder::Image&& d) {
    PixelImage img;
    img.width = d.width;
    img.height = d.height;
    img.rgba = std::move(d.rgba);
    return img;
}

}  // namespace

uint32_t PixelImage::pixel(int x, int y) const {
    if (x < 0 || y < 0 || x >= width || y >= height) return 0;
    // Rows follow each other without padding: at width 10, pixel (3, 2) starts at byte (2 * 10 +
    // 3) * 4 = 92.
    const uint8_t* p = rgba.data() + (static_cast<size_t>(y) * width + x) * 4;
    return (uint32_t(p[3]) << 24) | (uint32_t(p[0]) << 16) | (uint32_t(p[1]) << 8) | p[2];
}

bool PixelImage::savePng(const std::string& path, PngCompression compression) const {
    // The writer reads width * height * 4 bytes, so a shorter buffer is refused before it can be
    // read past its end.
    if (empty() || rgba.size() < static_cast<size_t>(width) * height * 4) return false;
    std::error_code ec;
    auto dir = std::filesystem::path(path).parent_path();
    // An error here is not reported by itself; without the folder the write below fails and logs.
    if (!dir.empty()) std::filesystem::create_directories(dir, ec);
    png_image img;
    // libpng's simplified API needs the struct zeroed and its version set before the call.
    std::memset(&img, 0, sizeof img);
    img.version = PNG_IMAGE_VERSION;
    img.width = static_cast<png_uint_32>(width);
    img.height = static_cast<png_uint_32>(height);
    img.format = PNG_FORMAT_RGBA;
    if (compression == PngCompression::Fastest) img.flags |= PNG_IMAGE_FLAG_FAST;
    if (!png_image_write_to_file(&img, path.c_str(), 0, rgba.data(), width * 4, nullptr)) {
        std::fprintf(stderr, "[gfx] cannot write %s: %s\n", path.c_str(), img.message);
        return false;
    }
    return true;
}

PixelImage PixelImage::decodePng(const uint8_t* data, size_t size) {
    PngDecoder::Image d;
    std::string why;
    if (!PngDecoder::decode(data, size, d, why)) {
        std::fprintf(stderr, "[gfx] picture data refused: %s\n", why.c_str());
        return {};
    }
    return fromDecoded(std::move(d));
}

PixelImage PixelImage::loadPng(const std::string& path) {
    PngDecoder::Image d;
    std::string why;
    if (!PngDecoder::decodeFile(path, d, why)) {
        std::fprintf(stderr, "[gfx] cannot read picture %s: %s\n", path.c_str(), why.c_str());
        return {};
    }
    return fromDecoded(std::move(d));
}

std::shared_ptr<TextureSource> PixelImage::toTextureSource() const& {
    if (empty()) return nullptr;
    return TextureSource::fromRgba(rgba.data(), width, height, width * 4);
}

std::shared_ptr<TextureSource> PixelImage::toTextureSource() && {
    if (empty()) return nullptr;
    auto src = TextureSource::adoptRgba(std::move(rgba), width, height);
    // The pixels have moved out, so the size is zeroed too; empty() then holds and later calls
    // stop early.
    width = height = 0;
    return src;
}

}  // namespace platform
