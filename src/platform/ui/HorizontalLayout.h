#pragma once

#include <cmath>

#include "platform/ui/Layout.h"

namespace platform {

// Items side by side, left to right, with a gap (and an optional different gap after the
// first item); aligned as a row inside an explicit width and each on the row's height.
class HorizontalLayout : public Layout {
  public:
    Result layout(const std::vector<DisplayObject*>& items, float explicitW, float explicitH) override;
    std::string kind() const override { return "horizontal"; }
    float gap = 0;
    float firstGap = NAN;
    float paddingTop = 0, paddingRight = 0, paddingBottom = 0, paddingLeft = 0;
    std::string horizontalAlign = "left";  // "left", "center", "right"
    std::string verticalAlign = "top";     // "top", "middle", "bottom"
    void setPadding(float p) { paddingTop = paddingRight = paddingBottom = paddingLeft = p; }
};

}  // namespace platform
