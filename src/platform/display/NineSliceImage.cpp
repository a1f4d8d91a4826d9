/*
 * Draws one texture as up to nine quads, with source lengths in texture pixels and drawn lengths
 * in local units advancing side by side.
 */
#include "platform/display/NineSliceImage.h"

#include <algorithm>

#include "platform/display/QuadList.h"
#include "platform/display/SliceLengths.h"

namespace platform {

NineSliceImage::NineSliceImage(TexturePtr texture, Rect2D grid, float textureScale)
    : _texture(std::move(texture)), _grid(grid), _scale(textureScale) {
    if (_texture) {
        _w = _texture->width() * _scale;
        _h = _texture->height() * _scale;
    }
}

void NineSliceImage::render(QuadList& out, const RenderState& st) const {
    if (!_texture || !*_texture) return;
    const Texture& t = *_texture;
    Rect2D uv = t.uvRect();
    float tw = t.region().width, th = t.region().height;
    if (tw <= 0 || th <= 0) return;
    // Left, middle and right lengths in the texture; the last is clamped to 0 when the grid
    // reaches past the region.
    float srcX[3] = {_grid.x, _grid.width, std::max(0.f, tw - _grid.right())};
    float srcY[3] = {_grid.y, _grid.height, std::max(0.f, th - _grid.bottom())};
    float dx[3], dy[3];
    // With scaled ends of 10 each, a width of 100 gives 10, 80, 10, while a width of 10 gives 5,
    // 0, 5.
    sliceLengths(_w, srcX[0] * _scale, srcX[2] * _scale, dx);
    sliceLengths(_h, srcY[0] * _scale, srcY[2] * _scale, dy);
    float py = 0, sy = 0;
    for (int r = 0; r < 3; ++r) {
        float px = 0, sx = 0;
        for (int c = 0; c < 3; ++c) {
            // Parts with no source or drawn length are skipped, but the cursors below still
            // advance past them.
            if (dx[c] > 0 && dy[r] > 0 && srcX[c] > 0 && srcY[r] > 0) {
                Rect2D partUv{uv.x + uv.width * sx / tw, uv.y + uv.height * sy / th, uv.width * srcX[c] / tw,
                              uv.height * srcY[r] / th};
                out.addRect(st, {px, py, dx[c], dy[r]}, &t, partUv, _color);
            }
            px += dx[c];
            sx += srcX[c];
        }
        py += dy[r];
        sy += srcY[r];
    }
}

}  // namespace platform
