/*
 * Answers where a touch is in a given object's coordinates and which objects it concerns. An
 * object counts as touched when it is the touch's target or an ancestor of it, and the event's
 * queries filter their touches by that test.
 */
#include "platform/display/Touch.h"

#include "platform/display/DisplayContainer.h"

namespace platform {

Point2D Touch::getLocation(const DisplayObject* space) const {
    if (!space) return {globalX, globalY};
    return space->globalToLocal({globalX, globalY});
}

Point2D Touch::getPreviousLocation(const DisplayObject* space) const {
    if (!space) return {previousGlobalX, previousGlobalY};
    return space->globalToLocal({previousGlobalX, previousGlobalY});
}

Point2D Touch::getMovement(const DisplayObject* space) const {
    // Both points are converted before subtracting, so the result is in the space's own units and
    // its offset cancels out.
    Point2D a = getLocation(space), b = getPreviousLocation(space);
    return {a.x - b.x, a.y - b.y};
}

void Touch::setTarget(DisplayObject* obj) {
    target.reset();
    unownedTarget = nullptr;
    if (!obj) return;
    // An object no shared_ptr owns yields an empty weak_ptr; it is then kept as a raw pointer,
    // which does not notice the object's destruction.
    target = obj->weak_from_this();
    if (target.expired()) unownedTarget = obj;
}

bool Touch::isTouching(const DisplayObject* obj) const {
    // The lock keeps the target alive during the walk up; an expired target touches nothing.
    auto t = target.lock();
    const DisplayObject* start = unownedTarget ? unownedTarget : t.get();
    for (const DisplayObject* o = start; o; o = o->parent()) {
        if (o == obj) return true;
    }
    return false;
}

const Touch* TouchEvent::getTouch(const DisplayObject* target, std::optional<TouchPhase> phase,
                                  int id) const {
    for (const auto& t : _touches) {
        if (id >= 0 && t.id != id) continue;
        if (phase && t.phase != *phase) continue;
        if (target && !t.isTouching(target)) continue;
        // Points into the event's own list, so it must not outlive the event.
        return &t;
    }
    return nullptr;
}

std::vector<const Touch*> TouchEvent::getTouches(const DisplayObject* target,
                                                 std::optional<TouchPhase> phase) const {
    std::vector<const Touch*> out;
    for (const auto& t : _touches) {
        if (phase && t.phase != *phase) continue;
        if (target && !t.isTouching(target)) continue;
        out.push_back(&t);
    }
    return out;
}

}  // namespace platform
