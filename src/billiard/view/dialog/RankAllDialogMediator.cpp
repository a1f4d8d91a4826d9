/*
 * Shows the player's own places across the leaderboards, gathered by one request to the model.
 * Before a showing, prepareShow blanks the rows and asks the model; the answer comes back as a
 * notification whose position map fill spreads over the rows of the view. Login notifications
 * steer that request too, repeating it or turning it into a fault for as long as no answer has
 * come. A tap on a row goes through the view's event to onItemClick, which opens the single board.
 */
#include "billiard/view/dialog/RankAllDialogMediator.h"

#include "billiard/VarevedGameFacade.h"
#include "billiard/configs/S.h"
#include "billiard/model/RankDatasProxy.h"

namespace billiard {

using F = VarevedGameFacade;

std::shared_ptr<RankAllDialogMediator> RankAllDialogMediator::mediator() {
    return VarevedGameFacade::getInstance().kept<RankAllDialogMediator>(NAME);
}

// The dialog is registered before setUp runs, so mediator() already finds it during set-up. setUp
// stays out of the constructor because weak_from_this, which viewInited uses, is empty until a
// shared_ptr owns the object.
std::shared_ptr<RankAllDialogMediator> RankAllDialogMediator::create(RankDialogServicesPtr services) {
    std::shared_ptr<RankAllDialogMediator> m(new RankAllDialogMediator(std::move(services)));
    VarevedGameFacade::getInstance().keep(NAME, m);
    m->setUp();
    return m;
}

RankAllDialogMediator::RankAllDialogMediator(RankDialogServicesPtr services)
    : AbstractDialogMediator(NAME, "UdRankAll", S::rankDlgTitle()),
      _view(std::make_shared<UdRankAll>()),
      _svc(services ? std::move(services) : RankDialogServices::game()) {
    _dialogSpr = _view;
    _addNotes = {F::LOGIN_SUCCESS, F::LOGIN_FAIL, F::LOGIN_CANCEL, F::RANK_GET_RANK_POSITION_FINISH,
                 F::RANK_GET_RANK_POSITION_FAULT};
    hideBannerAd(true);
}

void RankAllDialogMediator::viewInited() {
    // The view is owned by this dialog and holds the listener, so a strong pointer here would form
    // a cycle and keep both alive.
    std::weak_ptr<AbstractDialogMediator> self = weak_from_this();
    _view->addEventListener(UdRankAll::EVT_ITEM_CLICK, [self](platform::DisplayEvent& e) {
        // The pointer form of any_cast gives null when the event carries anything but an int32_t,
        // and such an event is ignored.
        const auto* type = std::any_cast<int32_t>(&e.data());
        auto s = std::static_pointer_cast<RankAllDialogMediator>(self.lock());
        if (type && s) s->onItemClick(*type);
    });
}

void RankAllDialogMediator::prepareShow() {
    AbstractDialogMediator::prepareShow();
    // Places from the last showing are wiped first, so they do not stand as current while the
    // answer is on its way.
    for (const auto& item : _view->items()) item->clearPlaces();
    requestPlaces();
}

void RankAllDialogMediator::requestPlaces() {
    if (auto* m = _svc->model ? _svc->model() : nullptr) {
        m->getAllRankDatas();
    } else {
        if (_svc->logError) _svc->logError("RankAllDialogMediator: no leaderboard model");
        // A missing model is reported as a fault notification, so the player sees the same tip as
        // after a server failure.
        send(F::RANK_GET_RANK_POSITION_FAULT);
    }
}

// The cast is unchecked: p must point to a RankDatasProxy::Positions, which handleNotification
// makes sure of through bodyAs.
void RankAllDialogMediator::fill(const void* p) {
    const auto& map = *static_cast<const RankDatasProxy::Positions*>(p);
    // Keys are the full board numbers as decimal text, and a board without an entry gives -1. A
    // row of type 3 looks up "103", "303" and "203", in the order setPlaces takes them.
    auto place = [&map](int32_t full) {
        auto it = map.find(std::to_string(full));
        return it == map.end() ? -1 : it->second.position;
    };
    for (const auto& item : _view->items()) {
        const int32_t t = item->rankType();
        item->setPlaces(place(100 + t), place(300 + t), place(200 + t));
    }
}

void RankAllDialogMediator::onItemClick(int32_t rankType) {
    if (_svc->showRankOneDialog) _svc->showRankOneDialog(rankType);
}

void RankAllDialogMediator::unShowOnExitBtClick(const std::string& buttonName) {
    // The caches are emptied before the base class handles the close, so the next showing asks for
    // fresh data.
    if (auto* m = _svc->model ? _svc->model() : nullptr) m->clearRankDatas();
    AbstractDialogMediator::unShowOnExitBtClick(buttonName);
}

void RankAllDialogMediator::handleNotification(const platform::mvc::Notification& note) {
    const std::string& n = note.name();
    if (n == F::RANK_GET_RANK_POSITION_FINISH) {
        const auto* map = note.bodyAs<RankDatasProxy::Positions>();
        // Without a readable map isDataGeted stays as it was, so a later login can still repeat
        // the request.
        if (!map) return;
        setIsDataGeted(true);
        fill(map);
    } else if (n == F::RANK_GET_RANK_POSITION_FAULT) {
        if (_svc->showTopTips) _svc->showTopTips(S::serverFailTips());
    } else if (n == F::LOGIN_SUCCESS) {
        if (!isDataGeted) requestPlaces();
    } else if (n == F::LOGIN_FAIL || n == F::LOGIN_CANCEL) {
        // A failed or cancelled login ends in the fault branch above, unless places have already
        // arrived.
        if (!isDataGeted) send(F::RANK_GET_RANK_POSITION_FAULT);
    } else {
        AbstractDialogMediator::handleNotification(note);
    }
}

}  // namespace billiard
