#pragma once

#include "billiard/view/fui/comp/game/IAngleView.h"
#include "platform/ui/LayoutGroup.h"

namespace billiard {

// A spin selector that draws nothing: it keeps the value the way the real one does (the point
// within the turn's reach of a radius of 38 view units, the event on every player's change), so
// spin set on the table still reaches the shot before the real selector is placed.
class NullAngleView : public platform::LayoutGroup, public IAngleView {
  public:
    static constexpr double RADIUS = 38;

    NullAngleView();

    void setCuePer(int per) override;
    void addEvent() override { _listening = true; }
    void removeEvent() override { _listening = false; }
    const common::Vector2D& getValue() override;
    void setValueWithXY(double px, double py) override;
    void reset() override { _marker = {0, 0}; }
    void updateAngleByTween(const common::Vector2D& val) override;
    platform::LayoutGroup& selectorView() override { return *this; }

    bool listening() const { return _listening; }
    double reach() const { return _reach; }
    // The marker relative to the centre, in view units.
    const common::Vector2D& markerPosition() const { return _marker; }

  private:
    double _reach = 1;
    common::Vector2D _marker;
    common::Vector2D _result;
    bool _listening = false;
};

}  // namespace billiard
