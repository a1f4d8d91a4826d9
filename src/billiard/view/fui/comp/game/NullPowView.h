#pragma once

#include "billiard/view/fui/comp/game/IPowView.h"
#include "platform/display/DisplayContainer.h"

namespace billiard {

// A power gauge that draws nothing and keeps what it was told.
class NullPowView : public platform::Sprite, public IPowView {
  public:
    NullPowView() {
        setName("nullPowView");
        setTouchable(false);
    }
    void setPow(int pow) override { _pow = pow; }
    void setMaxPow(int maxPow) override { _maxPow = maxPow; }
    platform::DisplayObject& gaugeView() override { return *this; }

    int pow() const { return _pow; }
    int maxPow() const { return _maxPow; }

  private:
    int _pow = 0;
    int _maxPow = 100;
};

}  // namespace billiard
