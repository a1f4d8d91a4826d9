/*
 * Fills a grid column by column, each tile as wide as the widest item and as tall as the tallest.
 * One pass measures, the grid size follows from that, and a second pass places the items.
 */
#include "platform/ui/TiledColumnsLayout.h"

#include <algorithm>
#include <cmath>

#include "platform/display/DisplayContainer.h"

namespace platform {

Layout::Result TiledColumnsLayout::layout(const std::vector<DisplayObject*>& items, float ew, float eh) {
    float tw = 0, th = 0;
    for (auto* o : items) {
        Rect2D b = o->getBounds(o->parent());
        tw = std::max(tw, b.width), th = std::max(th, b.height);
    }
    int n = static_cast<int>(items.size());
    int rows = requestedRowCount > 0 ? requestedRowCount : std::max(1, n);
    rows = std::max(1, std::min(rows, std::max(1, n)));
    // Rounds up: 7 items in 3 rows give (7 + 2) / 3 = 3 columns, the last holding one item.
    int cols = n == 0 ? 0 : (n + rows - 1) / rows;
    float gridW = cols * tw + std::max(0, cols - 1) * horizontalGap;
    float gridH = rows * th + (rows - 1) * verticalGap;
    if (n == 0) gridH = 0;
    float W = !std::isnan(ew) ? ew : 2 * padding + gridW;
    float H = !std::isnan(eh) ? eh : 2 * padding + gridH;
    float x0 = padding + std::max(0.f, (W - 2 * padding - gridW) / 2);
    float y0 = padding + std::max(0.f, (H - 2 * padding - gridH) / 2);
    for (int i = 0; i < n; ++i) {
        DisplayObject* o = items[static_cast<size_t>(i)];
        Rect2D b = o->getBounds(o->parent());
        float cx = x0 + (i / rows) * (tw + horizontalGap) + (tw - b.width) / 2;
        float cy = y0 + (i % rows) * (th + verticalGap) + (th - b.height) / 2;
        // Bounds need not start at the item's position, so that offset is taken off.
        o->setPosition(cx - (b.x - o->x()), cy - (b.y - o->y()));
    }
    return {W, H};
}

}  // namespace platform
