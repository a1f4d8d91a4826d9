#pragma once

#include <memory>
#include <string>

#include "platform/display/DisplayObject.h"
#include "platform/display/TextEngine.h"

namespace platform {

// A text in a box. Width and height set the box (0: fit the text). Lines are aligned inside the
// box width; with word wrap they break at the box width.
class TextField : public DisplayObject {
  public:
    TextField(float w = 0, float h = 0, std::string text = {}, TextFormat format = {});

    const std::string& text() const { return _text; }
    void setText(const std::string& t);
    const TextFormat& format() const { return _format; }
    void setFormat(const TextFormat& f);
    void setWidth(float w) override;
    void setHeight(float h) override;
    float boxWidth() const { return _boxW; }
    float boxHeight() const { return _boxH; }
    // Size of the laid-out text (0 without a text engine).
    float textWidth() const;
    float textHeight() const;

    Rect2D localBounds() const override;
    void render(QuadList& out, const RenderState& st) const override;
    // The current layout, made on demand through the current text engine; nullptr without one.
    std::shared_ptr<const TextLayout> layout() const;

  private:
    std::string _text;
    TextFormat _format;
    float _boxW, _boxH;
    mutable std::shared_ptr<const TextLayout> _layout;
    mutable TextEngine* _layoutEngine = nullptr;
    mutable uint64_t _layoutGen = 0;
};

}  // namespace platform
