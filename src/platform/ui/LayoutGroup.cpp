/*
 * Each layout records a signature of the children, and refreshTree later compares it with the
 * current one to invalidate groups whose children changed unannounced. The size comes from the
 * layout object or, without one, from the children's extents.
 */
#include "platform/ui/LayoutGroup.h"

#include <algorithm>

namespace platform {

void LayoutGroup::setLayout(LayoutPtr l) {
    _layout = std::move(l);
    invalidate();
}

// Covers each child's address and visibility in order, so adding, removing, reordering or hiding
// one normally changes it, while moving or resizing does not.
uint64_t LayoutGroup::signature() const {
    uint64_t h = 1469598103934665603ull;
    for (auto& c : children()) {
        h = (h ^ reinterpret_cast<uintptr_t>(c.get())) * 1099511628211ull;
        h = (h ^ (c->visible() ? 1u : 2u)) * 1099511628211ull;
    }
    return h;
}

bool LayoutGroup::needsLayout() const {
    return isInitialized() && signature() != _signature;
}

void LayoutGroup::refreshTree(DisplayObject& root) {
    auto* c = dynamic_cast<DisplayContainer*>(&root);
    if (!c) return;
    // Walks a copy that shares ownership, so the children stay alive and the iteration valid if
    // the list changes.
    for (auto& ch : std::vector<DisplayObjectPtr>(c->children())) refreshTree(*ch);
    if (auto* g = dynamic_cast<LayoutGroup*>(&root); g && g->needsLayout()) g->invalidate();
}

void LayoutGroup::layoutContent() {
    _signature = signature();
    std::vector<DisplayObject*> items;
    for (auto& c : children()) {
        // Hidden controls are validated too, but only visible children are laid out.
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
