/*
 * Shows the owned cues and the player's money, with request and answer kept apart. Opening the
 * dialog runs reload, which puts up the spinner and asks the cue model for the list; the list
 * appears when handleNotification receives the matching success note. Later notes refresh just the
 * part they concern, except a purchase, which starts the whole reload again. Data comes through
 * Services entries where they are set and from the registered proxies otherwise.
 */
#include "billiard/view/dialog/CueChoiceDialogMediator.h"

#include <string>
#include <vector>

#include "billiard/VarevedGameFacade.h"
#include "billiard/configs/S.h"
#include "billiard/model/CueDatasProxy.h"
#include "billiard/model/player/PlayerProxy.h"
#include "billiard/view/dialog/DialogUtils.h"

namespace billiard {

using F = VarevedGameFacade;

std::shared_ptr<CueChoiceDialogMediator> CueChoiceDialogMediator::mediator() {
    return VarevedGameFacade::getInstance().kept<CueChoiceDialogMediator>(NAME);
}

std::shared_ptr<CueChoiceDialogMediator> CueChoiceDialogMediator::create() {
    return create(Services{});
}

std::shared_ptr<CueChoiceDialogMediator> CueChoiceDialogMediator::create(Services services) {
    std::shared_ptr<CueChoiceDialogMediator> m(new CueChoiceDialogMediator(std::move(services)));
    VarevedGameFacade::getInstance().keep(NAME, m);
    m->setUp();
    return m;
}

void CueChoiceDialogMediator::wireDialog() {
    auto hook =
        DialogUtils::hookOf<CueChoiceDialogMediator>([] { return CueChoiceDialogMediator::create(); });
    DialogUtils::wire(NAME, std::move(hook));
}

CueChoiceDialogMediator::CueChoiceDialogMediator(Services services)
    : AbstractDialogMediator(NAME, _VIEW_CLASS, S::cueChoiceDialogTips()), _svc(std::move(services)) {
    // The view takes its row environment from _svc, which already holds the moved services; the
    // parameter itself must not be read any more.
    _view = std::make_shared<UdCueChoice>(_svc.rowEnv);
    _dialogSpr = _view;
    // These six names match the branches of handleNotification, so keep the two in step.
    _addNotes = {F::CUE_FIX_IN_SHOP_SUCCESS, F::CUE_GET_OWN_SHOPE_VO_SUCCESS,
                 F::CUE_BUY_IN_SHOP_SUCCESS, F::UPDATE_SELF_CUB,
                 F::UPDATE_SELF_COIN,        F::UPDATE_SELF_DIAMONDS};
}

// A hook that is set decides alone: if it returns null there is no fall-back to the proxy, so
// callers check the result.
CueDatasProxy* CueChoiceDialogMediator::cues() const {
    return _svc.cues ? _svc.cues() : CueDatasProxy::proxy();
}

void CueChoiceDialogMediator::viewInited() {
    _view->shopBt()->setLabel(S::btTipsShop());
    std::weak_ptr<AbstractDialogMediator> self = weak_from_this();
    _view->shopBt()->addEventListener(platform::UIControl::TRIGGERED, [self](platform::DisplayEvent&) {
        auto s = std::static_pointer_cast<CueChoiceDialogMediator>(self.lock());
        if (!s) return;
        // The shop opens over this dialog, on its cue tab.
        if (s->_svc.showShopDialog)
            s->_svc.showShopDialog(SHOP_CUE_TAB, SHOP_POSITION);
        else
            DialogUtils::showShopDialog(SHOP_CUE_TAB, SHOP_POSITION);
    });
}

void CueChoiceDialogMediator::prepareShow() {
    AbstractDialogMediator::prepareShow();
    reload();
}

void CueChoiceDialogMediator::reload() {
    // The visibility is set before the request, so an answer sent from inside that call would
    // still have the last word.
    _view->spinner()->setVisible(true);
    _view->items()->setVisible(false);
    showMoney();
    if (auto* c = cues()) c->getOwnCueShopItemVos();
}

void CueChoiceDialogMediator::showMoney() {
    // Each amount is looked up on its own and stays 0 when there is neither a hook nor player
    // data.
    int32_t d = 0, g = 0;
    if (_svc.diamonds) {
        d = _svc.diamonds();
    } else if (auto* p = PlayerProxy::proxy()) {
        d = p->getDiamonds();
    }
    if (_svc.coins) {
        g = _svc.coins();
    } else if (auto* p = PlayerProxy::proxy()) {
        g = p->getCoins();
    }
    _view->diamondsVal()->setVal(d);
    _view->coinsVal()->setVal(g);
}

void CueChoiceDialogMediator::handleNotification(const platform::mvc::Notification& note) {
    const std::string& n = note.name();
    if (n == F::CUE_GET_OWN_SHOPE_VO_SUCCESS) {
        const auto* list = note.bodyAs<std::vector<CueShopItemVoPtr>>();
        _view->spinner()->setVisible(false);
        // A body of another type counts as an empty list, so the spinner still gives way to the
        // list.
        _view->items()->setDatas(list ? *list : std::vector<CueShopItemVoPtr>{});
        _view->items()->init();
        _view->items()->setVisible(true);
    } else if (n == F::CUE_FIX_IN_SHOP_SUCCESS) {
        if (const auto* id = note.bodyAs<std::string>()) _view->items()->setFixedInShop(*id);
    } else if (n == F::CUE_BUY_IN_SHOP_SUCCESS) {
        reload();
    } else if (n == F::UPDATE_SELF_CUB) {
        // The selection is read back from the cue model and not from the note.
        if (auto* c = cues()) _view->items()->setSelectedInShop(c->selectedId());
    } else if (n == F::UPDATE_SELF_COIN || n == F::UPDATE_SELF_DIAMONDS) {
        showMoney();
    } else {
        AbstractDialogMediator::handleNotification(note);
    }
}

void CueChoiceDialogMediator::setIsShowFalse() {
    // Cleans up only while the dialog still counts as shown, so a call on a hidden dialog releases
    // no pictures and saves nothing.
    if (isShow()) {
        _view->items()->releaseAllCueObjs();
        if (auto* c = cues()) c->saveSetAutoFixVals();
    }
    AbstractDialogMediator::setIsShowFalse();
}

}  // namespace billiard
