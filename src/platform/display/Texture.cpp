/*
 * Builds pixel sources, tracks which part of them has changed, and maps regions of a source to
 * texture coordinates. Several textures can share one source, so a change marked there concerns
 * them all.
 */
#include "platform/display/Texture.h"

#include <algorithm>
#include <cstring>

namespace platform {

std::shared_ptr<TextureSource> TextureSource::fromRgba(const uint8_t* rgba, int width, int height,
                                                       int stride) {
    if (width <= 0 || height <= 0) return nullptr;
    // No stride means tightly packed rows: a width of 3 gives 12 bytes.
    if (stride <= 0) stride = width * 4;
    auto src = std::make_shared<TextureSource>(width, height);
    // The resize fills with zeros, so a null rgba gives a fully transparent picture.
    src->_pixels.resize(static_cast<size_t>(width) * height * 4);
    if (rgba) {
        for (int y = 0; y < height; ++y) {
            std::memcpy(src->_pixels.data() + static_cast<size_t>(y) * width * 4,
                        rgba + static_cast<size_t>(y) * stride, static_cast<size_t>(width) * 4);
        }
    }
    return src;
}

std::shared_ptr<TextureSource> TextureSource::adoptRgba(std::vector<uint8_t>&& rgba, int width, int height) {
    if (width <= 0 || height <= 0 || rgba.size() != static_cast<size_t>(width) * height * 4) return nullptr;
    auto src = std::make_shared<TextureSource>(width, height);
    src->_pixels = std::move(rgba);
    return src;
}

void TextureSource::markDirty(int x, int y, int w, int h) {
    ++_version;
    if (_dirtyAll) return;
    // The far edges are taken before x and y are clamped: x = -5 with w = 10 must end at 5, not at
    // 10.
    int x1 = std::min(x + w, _width), y1 = std::min(y + h, _height);
    x = std::max(x, 0);
    y = std::max(y, 0);
    if (x1 <= x || y1 <= y) return;
    // An empty stored area means nothing is marked yet; merging with its zeros would stretch the
    // area to the top left corner.
    if (_dx1 <= _dx0 || _dy1 <= _dy0) {
        _dx0 = x, _dy0 = y, _dx1 = x1, _dy1 = y1;
    } else {
        _dx0 = std::min(_dx0, x), _dy0 = std::min(_dy0, y), _dx1 = std::max(_dx1, x1),
        _dy1 = std::max(_dy1, y1);
    }
}

Texture::Texture(std::shared_ptr<TextureSource> source) : _source(std::move(source)) {
    if (_source)
        _region = {0, 0, static_cast<float>(_source->width()), static_cast<float>(_source->height())};
}

Texture::Texture(std::shared_ptr<TextureSource> source, Rect2D region, Rect2D frame)
    : _source(std::move(source)), _region(region), _frame(frame) {}

Rect2D Texture::uvRect() const {
    if (!_source || _source->width() <= 0 || _source->height() <= 0) return {0, 0, 1, 1};
    float w = static_cast<float>(_source->width()), h = static_cast<float>(_source->height());
    // A region at x = 64, 32 wide, in a 256 wide source gives 0.25 and 0.125.
    return {_region.x / w, _region.y / h, _region.width / w, _region.height / h};
}

}  // namespace platform
