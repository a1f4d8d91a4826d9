/*
 * Draws one texture as up to three quads laid end to end along the chosen axis. The constructor
 * takes its starting size from the texture; drawing then compares the current size with the source
 * lengths to place each part and its texture coordinates.
 */
#include "platform/display/ThreeSliceImage.h"

#include <algorithm>

#include "platform/display/QuadList.h"
#include "platform/display/SliceLengths.h"

namespace platform {

ThreeSliceImage::ThreeSliceImage(TexturePtr texture, float first, float middle, Direction dir,
                                 float textureScale)
    : _texture(std::move(texture)), _first(first), _middle(middle), _dir(dir), _scale(textureScale) {
    if (_texture) {
        _w = _texture->width() * _scale;
        _h = _texture->height() * _scale;
    }
}

void ThreeSliceImage::render(QuadList& out, const RenderState& st) const {
    if (!_texture || !*_texture) return;
    const Texture& t = *_texture;
    Rect2D uv = t.uvRect();
    bool hor = _dir == Direction::Horizontal;
    float texLen = hor ? t.region().width : t.region().height;
    // The last part is what the other two leave, and never negative: 100 pixels with 20 and 50
    // taken leave 30.
    float last = std::max(0.f, texLen - _first - _middle);
    float src[3] = {_first, _middle, last};
    float drawn[3];
    sliceLengths(hor ? _w : _h, _first * _scale, last * _scale, drawn);
    float pos = 0, srcPos = 0;
    for (int i = 0; i < 3; ++i) {
        if (drawn[i] > 0 && src[i] > 0) {
            Rect2D part, partUv = uv;
            if (hor) {
                part = {pos, 0, drawn[i], _h};
                // With those lengths the middle part starts 0.2 into the region's coordinates and
                // spans 0.5 of them.
                partUv.x = uv.x + uv.width * srcPos / texLen;
                partUv.width = uv.width * src[i] / texLen;
            } else {
                part = {0, pos, _w, drawn[i]};
                partUv.y = uv.y + uv.height * srcPos / texLen;
                partUv.height = uv.height * src[i] / texLen;
            }
            out.addRect(st, part, &t, partUv, _color);
        }
        // Both positions advance even past a part that was not drawn, so later parts keep their
        // place.
        pos += drawn[i];
        srcPos += src[i];
    }
}

}  // namespace platform
