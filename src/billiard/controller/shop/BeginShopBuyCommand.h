#pragma once

#include <memory>

#include "billiard/model/data/server/CueShopItemVo.h"
#include "billiard/model/data/server/ShopItemVo.h"
#include "platform/mvc/Command.h"

namespace billiard {

// "BEGIN_SHOP_BUY": decides how an item of a shop cell or a cue row is paid for. Diamond packs go
// to the store or the social network's payment; everything else to the purchase confirmation, or
// to the price-list dialog when it has both a diamond and a gold price.
class BeginShopBuyCommand : public platform::mvc::SimpleCommand {
  public:
    void execute(const platform::mvc::Notification& note) override;
    // The item of a body: a shop item or a cue item, as a record or shared; cue is set for cues.
    struct Chosen {
        std::shared_ptr<ShopItemVo> item;
        std::shared_ptr<CueShopItemVo> cue;
    };
    static Chosen itemOf(const platform::mvc::Notification& note);
    // Money type and amount of an item with at most one price.
    struct Price {
        int moneyType = 1;
        int amount = 0;
    };
    static Price singlePrice(const ShopItemVo& item, const CueShopItemVo* cue);
    // Opens the confirmation for an item at that price (the running game's aim tools go along).
    static void confirm(const std::shared_ptr<ShopItemVo>& item, int moneyType, int amount);

  private:
    static void buyPack(const ShopItemVo& item);
};

}  // namespace billiard
