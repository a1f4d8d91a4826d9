#include "platform/gfx/PixelImage.h"

#include <stb_image.h>
#include <stb_image_write.h>

#include <cstdio>
#include <cstring>
#include <filesystem>

#include "platform/display/Texture.h"

namespace platform {

uint32_t PixelImage::pixel(int x, int y) const {
    if (x < 0 || y < 0 || x >= width || y >= height) return 0;
    const uint8_t* p = rgba.data() + (static_cast<size_t>(y) * width + x) * 4;
    return (uint32_t(p[3]) << 24) | (uint32_t(p[0]) << 16) | (uint32_t(p[1]) << 8) | p[2];
}

bool PixelImage::savePng(const std::string& path) const {
    if (empty()) return false;
    std::error_code ec;
    auto dir = std::filesystem::path(path).parent_path();
    if (!dir.empty()) std::filesystem::create_directories(dir, ec);
    if (!stbi_write_png(path.c_str(), width, height, 4, rgba.data(), width * 4)) {
        std::fprintf(stderr, "[gfx] cannot write %s\n", path.c_str());
        return false;
    }
    return true;
}

PixelImage PixelImage::decodePng(const uint8_t* data, size_t size) {
    PixelImage img;
    if (!data || size == 0 || size > 0x7fffffff) return img;
    int w = 0, h = 0, n = 0;
    stbi_uc* px = stbi_load_from_memory(data, static_cast<int>(size), &w, &h, &n, 4);
    if (!px) return img;
    img.width = w;
    img.height = h;
    img.rgba.assign(px, px + static_cast<size_t>(w) * h * 4);
    stbi_image_free(px);
    return img;
}

PixelImage PixelImage::loadPng(const std::string& path) {
    PixelImage img;
    int w = 0, h = 0, n = 0;
    stbi_uc* px = stbi_load(path.c_str(), &w, &h, &n, 4);
    if (!px) {
        std::fprintf(stderr, "[gfx] cannot read picture %s: %s\n", path.c_str(), stbi_failure_reason());
        return img;
    }
    img.width = w;
    img.height = h;
    img.rgba.assign(px, px + static_cast<size_t>(w) * h * 4);
    stbi_image_free(px);
    return img;
}

std::shared_ptr<TextureSource> PixelImage::toTextureSource() const {
    if (empty()) return nullptr;
    return TextureSource::fromRgba(rgba.data(), width, height, width * 4);
}

}  // namespace platform
