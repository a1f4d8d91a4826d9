#pragma once

#include <memory>

#include "billiard/view/fui/AbstractDialogUi.h"
#include "billiard/view/fui/TextBgCont.h"
#include "billiard/view/fui/UserValComp.h"
#include "billiard/view/fui/comp/dialog/ItemsCueShopItem.h"
#include "platform/ui/Button.h"
#include "platform/ui/LayoutGroup.h"

namespace billiard {

// The cue-choice dialog's view: the owned cues three at a time on a text background, and under
// them the player's diamonds, gold coins and the shop button.
class UdCueChoice : public AbstractDialogUi {
  public:
    static constexpr double WIDTH = 460, HEIGHT = 510;
    static constexpr double LIST_WIDTH = 400, LIST_HEIGHT = 363;
    static constexpr double VAL_WIDTH = 125, VAL_HEIGHT = 34;
    static constexpr double SHOP_WIDTH = 119, SHOP_HEIGHT = 44;

    UdCueChoice();
    explicit UdCueChoice(CueShopItem::Env rowEnv);

    ItemsCueShopItem* items() const { return _items.get(); }
    UserValComp* diamondsVal() const { return _diamonds.get(); }
    UserValComp* coinsVal() const { return _coins.get(); }
    platform::Button* shopBt() const { return _shopBt.get(); }
    WaitComp* spinner() const { return _spinner.get(); }

  private:
    std::shared_ptr<platform::LayoutGroup> _content;
    std::unique_ptr<TextBgCont> _listBg;
    std::shared_ptr<ItemsCueShopItem> _items;
    std::shared_ptr<UserValComp> _diamonds, _coins;
    std::shared_ptr<platform::Button> _shopBt;
    std::shared_ptr<WaitComp> _spinner;
};

}  // namespace billiard
