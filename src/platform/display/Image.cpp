/*
 * Gives an image its size and emits its single quad; without a texture the bounds are empty.
 */
#include "platform/display/Image.h"

#include "platform/display/QuadList.h"

namespace platform {

Rect2D Image::localBounds() const {
    if (!_texture) return {};
    return {0, 0, _texture->width(), _texture->height()};
}

void Image::render(QuadList& out, const RenderState& st) const {
    if (!_texture || !*_texture) return;
    const Texture& t = *_texture;
    Rect2D dst{0, 0, t.region().width, t.region().height};
    // The frame only shifts the quad, which keeps the region's size.
    if (t.hasFrame()) {
        dst.x = t.frame().x;
        dst.y = t.frame().y;
    }
    out.addRect(st, dst, &t, t.uvRect(), _color);
}

}  // namespace platform
