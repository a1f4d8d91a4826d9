#pragma once

#include "platform/ui/Layout.h"

namespace platform {

// Items in equal tiles (the largest item's size), row by row: the requested column count, or as
// many as fit an explicit width, at least one.
class TiledLayout : public Layout {
  public:
    Result layout(const std::vector<DisplayObject*>& items, float explicitW, float explicitH) override;
    std::string kind() const override { return "tiled"; }
    int requestedColumnCount = 0;
    float horizontalGap = 0, verticalGap = 0, padding = 0;
};

}  // namespace platform
