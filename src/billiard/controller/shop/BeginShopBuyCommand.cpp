/*
 * Routes a chosen shop item to a way of paying without buying anything itself: each path ends in a
 * dialog or a notification. execute unpacks the body with itemOf and stops when it holds no item.
 * Type 1 goes to buyPack, which picks between the PC and the in-app purchase route. An item with
 * two prices opens the price list; the rest get one price from singlePrice and go to the
 * confirmation.
 */
#include "billiard/controller/shop/BeginShopBuyCommand.h"

#include "billiard/VarevedGameFacade.h"
#include "billiard/configs/CC.h"
#include "billiard/configs/S.h"
#include "billiard/model/ConfigProxy.h"
#include "billiard/model/ShopDatasProxy.h"
#include "billiard/model/data/server/CueShopItemVo.h"
#include "billiard/model/player/PlayerProxy.h"
#include "billiard/view/dialog/DialogUtils.h"

namespace billiard {

using F = VarevedGameFacade;

namespace {
void sendNote(const std::string& n, std::any body = {}) {
    VarevedGameFacade::getInstance().sendNotification(n, std::move(body));
}
}  // namespace

// A plain record is copied into a new shared object, while a shared one is passed on as it is. A
// cue fills both fields, so callers can test item alone.
BeginShopBuyCommand::Chosen BeginShopBuyCommand::itemOf(const platform::mvc::Notification& note) {
    Chosen c;
    if (auto* p = note.bodyAs<std::shared_ptr<CueShopItemVo>>()) c.cue = *p;
    if (auto* p = note.bodyAs<CueShopItemVo>()) c.cue = std::make_shared<CueShopItemVo>(*p);
    if (c.cue) {
        c.item = c.cue;
        return c;
    }
    if (auto* p = note.bodyAs<std::shared_ptr<ShopItemVo>>()) c.item = *p;
    if (auto* p = note.bodyAs<ShopItemVo>()) c.item = std::make_shared<ShopItemVo>(*p);
    return c;
}

// With priceD 0 and priceG 500 the result is {2, 500}; with priceD 20 it is {1, 20}, and with both
// at zero {1, 0}.
BeginShopBuyCommand::Price BeginShopBuyCommand::singlePrice(const ShopItemVo& item,
                                                            const CueShopItemVo* cue) {
    if (item.type == 8 && cue) return {cue->fixType, cue->fixVal};
    // An item priced in gold alone is paid in gold, whatever its type.
    if (item.priceD == 0 && item.priceG > 0) return {2, item.priceG};
    return {1, item.priceD};
}

void BeginShopBuyCommand::confirm(const std::shared_ptr<ShopItemVo>& item, int moneyType, int amount) {
    DialogUtils::showConfirmBuyItem(item, moneyType, amount);
}

void BeginShopBuyCommand::buyPack(const ShopItemVo& item) {
    auto* shop = ShopDatasProxy::proxy();
    // The shop proxy's edition decides when there is one; the build's own flag is only the
    // fallback.
    if (shop ? shop->edition() == ShopDatasProxy::Edition::Pc : CC::IS_PC_VER()) {
        auto* config = ConfigProxy::proxy();
        if (config && config->userType() == PlayerProxy::USER_TYPE_FACEBOOK_CAVANS) {
            sendNote(F::FACEBOOK_BUY_START, std::make_shared<ShopItemVo>(item));
            return;
        }
        DialogUtils::showSystemInfo(S::gotoFacebook(), true, true, std::nullopt, false, S::btClose(),
                                    S::goNow(), NoteVo(F::GOTO_FACEBOOK), true, true);
        return;
    }
    // Without a shop proxy, or where diamonds cannot be bought, the request ends silently.
    if (!shop || !shop->isSupportBuyDiamonds()) return;
    auto* player = PlayerProxy::proxy();
    if (player && player->isGusetUser()) {
        // Log in keeps the diamonds with an account; only the continue button buys as a guest.
        NoteVo notes(F::SHOW_MOBILE_LOGIN_DIALOG, {}, F::START_IAP_PURCHASE, item.productId);
        notes.note2OnlyByExitBt = true;
        DialogUtils::showSystemInfo(S::buyDiamodTips(), true, true, std::nullopt, false, S::btContinue(),
                                    S::btLogin(), std::move(notes), true, false);
        return;
    }
    sendNote(F::START_IAP_PURCHASE, item.productId);
}

void BeginShopBuyCommand::execute(const platform::mvc::Notification& note) {
    Chosen c = itemOf(note);
    if (!c.item) return;
    if (c.item->type == 1) {
        buyPack(*c.item);
        return;
    }
    // Type 8 is kept out because its cost is the cue's fixVal, not the two purchase prices the
    // list would offer.
    if (c.item->type != 8 && c.item->priceD > 0 && c.item->priceG > 0) {
        if (c.cue)
            DialogUtils::showShopPriceListDialog(c.cue);
        else
            DialogUtils::showShopPriceListDialog(c.item);
        return;
    }
    Price p = singlePrice(*c.item, c.cue.get());
    if (c.cue)
        DialogUtils::showConfirmBuyItem(c.cue, p.moneyType, p.amount);
    else
        confirm(c.item, p.moneyType, p.amount);
}

}  // namespace billiard
