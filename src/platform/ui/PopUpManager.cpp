/*
 * Keeps a list of open pop-ups and matches it with the children of the root container. addPopUp
 * puts an optional overlay and the pop-up on the root, and removePopUp takes both off again. The
 * root must be set before anything is added.
 */
#include "platform/ui/PopUpManager.h"

#include <algorithm>

#include "platform/display/Quad.h"
#include "platform/ui/UIControl.h"

namespace platform {

void PopUpManager::setScreenSize(float w, float h) {
    _w = w, _h = h;
    for (auto& e : _entries) {
        if (e.centered) centerPopUp(e.popUp.get());
        if (e.overlay) {
            // Only Quad overlays are resized; another type made by overlayFactory keeps its size.
            if (auto* q = dynamic_cast<Quad*>(e.overlay.get())) q->setSize(w, h);
        }
    }
}

void PopUpManager::addPopUp(DisplayObjectPtr popUp, bool modal, bool centered) {
    // Without a root, or with a null or already open pop-up, the call does nothing.
    if (!_root || !popUp || isPopUp(popUp.get())) return;
    Entry e{popUp, nullptr, centered};
    if (modal) {
        if (overlayFactory) {
            e.overlay = overlayFactory();
        } else {
            auto q = std::make_shared<Quad>(_w, _h, 0x000000);
            q->setAlpha(0.3f);
            e.overlay = q;
        }
        if (e.overlay) _root->addChild(e.overlay);
    }
    _root->addChild(popUp);
    // The layout must run before centring, which reads the bounds.
    if (auto* u = dynamic_cast<UIControl*>(popUp.get())) UIControl::validateTree(*u);
    if (centered) centerPopUp(popUp.get());
    _entries.push_back(std::move(e));
}

bool PopUpManager::removePopUp(DisplayObject* popUp) {
    auto it = std::find_if(_entries.begin(), _entries.end(),
                           [&](const Entry& e) { return e.popUp.get() == popUp; });
    if (it == _entries.end()) return false;
    // The copy keeps both objects alive after the entry is erased.
    Entry e = *it;
    _entries.erase(it);
    if (e.overlay) e.overlay->removeFromParent();
    e.popUp->removeFromParent();
    return true;
}

bool PopUpManager::isPopUp(const DisplayObject* popUp) const {
    return std::any_of(_entries.begin(), _entries.end(),
                       [&](const Entry& e) { return e.popUp.get() == popUp; });
}

size_t PopUpManager::overlayCount() const {
    return static_cast<size_t>(
        std::count_if(_entries.begin(), _entries.end(), [](const Entry& e) { return e.overlay != nullptr; }));
}

void PopUpManager::centerPopUp(DisplayObject* popUp) const {
    if (!popUp) return;
    // Bounds need not start at the object's position. On a screen 800 wide, x 10 with bounds from
    // -40 and width 100 gives offX -50, so x becomes 400 and the left edge 350.
    Rect2D b = popUp->getBounds(popUp->parent());
    float offX = b.x - popUp->x(), offY = b.y - popUp->y();
    popUp->setPosition((_w - b.width) / 2 - offX, (_h - b.height) / 2 - offY);
}

void PopUpManager::removeAll() {
    while (!_entries.empty()) removePopUp(_entries.back().popUp.get());
}

}  // namespace platform
