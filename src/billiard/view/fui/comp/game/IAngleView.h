#pragma once

#include "common/math/Vector2D.h"

namespace platform {
class LayoutGroup;
}

namespace billiard {

// The spin selector as a game scene works it: the value is the chosen point divided by the
// selector's radius (x right, y down), held within the turn's reach. A change the player makes
// raises "EVT_ANGLE_UPDATE" on the selector's own view.
class IAngleView {
  public:
    static constexpr const char* EVT_ANGLE_UPDATE = "EVT_ANGLE_UPDATE";
    virtual ~IAngleView() = default;

    // The turn's spin limit (0..10): the reach becomes per / 10, at most 1.
    virtual void setCuePer(int per) = 0;
    // Touches on the selector for the local shooter's turn; once is enough.
    virtual void addEvent() = 0;
    virtual void removeEvent() = 0;
    virtual const common::Vector2D& getValue() = 0;
    // The point (px, py) in view units from the centre, held within the reach, then the event.
    virtual void setValueWithXY(double px, double py) = 0;
    // Back to the centre, without an event.
    virtual void reset() = 0;
    // Glides to the value in 0.6 s, without an event.
    virtual void updateAngleByTween(const common::Vector2D& val) = 0;
    // The selector itself, for the scene to place and to listen to.
    virtual platform::LayoutGroup& selectorView() = 0;
};

}  // namespace billiard
