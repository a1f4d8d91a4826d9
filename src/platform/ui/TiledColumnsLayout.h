#pragma once

#include "platform/ui/Layout.h"

namespace platform {

// Items in equal tiles (the largest item's size), column by column: a column fills from top to
// bottom with the requested number of rows (at least one), then the next column begins. Each
// item is centred in its tile; inside an explicit size larger than the grid the grid is
// centred too.
class TiledColumnsLayout : public Layout {
  public:
    Result layout(const std::vector<DisplayObject*>& items, float explicitW, float explicitH) override;
    std::string kind() const override { return "tiledColumns"; }
    int requestedRowCount = 0;  // 0: one row per item, a single column
    float horizontalGap = 0, verticalGap = 0, padding = 0;
};

}  // namespace platform
