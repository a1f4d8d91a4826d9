/*
 * Registers the shop and the price list with DialogUtils under their mediator names, pairing a
 * factory with a function that unpacks the untyped argument list into the mediator's own setData.
 */
#include "billiard/view/dialog/ShopDialogs.h"

#include "billiard/utils/DebugMediator.h"
#include "billiard/view/dialog/DialogUtils.h"
#include "billiard/view/dialog/ShopItemPriceListDialogMediator.h"

namespace billiard {

void ShopDialogs::wire(ShopDialogMediator::Env env) {
    auto shop = DialogUtils::hookOf<ShopDialogMediator>([env] { return ShopDialogMediator::create(env); });
    shop.setData = [](AbstractDialogMediator& d, const std::vector<std::any>& data) {
        auto* m = dynamic_cast<ShopDialogMediator*>(&d);
        // The pointer form of any_cast gives null on a type mismatch, so an empty list or a
        // non-int first argument leaves the mediator's earlier type in place.
        const int* type = data.empty() ? nullptr : std::any_cast<int>(&data.front());
        if (m && type) m->setData(*type);
    };
    DialogUtils::wire(ShopDialogMediator::NAME, std::move(shop));

    auto price = DialogUtils::hookOf<ShopItemPriceListDialogMediator>(
        [] { return ShopItemPriceListDialogMediator::create(); });
    price.setData = [](AbstractDialogMediator& d, const std::vector<std::any>& data) {
        auto* m = dynamic_cast<ShopItemPriceListDialogMediator*>(&d);
        if (!m || data.empty()) return;
        // any_cast matches the stored type exactly, so a cue record has to be tried under its own
        // pointer type; it is then passed as both item and cue.
        if (auto* c = std::any_cast<std::shared_ptr<CueShopItemVo>>(&data.front())) {
            m->setData(*c, *c);
        } else if (auto* s = std::any_cast<std::shared_ptr<ShopItemVo>>(&data.front())) {
            m->setData(*s);
        } else {
            DebugMediator::error("showShopPriceListDialog: no shop item given");
            m->setData(nullptr);
        }
    };
    DialogUtils::wire(ShopItemPriceListDialogMediator::NAME, std::move(price));
}

}  // namespace billiard
