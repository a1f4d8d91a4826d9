#pragma once

#include <cstdint>

#include "platform/display/DisplayObject.h"
#include "platform/display/Texture.h"

namespace platform {

// A picture from a texture or atlas region, at texture size; width and height scale it. As a mask
// it clips by its texture's alpha.
class Image : public DisplayObject {
  public:
    explicit Image(TexturePtr texture = nullptr) : _texture(std::move(texture)) {}
    const TexturePtr& texture() const { return _texture; }
    void setTexture(TexturePtr t) { _texture = std::move(t); }
    // Tint multiplied with the texture colour (white: unchanged).
    uint32_t color() const { return _color; }
    void setColor(uint32_t rgb) { _color = rgb; }
    Rect2D localBounds() const override;
    void render(QuadList& out, const RenderState& st) const override;

  private:
    TexturePtr _texture;
    uint32_t _color = 0xFFFFFF;
};

}  // namespace platform
