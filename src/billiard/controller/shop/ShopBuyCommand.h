#pragma once

#include <string>

#include "billiard/model/data/server/BuyAtShopVo.h"
#include "billiard/model/data/server/CueShopItemVo.h"
#include "platform/mvc/Command.h"

namespace billiard {

// "BUY_SHOP_ITEM": sends a confirmed purchase to the lobby server and applies its answer; the
// balances on screen follow the player record the server returns.
class ShopBuyCommand : public platform::mvc::SimpleCommand {
  public:
    void execute(const platform::mvc::Notification& note) override;
    // The tip of a purchase that went through.
    static std::string buyedTip(int itemType, int count, int moneyType, int amount);

  private:
    static void buyItem(BuyAtShopVo request);
    static void buyCue(const CueShopItemVo& cue);
    static void fixCue(const CueShopItemVo& cue);
    static void succeed(int itemType, int count, int moneyType, int amount);
    static void fail(const std::string& what);
};

}  // namespace billiard
