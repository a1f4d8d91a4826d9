#pragma once

#include <memory>

#include "platform/ui/Label.h"
#include "platform/ui/LayoutGroup.h"
#include "platform/ui/TabBar.h"

namespace billiard {

// A player's statistics: a bar of three period tabs over four rows, each a right-aligned title
// and a left-aligned value (wins and losses, win ratio, coins won, coins lost). The detail
// dialogs write the texts.
class UserInfoRankInfoComp : public platform::LayoutGroup {
  public:
    static constexpr float WIDTH = 440, HEIGHT = 210;

    UserInfoRankInfoComp();
    ~UserInfoRankInfoComp() override;

    platform::TabBar* tabBar() const { return _tabBar.get(); }
    platform::Label* wlctTxt() const { return _titles[0].get(); }
    platform::Label* wrtTxt() const { return _titles[1].get(); }
    platform::Label* wgtTxt() const { return _titles[2].get(); }
    platform::Label* lgtTxt() const { return _titles[3].get(); }
    platform::Label* wlcTxt() const { return _values[0].get(); }
    platform::Label* wrTxt() const { return _values[1].get(); }
    platform::Label* wgTxt() const { return _values[2].get(); }
    platform::Label* lgTxt() const { return _values[3].get(); }

  private:
    std::shared_ptr<platform::TabBar> _tabBar;
    std::shared_ptr<platform::Label> _titles[4], _values[4];
};

}  // namespace billiard
