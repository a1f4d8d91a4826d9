#pragma once

#include "platform/display/Image.h"

namespace platform {

// A picture cut by a grid (the centre rectangle, in texture pixels): corners keep their size,
// edges stretch along one axis, the centre along both. Width and height resize it.
class NineSliceImage : public DisplayObject {
  public:
    NineSliceImage(TexturePtr texture, Rect2D grid, float textureScale = 1);

    void setWidth(float w) override { _w = w; }
    void setHeight(float h) override { _h = h; }
    void setSize(float w, float h) { _w = w, _h = h; }
    const TexturePtr& texture() const { return _texture; }
    const Rect2D& grid() const { return _grid; }
    uint32_t color() const { return _color; }
    void setColor(uint32_t rgb) { _color = rgb; }
    Rect2D localBounds() const override { return {0, 0, _w, _h}; }
    void render(QuadList& out, const RenderState& st) const override;

  private:
    TexturePtr _texture;
    Rect2D _grid;
    float _scale;
    float _w = 0, _h = 0;
    uint32_t _color = 0xFFFFFF;
};

}  // namespace platform
