/*
 * One pass adds up the widths and finds the tallest item, which gives the size; a second pass
 * moves a running x across the row and positions each item by its visible bounds.
 */
#include "platform/ui/HorizontalLayout.h"

#include <algorithm>

#include "platform/display/DisplayContainer.h"

namespace platform {

Layout::Result HorizontalLayout::layout(const std::vector<DisplayObject*>& items, float ew, float eh) {
    float content = 0, rowH = 0;
    for (size_t i = 0; i < items.size(); ++i) {
        Rect2D b = items[i]->getBounds(items[i]->parent());
        content += b.width;
        // firstGap replaces gap only between the first two items: widths 10, 20, 30 with gap 5 and
        // firstGap 8 make 73. The placing loop must follow the same rule.
        if (i > 0) content += (i == 1 && !std::isnan(firstGap)) ? firstGap : gap;
        rowH = std::max(rowH, b.height);
    }
    float W = !std::isnan(ew) ? ew : paddingLeft + content + paddingRight;
    float H = !std::isnan(eh) ? eh : paddingTop + rowH + paddingBottom;
    float inner = H - paddingTop - paddingBottom;
    float x = paddingLeft;
    // Without an explicit width nothing is left over, so alignment has no effect. Content wider
    // than the row makes this negative, and centred or right-aligned items then start further
    // left.
    float free = W - paddingLeft - paddingRight - content;
    if (horizontalAlign == "center") x += free / 2;
    if (horizontalAlign == "right") x += free;
    for (size_t i = 0; i < items.size(); ++i) {
        DisplayObject* o = items[i];
        if (i > 0) x += (i == 1 && !std::isnan(firstGap)) ? firstGap : gap;
        Rect2D b = o->getBounds(o->parent());
        float offX = b.x - o->x(), offY = b.y - o->y();
        float y = paddingTop;
        if (verticalAlign == "middle") y += (inner - b.height) / 2;
        if (verticalAlign == "bottom") y += inner - b.height;
        o->setPosition(x - offX, y - offY);
        x += b.width;
    }
    return {W, H};
}

}  // namespace platform
