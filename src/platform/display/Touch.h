#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "platform/display/DisplayEvent.h"
#include "platform/display/Geometry2D.h"

namespace platform {

// Hover: a pointer over the stage with no button down (the mouse); a hover event with no touch of
// an object tells it that the pointer left it.
enum class TouchPhase { Began, Moved, Stationary, Ended, Hover };

struct Touch {
    int id = 0;
    TouchPhase phase = TouchPhase::Hover;
    float globalX = 0, globalY = 0;
    float previousGlobalX = 0, previousGlobalY = 0;
    int64_t timestampMs = 0;
    // An end the platform made (focus lost, app sent to the background), not the player's lift:
    // handlers finish what the touch held without acting on it.
    bool cancelled = false;
    std::weak_ptr<DisplayObject> target;
    // Set instead of `target` for an object not held by a shared_ptr (a stage on the stack).
    DisplayObject* unownedTarget = nullptr;

    void setTarget(DisplayObject* obj);
    DisplayObject* targetPtr() const { return unownedTarget ? unownedTarget : target.lock().get(); }
    Point2D getLocation(const DisplayObject* space) const;
    Point2D getPreviousLocation(const DisplayObject* space) const;
    Point2D getMovement(const DisplayObject* space) const;
    // The touch's target is obj or lies inside it.
    bool isTouching(const DisplayObject* obj) const;
};

// Sent (bubbling) to the target of a touch whenever one changes. `touches` holds every touch known
// at that moment, the changed one included.
class TouchEvent : public DisplayEvent {
  public:
    explicit TouchEvent(std::vector<Touch> touches)
        : DisplayEvent(DisplayEvent::TOUCH, true), _touches(std::move(touches)) {}
    const std::vector<Touch>& touches() const { return _touches; }
    // First touch on target (or inside it) in the phase, or any phase; nullptr when none.
    const Touch* getTouch(const DisplayObject* target, std::optional<TouchPhase> phase = std::nullopt,
                          int id = -1) const;
    std::vector<const Touch*> getTouches(const DisplayObject* target,
                                         std::optional<TouchPhase> phase = std::nullopt) const;
    bool interactsWith(const DisplayObject* target) const { return getTouch(target) != nullptr; }

  private:
    std::vector<Touch> _touches;
};

}  // namespace platform
