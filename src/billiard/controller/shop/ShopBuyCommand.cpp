/*
 * Sends a purchase through one of three remote calls and turns the answer into a tip and
 * notifications. execute picks the call by the body: a BuyAtShopVo goes to buyItem, a cue of type
 * 7 to buyCue, another cue to fixCue. Their callbacks end in succeed, in fail, or, for a refused
 * shop item, in a tip of their own. The returned player record is stored before succeed runs, so
 * whoever handles the finish notification reads the new balances.
 */
#include "billiard/controller/shop/ShopBuyCommand.h"

#include <memory>

#include "billiard/VarevedGameFacade.h"
#include "billiard/amf/Remoting.h"
#include "billiard/configs/CC.h"
#include "billiard/configs/S.h"
#include "billiard/model/ConfigProxy.h"
#include "billiard/model/ShopDatasProxy.h"
#include "billiard/model/data/server/RegServerClass.h"
#include "billiard/model/game/AbstractGameDataProxy.h"
#include "billiard/model/player/PlayerProxy.h"
#include "billiard/utils/DebugMediator.h"
#include "billiard/view/dialog/DialogUtils.h"
#include "billiard/view/dialog/TopTipsVo.h"
#include "common/utils/StringUtils.h"

namespace billiard {

using F = VarevedGameFacade;

namespace {
void sendNote(const std::string& n, std::any body = {}) {
    VarevedGameFacade::getInstance().sendNotification(n, std::move(body));
}
// Types count from 1: type 1 reads names[0]. Zero, negative and too large types give an empty name
// instead of reading outside the list.
std::string itemName(int type) {
    auto names = DialogUtils::shopItemNames();
    return type >= 1 && static_cast<size_t>(type) <= names.size() ? names[static_cast<size_t>(type - 1)] : "";
}
void tip(const std::string& text) {
    sendNote(F::SHOW_TOP_TIPS, TopTipsVo(text));
}
}  // namespace

// For count 2 and amount 50 of money type 1, {val} becomes "50" with the first item name and
// {val2} becomes "2" with the name of itemType, or just "2" when that type has no name. The
// closing brace keeps "{val}" from matching inside "{val2}" or "{val3}".
std::string ShopBuyCommand::buyedTip(int itemType, int count, int moneyType, int amount) {
    std::string t = S::tipsBuyed();
    std::string what = std::to_string(count);
    if (const std::string n = itemName(itemType); !n.empty()) what += " " + n;
    t = common::StringUtils::replaceAll(t, "{val}", std::to_string(amount) + " " + itemName(moneyType));
    t = common::StringUtils::replaceAll(t, "{val2}", what);
    return common::StringUtils::replaceAll(t, "{val3}", itemType == 8 ? S::buyTypeFix() : S::buyTypeBuy());
}

// Shared end of the three purchases. Like fail and the refusal branch in buyItem it calls
// unShowSystemInfo; a new way to finish must do so too, or the dialog stays open.
void ShopBuyCommand::succeed(int itemType, int count, int moneyType, int amount) {
    tip(buyedTip(itemType, count, moneyType, amount));
    sendNote(F::BUY_SHOP_ITEM_FINISH);
    DialogUtils::unShowSystemInfo();
}

// The player gets one general text for every failure; the details in what go to the debug log
// alone.
void ShopBuyCommand::fail(const std::string& what) {
    tip(S::serverFailTips());
    DialogUtils::unShowSystemInfo();
    DebugMediator::error("ShopBuyCommand", what);
}

// The request is taken by value, so the current balances can be written into it without changing
// the record in the notification. Without a player proxy the caller's balances are sent.
void ShopBuyCommand::buyItem(BuyAtShopVo request) {
    if (auto* p = PlayerProxy::proxy()) {
        request.diamonds = p->getDiamonds();
        request.goldenCoin = p->getCoins();
    }
    Remoting::buyShopItemNew(
        RegServerClass::write(request), CC::clientFullVerStr(),
        [](const RemoteValue& v) {
            auto answer = RegServerClass::read<BuyAtShopVo>(v);
            if (!answer) {
                fail("buyShopItemNew answered without a record");
                return;
            }
            // A nonzero status is a refusal: the player record is left alone, BUY_SHOP_ITEM_FINISH
            // is not sent and nothing is logged.
            if (answer->status != 0) {
                tip(S::topTipsErrMove());
                DialogUtils::unShowSystemInfo();
                return;
            }
            auto* shop = ShopDatasProxy::proxy();
            // The answer brings only a product id, so the type that the tip and the coin check
            // need is looked up in the loaded shop data.
            auto item = shop ? shop->getShopItemVoByProductId(answer->productId) : nullptr;
            auto* player = PlayerProxy::proxy();
            if (player && answer->userinfoVo) player->setSelf(answer->userinfoVo);
            auto* config = ConfigProxy::proxy();
            auto* game = AbstractGameDataProxy::proxy();
            if (config && game && !config->isGameOver()) game->clearLocalGameAimTools();
            // Has to follow setSelf: the call is given no total, so the player must already hold
            // the new record.
            if (item && item->type == 2 && player) player->postLBTotalCoins();
            // A product this run has not loaded has no type: the tip names the count alone.
            succeed(item ? item->type : 0, answer->buyCount, answer->moneyType, answer->moneyVal);
        },
        [](const RemotingFaultValue& f) { fail("buyShopItemNew " + f.text()); });
}

// The lambda captures the cue by copy because the reference may be gone by the time the answer
// arrives.
void ShopBuyCommand::buyCue(const CueShopItemVo& cue) {
    Remoting::buyCue(
        cue.productId,
        [cue](const RemoteValue& v) {
            auto u = UserInfoVo::fromAmf(v);
            if (!u) {
                fail("buyCue " + cue.productId + " answered without a player record");
                return;
            }
            if (auto* p = PlayerProxy::proxy()) p->setSelf(u);
            // The numbering is that of BeginShopBuyCommand::singlePrice: priceD 30 is reported as
            // 30 of money type 1, and priceD 0 with priceG 400 as 400 of money type 2.
            if (cue.priceD > 0)
                succeed(7, cue.value, 1, cue.priceD);
            else
                succeed(7, cue.value, 2, cue.priceG);
            sendNote(F::CUE_BUY_IN_SHOP_SUCCESS, cue.productId);
        },
        [](const RemotingFaultValue& f) { fail("buyCue " + f.text()); });
}

// Runs like buyCue, but the cost comes from fixType and fixVal, and item type 8 makes buyedTip use
// the repair wording.
void ShopBuyCommand::fixCue(const CueShopItemVo& cue) {
    Remoting::fixCueInShop(
        cue.productId,
        [cue](const RemoteValue& v) {
            auto u = UserInfoVo::fromAmf(v);
            if (!u) {
                fail("fixCueInShop " + cue.productId + " answered without a player record");
                return;
            }
            if (auto* p = PlayerProxy::proxy()) p->setSelf(u);
            succeed(8, cue.value, cue.fixType, cue.fixVal);
            sendNote(F::CUE_FIX_IN_SHOP_SUCCESS, cue.productId);
        },
        [](const RemotingFaultValue& f) { fail("fixCueInShop " + f.text()); });
}

void ShopBuyCommand::execute(const platform::mvc::Notification& note) {
    if (auto* b = note.bodyAs<BuyAtShopVo>()) {
        buyItem(*b);
        return;
    }
    std::shared_ptr<CueShopItemVo> cue;
    if (auto* c = note.bodyAs<std::shared_ptr<CueShopItemVo>>()) cue = *c;
    if (auto* c = note.bodyAs<CueShopItemVo>()) cue = std::make_shared<CueShopItemVo>(*c);
    if (!cue) return;
    // Only type 7 is a purchase; a cue of another type is sent as a repair.
    if (cue->type == 7)
        buyCue(*cue);
    else
        fixCue(*cue);
}

}  // namespace billiard
