#pragma once

#include "platform/ui/UIControl.h"

namespace platform {

// A bubble around a content with an arrow pointing at an origin. The arrow side is where the
// origin lies: "top" puts the bubble below the origin with its arrow pointing up.
class Callout : public UIControl {
  public:
    std::string controlClass() const override { return "Callout"; }
    void setContent(DisplayObjectPtr c);
    const DisplayObjectPtr& content() const { return _content; }
    void setBackgroundSkin(DisplayObjectPtr s);
    // Arrow pictures by side: 0 top (pointing up), 1 right, 2 bottom, 3 left.
    void setArrowSkin(int side, DisplayObjectPtr s);
    std::string arrowPosition = "top";
    float arrowOffset = 0;  // along its side, from the side's centre
    float arrowOverlap = 0;
    float padding = 8;
    // Distance kept from the screen edges when placed.
    static inline float stagePadding = 4;
    // Places the bubble next to the origin rectangle (in the parent's coordinates) inside a
    // screen of w x h.
    void placeAt(Rect2D origin, float screenW, float screenH);

  protected:
    void layoutContent() override;

  private:
    DisplayObjectPtr _content, _bg;
    DisplayObjectPtr _arrows[4];
    DisplayContainerPtr _holder;
};

}  // namespace platform
