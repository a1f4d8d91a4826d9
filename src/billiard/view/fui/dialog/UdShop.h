#pragma once

#include <memory>
#include <vector>

#include "billiard/view/fui/AbstractDialogUi.h"
#include "billiard/view/fui/UserValComp.h"
#include "billiard/view/fui/WaitComp.h"
#include "billiard/view/fui/comp/dialog/ItemsShopItem.h"
#include "billiard/view/fui/dialog/ShopCueRows.h"
#include "platform/display/Image.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/LayoutGroup.h"
#include "platform/ui/TabBar.h"

namespace billiard {

// The shop dialog's view: the icon tabs over a panel that shows the grid or the cue rows, the
// balance column (diamonds, coins, hearts with their buy button or the max text, golden aim
// tools), the earn button with its spinner, the wait spinner with its cover, the failure text.
class UdShop : public AbstractDialogUi {
  public:
    static constexpr double WIDTH = 660, HEIGHT = 520;
    static constexpr double PANEL_X = 20, PANEL_Y = 58, COLUMN_X = 436;

    // tabIcons: one texture per tab, in tab order.
    UdShop(const std::vector<std::vector<std::string>>& tabIcons, std::shared_ptr<ShopCueRows> cueRows);

    platform::TabBar* tabBar() const { return _tabBar.get(); }
    const std::vector<std::shared_ptr<platform::Image>>& tabIcons() const { return _tabIcons; }
    ItemsShopItem* items() const { return _items.get(); }
    ShopCueRows* cueRows() const { return _cueRows.get(); }
    platform::DisplayObject* cueRowsView() const { return _cueRowsView.get(); }
    UserValComp* diamondsVal() const { return _diamonds.get(); }
    UserValComp* coinsVal() const { return _coins.get(); }
    UserValComp* heartsVal() const { return _hearts.get(); }
    UserValComp* aimsVal() const { return _aims.get(); }
    platform::Button* buyHeartBt() const { return _buyHeartBt.get(); }
    platform::Label* maxLab() const { return _maxLab.get(); }
    platform::Button* earnBt() const { return _earnBt.get(); }
    // The earn button with its diamond icon.
    platform::LayoutGroup* earnGroup() const { return _earnGroup.get(); }
    WaitComp* earnWait() const { return _earnWait.get(); }
    platform::Label* failLab() const { return _failLab.get(); }

  private:
    std::shared_ptr<platform::LayoutGroup> _content;
    std::shared_ptr<platform::TabBar> _tabBar;
    std::vector<std::shared_ptr<platform::Image>> _tabIcons;
    std::shared_ptr<ItemsShopItem> _items;
    std::shared_ptr<ShopCueRows> _cueRows;
    platform::DisplayObjectPtr _cueRowsView;
    std::shared_ptr<UserValComp> _diamonds, _coins, _hearts, _aims;
    std::shared_ptr<platform::Button> _buyHeartBt, _earnBt;
    std::shared_ptr<platform::Label> _maxLab, _failLab;
    std::shared_ptr<platform::LayoutGroup> _earnGroup;
    std::shared_ptr<WaitComp> _earnWait;
};

}  // namespace billiard
