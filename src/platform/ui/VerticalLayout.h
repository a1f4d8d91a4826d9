#pragma once

#include <cmath>

#include "platform/ui/Layout.h"

namespace platform {

// Items one below the other, top to bottom; the vertical counterpart of HorizontalLayout.
class VerticalLayout : public Layout {
  public:
    Result layout(const std::vector<DisplayObject*>& items, float explicitW, float explicitH) override;
    std::string kind() const override { return "vertical"; }
    float gap = 0;
    float firstGap = NAN;
    float paddingTop = 0, paddingRight = 0, paddingBottom = 0, paddingLeft = 0;
    std::string horizontalAlign = "left";  // "left", "center", "right"
    std::string verticalAlign = "top";     // "top", "middle", "bottom"
    void setPadding(float p) { paddingTop = paddingRight = paddingBottom = paddingLeft = p; }
};

}  // namespace platform
