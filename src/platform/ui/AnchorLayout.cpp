/*
 * The list is walked twice: the first pass finds the size the items need, the second stretches and
 * moves the anchored ones inside the final size. An explicit width or height replaces the measured
 * one on its own axis only. NaN tests decide which anchors count, and the two axes are worked out
 * independently.
 */
#include "platform/ui/AnchorLayout.h"

#include <algorithm>
#include <cmath>

#include "platform/display/DisplayContainer.h"
#include "platform/ui/UIControl.h"

namespace platform {

namespace {
bool set(float v) {
    return !std::isnan(v);
}
// Null for an object that is no UIControl, has no data or has data with every value unset, so all
// three count as unanchored.
const AnchorLayoutData* dataOf(DisplayObject* o) {
    auto* u = dynamic_cast<UIControl*>(o);
    if (!u || !u->layoutData() || u->layoutData()->empty()) return nullptr;
    return u->layoutData().get();
}
}  // namespace

Layout::Result AnchorLayout::layout(const std::vector<DisplayObject*>& items, float ew, float eh) {
    // Measure: what the anchored items need, or the explicit size.
    float mw = 0, mh = 0;
    for (auto* o : items) {
        Rect2D b = o->getBounds(o->parent());
        const AnchorLayoutData* d = dataOf(o);
        if (!d) {
            mw = std::max(mw, b.right());
            mh = std::max(mh, b.bottom());
            continue;
        }
        float l = set(d->left) ? d->left : 0, r = set(d->right) ? d->right : 0;
        float t = set(d->top) ? d->top : 0, bt = set(d->bottom) ? d->bottom : 0;
        float hc = set(d->horizontalCenter) ? std::abs(d->horizontalCenter) * 2 : 0;
        float vc = set(d->verticalCenter) ? std::abs(d->verticalCenter) * 2 : 0;
        // A centre offset counts twice because it shifts the item towards one side: width 100 with
        // horizontalCenter -10 needs 120.
        mw = std::max(mw, set(d->horizontalCenter) ? b.width + hc : l + b.width + r);
        mh = std::max(mh, set(d->verticalCenter) ? b.height + vc : t + b.height + bt);
    }
    float W = set(ew) ? ew : mw, H = set(eh) ? eh : mh;
    for (auto* o : items) {
        const AnchorLayoutData* d = dataOf(o);
        if (!d) continue;
        auto* u = dynamic_cast<UIControl*>(o);
        // The span is divided by the scale: W 300, left 10, right 20 and scaleX 0.5 set a width of
        // 540.
        if (set(d->left) && set(d->right) && u)
            u->setWidth(std::max(0.f, (W - d->left - d->right) / o->scaleX()));
        if (set(d->top) && set(d->bottom) && u)
            u->setHeight(std::max(0.f, (H - d->top - d->bottom) / o->scaleY()));
        // Read again, since stretching may have changed the size. The offsets let anchors apply to
        // the visible bounds even when these don't start at the object's origin.
        Rect2D b = o->getBounds(o->parent());
        float offX = b.x - o->x(), offY = b.y - o->y();
        if (set(d->horizontalCenter)) {
            o->setX((W - b.width) / 2 + d->horizontalCenter - offX);
        } else if (set(d->left)) {
            o->setX(d->left - offX);
        } else if (set(d->right)) {
            o->setX(W - d->right - b.width - offX);
        }
        if (set(d->verticalCenter)) {
            o->setY((H - b.height) / 2 + d->verticalCenter - offY);
        } else if (set(d->top)) {
            o->setY(d->top - offY);
        } else if (set(d->bottom)) {
            o->setY(H - d->bottom - b.height - offY);
        }
    }
    return {W, H};
}

}  // namespace platform
