#pragma once

#include <memory>

#include "billiard/view/fui/AbstractDialogUi.h"
#include "billiard/view/fui/comp/dialog/UserInfoOppoDialog.h"
#include "billiard/view/fui/comp/dialog/UserInfoRankInfoComp.h"

namespace billiard {

// Another player's detail: the player's panel above the statistics, a wait spinner and a clear
// cover that takes the touches while it spins.
class UdUserDetailOther : public AbstractDialogUi {
  public:
    UdUserDetailOther();
    ~UdUserDetailOther() override;

    UserInfoOppoDialog* userInfo() const { return _userInfo.get(); }
    UserInfoRankInfoComp* rankInfo() const { return _rankInfo.get(); }

  protected:
    // For the own detail: its own panel, that panel's height and the extra rows' (design units).
    UdUserDetailOther(std::shared_ptr<UserInfoOppoDialog> panel, double panelHeight, double extraHeight);
    std::shared_ptr<platform::LayoutGroup> _body;

  private:
    void build(double panelHeight, double extraHeight);
    std::shared_ptr<UserInfoOppoDialog> _userInfo;
    std::shared_ptr<UserInfoRankInfoComp> _rankInfo;
};

}  // namespace billiard
