#pragma once

#include "platform/display/Image.h"

namespace platform {

// A picture cut into three regions along one axis: the first and last keep their length, the
// middle stretches. Width and height resize it (they do not scale it). When the size is shorter
// than both ends together, the ends shrink in proportion and the middle vanishes.
class ThreeSliceImage : public DisplayObject {
  public:
    enum class Direction { Horizontal, Vertical };
    // first, middle: lengths in texture pixels of the first and middle regions.
    ThreeSliceImage(TexturePtr texture, float first, float middle, Direction dir = Direction::Horizontal,
                    float textureScale = 1);

    void setWidth(float w) override { _w = w; }
    void setHeight(float h) override { _h = h; }
    void setSize(float w, float h) { _w = w, _h = h; }
    const TexturePtr& texture() const { return _texture; }
    uint32_t color() const { return _color; }
    void setColor(uint32_t rgb) { _color = rgb; }
    Rect2D localBounds() const override { return {0, 0, _w, _h}; }
    void render(QuadList& out, const RenderState& st) const override;

  private:
    TexturePtr _texture;
    float _first, _middle;
    Direction _dir;
    float _scale;
    float _w = 0, _h = 0;
    uint32_t _color = 0xFFFFFF;
};

}  // namespace platform
