#pragma once

#include "billiard/view/fui/comp/dialog/UserInfoOppoDialog.h"
#include "platform/ui/ProgressBar.h"

namespace billiard {

// The player in the own detail dialog: the other player's panel plus the experience bar with its
// text, a column of diamond, coin and heart values (in place of the single coin box), the hearts
// countdown and a column of golden, silver and bronze aim tools.
class UserInfoSelfDialog : public UserInfoOppoDialog {
  public:
    static constexpr float SELF_HEIGHT = 262;

    UserInfoSelfDialog();
    ~UserInfoSelfDialog() override;

    platform::Label* heartTimeTxt() const { return _heartTime.get(); }
    UserValComp* tGAimVal() const { return _aims[0].get(); }
    UserValComp* tSAimVal() const { return _aims[1].get(); }
    UserValComp* tBAimVal() const { return _aims[2].get(); }
    UserValComp* diamondVal() const { return _diamondVal.get(); }
    UserValComp* heartVal() const { return _heartVal.get(); }

    platform::Label* diamondLab() override { return _diamondVal->label(); }
    platform::Label* heartLab() override { return _heartVal->label(); }
    platform::ProgressBar* expBar() override { return _expBar.get(); }
    platform::Label* expValLab() override { return _expVal.get(); }

  private:
    std::shared_ptr<UserValComp> _diamondVal, _heartVal;
    std::shared_ptr<UserValComp> _aims[3];
    std::shared_ptr<platform::Label> _heartTime, _expVal;
    std::shared_ptr<platform::ProgressBar> _expBar;
};

}  // namespace billiard
