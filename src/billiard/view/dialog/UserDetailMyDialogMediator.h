#pragma once

#include <memory>

#include "billiard/view/compoment/TimeCountDown.h"
#include "billiard/view/dialog/UdUserDetailMy.h"
#include "billiard/view/dialog/UserDetailOtherDialogMediator.h"

namespace billiard {

// The player's own detail: the own panel filled at once, the statistics as for another player,
// the hearts countdown, and (when asked for) the log-in button of a guest or the log-out and
// merge buttons of a social account.
class UserDetailMyDialogMediator : public UserDetailOtherDialogMediator {
  public:
    static constexpr const char* NAME = "UserDetailMyDialogMediator";
    // Where the log-in button opens the choose-log-in dialog.
    static constexpr int LOGIN_OPEN_POSITION = 3;

    static std::shared_ptr<UserDetailMyDialogMediator> mediator();
    static std::shared_ptr<UserDetailMyDialogMediator> create(UserDetailServicesPtr services = nullptr);

    void setData(UserInfoVoPtr self, bool showLoginButtons) {
        _userInfoVo = std::move(self);
        _showLoginBts = showLoginButtons;
    }
    bool showLoginButtons() const { return _showLoginBts; }

    void prepareShow() override;
    void handleNotification(const platform::mvc::Notification& note) override;
    void onLoginBt();
    void onLogoutBt();
    void onMergeBt();

    UdUserDetailMy* myView() const { return _myView.get(); }
    TimeCountDown* heartCountDown() const { return _heartCountDown.get(); }

  protected:
    UserDetailMyDialogMediator(std::shared_ptr<UdUserDetailMy> view, UserDetailServicesPtr services);
    void viewInited() override;
    void onDetail(const std::shared_ptr<UserDetailVo>& vo) override;

  private:
    void startHeartCountDown();

    std::shared_ptr<UdUserDetailMy> _myView;
    std::unique_ptr<TimeCountDown> _heartCountDown;
    bool _showLoginBts = false;
};

}  // namespace billiard
