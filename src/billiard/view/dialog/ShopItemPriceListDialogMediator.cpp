/*
 * Shows one shop item with its diamond and gold prices and passes the chosen currency on to the
 * purchase confirmation. setData stores the item, with its cue record if there is one, and fills
 * the view; the button listeners then reach confirm, which reads what was stored. The
 * purchase-finished note closes the dialog.
 */
#include "billiard/view/dialog/ShopItemPriceListDialogMediator.h"

#include "billiard/VarevedGameFacade.h"
#include "billiard/view/dialog/DialogUtils.h"
#include "billiard/view/fui/BaseThemes.h"
#include "common/utils/StringUtils.h"

namespace billiard {

using F = VarevedGameFacade;

std::shared_ptr<ShopItemPriceListDialogMediator> ShopItemPriceListDialogMediator::mediator() {
    return VarevedGameFacade::getInstance().kept<ShopItemPriceListDialogMediator>(NAME);
}

std::shared_ptr<ShopItemPriceListDialogMediator> ShopItemPriceListDialogMediator::create() {
    std::shared_ptr<ShopItemPriceListDialogMediator> m(new ShopItemPriceListDialogMediator());
    VarevedGameFacade::getInstance().keep(NAME, m);
    // Set-up is a separate step after construction because weak_from_this is still empty inside a
    // constructor; a shared pointer must own the object first.
    m->setUp();
    return m;
}

ShopItemPriceListDialogMediator::ShopItemPriceListDialogMediator()
    : AbstractDialogMediator(NAME, _VIEW_CLASS, "") {
    _view = std::make_shared<UdPriceList>();
    _dialogSpr = _view;
    _addNotes = {F::BUY_SHOP_ITEM_FINISH};
}

void ShopItemPriceListDialogMediator::viewInited() {
    std::weak_ptr<AbstractDialogMediator> self = weak_from_this();
    auto me = [self] { return std::static_pointer_cast<ShopItemPriceListDialogMediator>(self.lock()); };
    _view->diamondBt()->addEventListener(platform::UIControl::TRIGGERED, [me](platform::DisplayEvent&) {
        if (auto s = me()) s->confirm(1);
    });
    _view->goldBt()->addEventListener(platform::UIControl::TRIGGERED, [me](platform::DisplayEvent&) {
        if (auto s = me()) s->confirm(2);
    });
}

// moneyType 1 takes the diamond price and any other value the gold price; the gold button passes
// 2. A stored cue record goes ahead of the plain item, so the confirmation receives the cue's own
// type.
void ShopItemPriceListDialogMediator::confirm(int moneyType) {
    if (!_item) return;
    const int amount = moneyType == 1 ? _item->priceD : _item->priceG;
    if (_cue)
        DialogUtils::showConfirmBuyItem(_cue, moneyType, amount);
    else
        DialogUtils::showConfirmBuyItem(_item, moneyType, amount);
}

void ShopItemPriceListDialogMediator::setData(std::shared_ptr<ShopItemVo> item,
                                              std::shared_ptr<CueShopItemVo> cue) {
    _item = std::move(item);
    _cue = std::move(cue);
    // A null item clears the stored one, which makes confirm do nothing, while the icon and texts
    // in the view stay as they were.
    if (!_item) return;
    const auto& icons = BaseThemes::SHOP_ITEM_TYPE_TEXTURE_NAMES;
    const int t = _item->type;
    // Types count from 1: type 1 reads icons[0], while 0 or a type past the end of the table gives
    // an empty name. An empty name then becomes the cue picture for types 7 and 8 and the coin for
    // the rest.
    std::string tex = t >= 1 && static_cast<size_t>(t) <= icons.size() ? icons[size_t(t - 1)] : "";
    if (tex.empty()) tex = t == 7 || t == 8 ? "imgCue0000" : "iconCoin0000";
    _view->setIcon(tex);
    _view->valueLab()->setText(common::StringUtils::formatInt(_item->value));
    _view->diamondBt()->setLabel(common::StringUtils::formatInt(_item->priceD));
    _view->goldBt()->setLabel(common::StringUtils::formatInt(_item->priceG));
}

void ShopItemPriceListDialogMediator::handleNotification(const platform::mvc::Notification& note) {
    if (note.name() == F::BUY_SHOP_ITEM_FINISH) {
        if (isShow()) unShowNow();
        return;
    }
    AbstractDialogMediator::handleNotification(note);
}

}  // namespace billiard
