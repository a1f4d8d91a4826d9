#pragma once

#include <memory>

#include "billiard/view/fui/comp/game/Ball2DView.h"
#include "platform/display/DisplayContainer.h"
#include "platform/display/Quad.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"

namespace billiard {

// One count stepper of the add-balls dialog: a ball picture, then "-", the count, "+". A press
// changes the count within 0 and the maximum and reports "change"; while the cover is shown the
// stepper takes no presses.
class AddBallComp : public platform::Sprite {
  public:
    static constexpr const char* EVT_CHANGE = "change";
    static constexpr double WIDTH = 200, HEIGHT = 40;

    explicit AddBallComp(int renderType);

    int currVal() const { return _currVal; }
    // Sets the count and shows it; reports nothing.
    void setCurrVal(int v);
    int maxCount() const { return _maxCount; }
    void setMaxCount(int v) { _maxCount = v; }
    platform::Quad* disableSpr() const { return _disableSpr.get(); }
    bool covered() const { return _disableSpr->visible(); }
    void setCovered(bool v) { _disableSpr->setVisible(v); }

    platform::Button* minusBt() const { return _minusBt.get(); }
    platform::Button* plusBt() const { return _plusBt.get(); }
    platform::Label* countLab() const { return _countLab.get(); }
    int renderType() const { return _renderType; }

    // The buttons' actions; false when the press changed nothing.
    bool minus();
    bool plus();

  private:
    int _renderType;
    int _currVal = 0;
    int _maxCount = 15;
    std::shared_ptr<Ball2DView> _ball;
    std::shared_ptr<platform::Button> _minusBt, _plusBt;
    std::shared_ptr<platform::Label> _countLab;
    std::shared_ptr<platform::Quad> _disableSpr;
};

}  // namespace billiard
