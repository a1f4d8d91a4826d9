/*
 * Stacks items downward in two passes: the first sums heights and gaps, the second places each
 * item. Free height shifts the whole stack, while horizontal alignment is worked out per item.
 */
#include "platform/ui/VerticalLayout.h"

#include <algorithm>

#include "platform/display/DisplayContainer.h"

namespace platform {

Layout::Result VerticalLayout::layout(const std::vector<DisplayObject*>& items, float ew, float eh) {
    float content = 0, colW = 0;
    for (size_t i = 0; i < items.size(); ++i) {
        Rect2D b = items[i]->getBounds(items[i]->parent());
        content += b.height;
        // Heights 10, 20 and 30 with firstGap 5 and gap 2 make 67.
        if (i > 0) content += (i == 1 && !std::isnan(firstGap)) ? firstGap : gap;
        colW = std::max(colW, b.width);
    }
    float W = !std::isnan(ew) ? ew : paddingLeft + colW + paddingRight;
    float H = !std::isnan(eh) ? eh : paddingTop + content + paddingBottom;
    float inner = W - paddingLeft - paddingRight;
    float y = paddingTop;
    // Negative when the content is taller than an explicit height; "middle" and "bottom" then move
    // the stack up.
    float free = H - paddingTop - paddingBottom - content;
    if (verticalAlign == "middle") y += free / 2;
    if (verticalAlign == "bottom") y += free;
    for (size_t i = 0; i < items.size(); ++i) {
        DisplayObject* o = items[i];
        if (i > 0) y += (i == 1 && !std::isnan(firstGap)) ? firstGap : gap;
        Rect2D b = o->getBounds(o->parent());
        float offX = b.x - o->x(), offY = b.y - o->y();
        float x = paddingLeft;
        if (horizontalAlign == "center") x += (inner - b.width) / 2;
        if (horizontalAlign == "right") x += inner - b.width;
        o->setPosition(x - offX, y - offY);
        y += b.height;
    }
    return {W, H};
}

}  // namespace platform
