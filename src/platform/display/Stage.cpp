/*
 * Drives a display tree with time and pointer input. advanceTime runs the clock first and then
 * sends the enter-frame event through the tree, so listeners see the updated elapsed time. A touch
 * picks its target by a hit test when it begins; later moves and the end go to that same target,
 * wherever the pointer is.
 */
#include "platform/display/Stage.h"

namespace platform {

void Stage::advanceTime(int64_t dtMs) {
    _clock.advance(dtMs);
    enterFrame(this);
}

void Stage::enterFrame(DisplayObject* o) {
    if (o->hasEventListener(DisplayEvent::ENTER_FRAME)) {
        DisplayEvent e(DisplayEvent::ENTER_FRAME, false, std::any(static_cast<double>(_clock.elapsedMs())));
        o->dispatchEvent(e);
    }
    if (auto* c = dynamic_cast<DisplayContainer*>(o)) {
        // Copied after the parent's own listeners ran, so their changes to the children count,
        // while changes made by the children do not disturb this loop.
        auto copy = c->children();
        for (auto& ch : copy) enterFrame(ch.get());
    }
}

DisplayObject* Stage::hitTest(Point2D local) {
    if (!visible() || !touchable()) return nullptr;
    if (DisplayObject* hit = DisplayContainer::hitTest(local)) return hit;
    return localBounds().contains(local.x, local.y) ? this : nullptr;
}

// The changed touch comes first in the event; the others follow as copies marked Stationary,
// leaving their stored phase as it was.
void Stage::dispatchTouch(const Touch& changed, DisplayObject* target) {
    if (!target) return;
    std::vector<Touch> all;
    all.push_back(changed);
    for (auto& [id, t] : _touches) {
        if (id != changed.id) {
            Touch s = t;
            s.phase = TouchPhase::Stationary;
            all.push_back(s);
        }
    }
    TouchEvent e(std::move(all));
    target->dispatchEvent(e);
}

void Stage::touchBegan(int id, float x, float y, int64_t tMs) {
    // Without multitouch a second finger is ignored, but an id already down may begin again.
    if (!multitouchEnabled && !_touches.empty() && !_touches.count(id)) return;
    Touch t;
    t.id = id;
    t.phase = TouchPhase::Began;
    t.globalX = t.previousGlobalX = x;
    t.globalY = t.previousGlobalY = y;
    t.timestampMs = tMs;
    DisplayObject* hit = hitTest({x, y});
    t.setTarget(hit);
    _touches[id] = t;
    dispatchTouch(t, hit);
}

void Stage::touchMoved(int id, float x, float y, int64_t tMs) {
    auto it = _touches.find(id);
    if (it == _touches.end()) return;
    Touch& t = it->second;
    t.previousGlobalX = t.globalX;
    t.previousGlobalY = t.globalY;
    t.globalX = x;
    t.globalY = y;
    t.timestampMs = tMs;
    t.phase = TouchPhase::Moved;
    // A listener may end this touch and erase its entry, so dispatch works on a copy, and the lock
    // below holds the target until it returns.
    Touch copy = t;
    auto keep = copy.target.lock();
    dispatchTouch(copy, copy.targetPtr());
}

void Stage::touchEnded(int id, float x, float y, int64_t tMs) {
    endTouch(id, x, y, tMs, false);
}

void Stage::endTouch(int id, float x, float y, int64_t tMs, bool cancelled) {
    auto it = _touches.find(id);
    if (it == _touches.end()) return;
    Touch t = it->second;
    // Erased before dispatch, so ending the same touch again from a listener does nothing.
    _touches.erase(it);
    t.previousGlobalX = t.globalX;
    t.previousGlobalY = t.globalY;
    t.globalX = x;
    t.globalY = y;
    t.timestampMs = tMs;
    t.phase = TouchPhase::Ended;
    t.cancelled = cancelled;
    auto keep = t.target.lock();
    dispatchTouch(t, t.targetPtr());
}

void Stage::hover(float x, float y, int64_t tMs) {
    if (!_touches.empty()) return;  // a pressed pointer moves, it does not hover
    DisplayObject* hit = hitTest({x, y});
    auto previousKeep = _hasHover ? _hover.target.lock() : nullptr;
    DisplayObject* previous = _hasHover ? _hover.targetPtr() : nullptr;
    Touch t;
    t.id = 0;
    t.phase = TouchPhase::Hover;
    t.previousGlobalX = _hasHover ? _hover.globalX : x;
    t.previousGlobalY = _hasHover ? _hover.globalY : y;
    t.globalX = x;
    t.globalY = y;
    t.timestampMs = tMs;
    t.setTarget(hit);
    _hover = t;
    _hasHover = true;
    // Moving from A to B sends A a touch whose target is B, then sends B the same touch.
    if (previous && previous != hit) {
        // The old target learns that the pointer left: the touch now belongs to another object.
        std::vector<Touch> all{t};
        TouchEvent e(std::move(all));
        previous->dispatchEvent(e);
    }
    dispatchTouch(t, hit);
}

void Stage::cancelTouches(int64_t tMs) {
    // endTouch erases from _touches, so the loop needs its own copy.
    auto ids = _touches;
    for (auto& [id, t] : ids) endTouch(id, t.globalX, t.globalY, tMs, true);
}

}  // namespace platform
