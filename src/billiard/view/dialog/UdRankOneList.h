#pragma once

#include <array>
#include <memory>

#include "billiard/view/dialog/RankOneItem.h"
#include "billiard/view/fui/AbstractDialogUi.h"
#include "billiard/view/fui/ArrowButton.h"
#include "platform/ui/Button.h"
#include "platform/ui/Check.h"
#include "platform/ui/TabBar.h"

namespace billiard {

// One leaderboard: the period tabs, ten rows, the own-result bar with the share button, and the
// friends check, invite button and page arrows; a clear cover takes the touches below the title
// bar while a page loads.
class UdRankOneList : public AbstractDialogUi {
  public:
    static constexpr int ROWS = 10;
    UdRankOneList();
    ~UdRankOneList() override;

    platform::TabBar* tabBar() const { return _tabBar.get(); }
    RankOneItem* item(int i) const { return _items[size_t(i)].get(); }
    platform::Label* myCaptionLab() const { return _myCaption.get(); }
    platform::Label* myPlaceLab() const { return _myPlace.get(); }
    platform::Label* myValLab() const { return _myVal.get(); }
    platform::Button* shareBt() const { return _shareBt.get(); }
    platform::Check* friendsChk() const { return _friendsChk.get(); }
    platform::Button* inviteBt() const { return _inviteBt.get(); }
    ArrowButton* leftBt() const { return _leftBt.get(); }
    ArrowButton* rightBt() const { return _rightBt.get(); }
    void setRowsVisible(bool v);

  private:
    std::shared_ptr<platform::TabBar> _tabBar;
    std::array<std::unique_ptr<RankOneItem>, ROWS> _items;
    platform::DisplayContainerPtr _rows;
    std::shared_ptr<platform::Label> _myCaption, _myPlace, _myVal;
    std::shared_ptr<platform::Button> _shareBt, _inviteBt;
    std::shared_ptr<platform::Check> _friendsChk;
    std::shared_ptr<ArrowButton> _leftBt, _rightBt;
};

}  // namespace billiard
