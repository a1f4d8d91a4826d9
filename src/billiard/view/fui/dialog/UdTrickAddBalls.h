#pragma once

#include <memory>

#include "billiard/view/fui/AbstractDialogUi.h"
#include "billiard/view/fui/dialog/AddBallComp.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/LayoutGroup.h"

namespace billiard {

// The add-balls dialog's view, 370 x 330: the type caption, the numbered-ball and yellow-ball
// steppers in a box, the balls-left caption and count, and the add and close buttons.
class UdTrickAddBalls : public AbstractDialogUi {
  public:
    static constexpr double WIDTH = 370, HEIGHT = 330;

    UdTrickAddBalls();

    platform::Label* typeLab() const { return _typeLab.get(); }
    AddBallComp* normalComp() const { return _normalComp.get(); }
    AddBallComp* yelloComp() const { return _yelloComp.get(); }
    platform::Label* leftTitleLab() const { return _leftTitleLab.get(); }
    platform::Label* leftLab() const { return _leftLab.get(); }
    platform::Button* addBt() const { return _addBt.get(); }
    platform::Button* closeBt() const { return _exit0Bt.get(); }

  private:
    std::shared_ptr<platform::LayoutGroup> _content;
    std::shared_ptr<platform::Label> _typeLab, _leftTitleLab, _leftLab;
    std::shared_ptr<AddBallComp> _normalComp, _yelloComp;
    std::shared_ptr<platform::Button> _addBt;
};

}  // namespace billiard
