#pragma once

namespace platform {
class DisplayObject;
}

namespace billiard {

// The power gauge as a game scene works it: it only shows the power being set and the turn's
// power limit.
class IPowView {
  public:
    virtual ~IPowView() = default;
    virtual void setPow(int pow) = 0;
    virtual void setMaxPow(int maxPow) = 0;
    // The gauge itself, for the scene to place.
    virtual platform::DisplayObject& gaugeView() = 0;
};

}  // namespace billiard
