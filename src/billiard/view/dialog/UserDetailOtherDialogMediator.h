#pragma once

#include <memory>
#include <string>

#include "billiard/model/data/server/UserDetailVo.h"
#include "billiard/model/data/server/UserInfoVo.h"
#include "billiard/view/dialog/AbstractDialogMediator.h"
#include "billiard/view/dialog/UdUserDetailOther.h"
#include "billiard/view/dialog/UserDetailServices.h"

namespace billiard {

// Another player's detail: the player's panel and statistics by period (all time, month, week),
// fetched on every show; an answer for anyone else is ignored.
class UserDetailOtherDialogMediator : public AbstractDialogMediator {
  public:
    static constexpr const char* NAME = "UserDetailOtherDialog";
    static constexpr const char* CLASS_NAME = "UserDetailOtherDialogMediator";
    // Statistics periods, the tabs' types in their order.
    static constexpr int PERIOD_ALL = 1, PERIOD_WEEK = 2, PERIOD_MONTH = 3;
    static constexpr int TAB_TYPES[3] = {PERIOD_ALL, PERIOD_MONTH, PERIOD_WEEK};

    static std::shared_ptr<UserDetailOtherDialogMediator> mediator();
    static std::shared_ptr<UserDetailOtherDialogMediator> create(UserDetailServicesPtr services = nullptr);

    void setData(UserInfoVoPtr user) { _userInfoVo = std::move(user); }
    const UserInfoVoPtr& userInfoVo() const { return _userInfoVo; }
    const std::shared_ptr<UserDetailVo>& detailVo() const { return _detailVo; }
    int period() const { return _period; }

    void prepareShow() override;
    void handleNotification(const platform::mvc::Notification& note) override;
    void onTabChange();

    UdUserDetailOther* detailView() const { return _view.get(); }

  protected:
    UserDetailOtherDialogMediator(std::string name, std::string title,
                                  std::shared_ptr<UdUserDetailOther> view, UserDetailServicesPtr services);
    void viewInited() override;
    // The record whose statistics the dialog shows.
    virtual std::string shownUserId() const;
    virtual void onDetail(const std::shared_ptr<UserDetailVo>& vo);
    void showDetails();
    void clearDetails();
    void fetch();

    std::shared_ptr<UdUserDetailOther> _view;
    UserDetailServicesPtr _svc;
    UserInfoVoPtr _userInfoVo;
    std::shared_ptr<UserDetailVo> _detailVo;
    int _period = PERIOD_WEEK;
};

}  // namespace billiard
