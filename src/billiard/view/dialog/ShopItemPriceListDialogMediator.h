#pragma once

#include <memory>

#include "billiard/model/data/server/CueShopItemVo.h"
#include "billiard/model/data/server/ShopItemVo.h"
#include "billiard/view/dialog/AbstractDialogMediator.h"
#include "billiard/view/fui/dialog/UdPriceList.h"

namespace billiard {

// Lets the player choose between an item's diamond price and its gold price; either opens the
// purchase confirmation. It closes itself when the purchase finished.
class ShopItemPriceListDialogMediator : public AbstractDialogMediator {
  public:
    static constexpr const char* NAME = "ShopItemPriceListDialogMediator";
    static constexpr const char* _VIEW_CLASS = "DialogPriceList";

    static std::shared_ptr<ShopItemPriceListDialogMediator> mediator();
    static std::shared_ptr<ShopItemPriceListDialogMediator> create();

    // cue: the same item when it is a cue, whose record is then the purchase.
    void setData(std::shared_ptr<ShopItemVo> item, std::shared_ptr<CueShopItemVo> cue = nullptr);
    const std::shared_ptr<ShopItemVo>& item() const { return _item; }
    void handleNotification(const platform::mvc::Notification& note) override;
    UdPriceList* view() const { return _view.get(); }

  protected:
    ShopItemPriceListDialogMediator();
    void viewInited() override;

  private:
    void confirm(int moneyType);
    std::shared_ptr<UdPriceList> _view;
    std::shared_ptr<ShopItemVo> _item;
    std::shared_ptr<CueShopItemVo> _cue;
};

}  // namespace billiard
