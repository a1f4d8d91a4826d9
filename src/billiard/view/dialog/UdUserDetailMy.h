#pragma once

#include "billiard/view/dialog/UdUserDetailOther.h"
#include "billiard/view/fui/comp/dialog/UserInfoSelfDialog.h"
#include "platform/ui/Button.h"

namespace billiard {

// The player's own detail: the own panel above the statistics, then the merge and log-out
// buttons in a row and the log-in button in the same place.
class UdUserDetailMy : public UdUserDetailOther {
  public:
    UdUserDetailMy();
    ~UdUserDetailMy() override;

    UserInfoSelfDialog* selfInfo() const { return _self.get(); }
    platform::Button* mergeBt() const { return _mergeBt.get(); }
    platform::Button* logoutBt() const { return _logoutBt.get(); }
    platform::Button* loginBt() const { return _loginBt.get(); }

  private:
    explicit UdUserDetailMy(std::shared_ptr<UserInfoSelfDialog> panel);
    std::shared_ptr<UserInfoSelfDialog> _self;
    std::shared_ptr<platform::Button> _mergeBt, _logoutBt, _loginBt;
};

}  // namespace billiard
