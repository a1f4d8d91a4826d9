#pragma once

#include <memory>

#include "billiard/view/fui/NewTagComp.h"
#include "billiard/view/fui/dialog/UdTrickRows.h"
#include "platform/ui/Button.h"
#include "platform/ui/TabBar.h"

namespace billiard {

// The my-tricks dialog's view: the saved / published / played tabs, five trick rows, the page
// label and its arrows, the create button and the level tag beside it.
class UdTrickMyList : public UdTrickRows {
  public:
    static constexpr int ROWS = 5;
    static constexpr double WIDTH = 520, TITLE_H = 70, TAB_H = 44;
    UdTrickMyList();

    platform::TabBar* tabBar() const { return _tabBar.get(); }
    platform::Button* createBt() const { return _createBt.get(); }
    NewTagComp* lvlSpr() const { return _lvlSpr.get(); }

  private:
    std::shared_ptr<platform::TabBar> _tabBar;
    std::shared_ptr<platform::Button> _createBt;
    std::shared_ptr<NewTagComp> _lvlSpr;
};

}  // namespace billiard
