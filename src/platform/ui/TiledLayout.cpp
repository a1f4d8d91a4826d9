/*
 * Fills a grid row by row with tiles as large as the widest and tallest items, after a first pass
 * has measured them and the column count is settled.
 */
#include "platform/ui/TiledLayout.h"

#include <algorithm>
#include <cmath>

#include "platform/display/DisplayContainer.h"

namespace platform {

Layout::Result TiledLayout::layout(const std::vector<DisplayObject*>& items, float ew, float eh) {
    float tw = 0, th = 0;
    for (auto* o : items) {
        Rect2D b = o->getBounds(o->parent());
        tw = std::max(tw, b.width), th = std::max(th, b.height);
    }
    int n = static_cast<int>(items.size());
    int cols = requestedColumnCount;
    if (cols <= 0) {
        cols = n;
        if (!std::isnan(ew) && tw > 0) {
            // Each column but the last brings a gap, so one gap is added to the room: width 100,
            // gap 10 and tile 30 without padding give 110 / 40 = 2 columns.
            cols = static_cast<int>((ew - 2 * padding + horizontalGap) / (tw + horizontalGap));
        }
    }
    // Keeps the divisor above zero even without items.
    cols = std::max(1, std::min(cols, std::max(1, n)));
    int rows = n == 0 ? 0 : (n + cols - 1) / cols;
    for (int i = 0; i < n; ++i) {
        DisplayObject* o = items[static_cast<size_t>(i)];
        Rect2D b = o->getBounds(o->parent());
        float cx = padding + (i % cols) * (tw + horizontalGap) + (tw - b.width) / 2;
        float cy = padding + (i / cols) * (th + verticalGap) + (th - b.height) / 2;
        o->setPosition(cx - (b.x - o->x()), cy - (b.y - o->y()));
    }
    float W = 2 * padding + cols * tw + (cols - 1) * horizontalGap;
    float H = 2 * padding + rows * th + std::max(0, rows - 1) * verticalGap;
    return {!std::isnan(ew) ? ew : W, !std::isnan(eh) ? eh : H};
}

}  // namespace platform
