#pragma once

#include <cstdint>

#include "platform/display/DisplayObject.h"

namespace platform {

// A solid rectangle from (0, 0) to (w, h). As a mask it clips by its (possibly turned) rectangle.
class Quad : public DisplayObject {
  public:
    Quad(float w, float h, uint32_t rgb = 0xFFFFFF) : _w(w), _h(h), _color(rgb) {}
    uint32_t color() const { return _color; }
    void setColor(uint32_t rgb) { _color = rgb; }
    void setSize(float w, float h) { _w = w, _h = h; }
    Rect2D localBounds() const override { return {0, 0, _w, _h}; }
    void render(QuadList& out, const RenderState& st) const override;

  private:
    float _w, _h;
    uint32_t _color;
};

}  // namespace platform
