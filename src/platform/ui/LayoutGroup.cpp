#include "platform/ui/LayoutGroup.h"

#include <algorithm>

namespace platform {

void LayoutGroup::setLayout(LayoutPtr l) {
    _layout = std::move(l);
    invalidate();
}

void LayoutGroup::layoutContent() {
    std::vector<DisplayObject*> items;
    for (auto& c : children()) {
        if (auto* u = dynamic_cast<UIControl*>(c.get())) u->validate();
        if (c->visible()) items.push_back(c.get());
    }
    if (_layout) {
        auto r = _layout->layout(items, _explicitW, _explicitH);
        setActualSize(isSet(_explicitW) ? _explicitW : r.width, isSet(_explicitH) ? _explicitH : r.height);
        return;
    }
    float w = 0, h = 0;
    for (auto* i : items) {
        Rect2D b = i->getBounds(this);
        w = std::max(w, b.right());
        h = std::max(h, b.bottom());
    }
    setActualSize(isSet(_explicitW) ? _explicitW : w, isSet(_explicitH) ? _explicitH : h);
}

}  // namespace platform
