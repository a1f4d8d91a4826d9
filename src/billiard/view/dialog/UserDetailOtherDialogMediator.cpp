/*
 * Runs a dialog with one player's panel and win and loss figures. A show empties the fields, asks
 * for the record by user id and waits for a notification: an answer with the same id reaches
 * onDetail, which stores it and paints the panel, while a failure ends the wait with a tip. A tab
 * change repaints from the stored record without a new request. setData has to come before
 * prepareShow, because the id in _userInfoVo both drives the request and filters the answers.
 */
#include "billiard/view/dialog/UserDetailOtherDialogMediator.h"

#include "billiard/VarevedGameFacade.h"
#include "billiard/configs/S.h"
#include "billiard/utils/display/UserInfoHelper.h"
#include "common/utils/StringUtils.h"

namespace billiard {

using F = VarevedGameFacade;
using common::StringUtils;

std::shared_ptr<UserDetailOtherDialogMediator> UserDetailOtherDialogMediator::mediator() {
    return VarevedGameFacade::getInstance().kept<UserDetailOtherDialogMediator>(NAME);
}

std::shared_ptr<UserDetailOtherDialogMediator> UserDetailOtherDialogMediator::create(
    UserDetailServicesPtr services) {
    // Plain new, as make_shared cannot reach the protected constructor. The set-up is a separate
    // step because viewInited uses weak_from_this, which is empty until a shared_ptr owns the
    // object.
    std::shared_ptr<UserDetailOtherDialogMediator> m(
        new UserDetailOtherDialogMediator(NAME, S::dialogTitlePlayerInfo(), nullptr, std::move(services)));
    VarevedGameFacade::getInstance().keep(NAME, m);
    m->setUp();
    return m;
}

// A subclass passes its own view, which is then held here as the base view type; a null view or
// null services fall back to the plain view and the game's services.
UserDetailOtherDialogMediator::UserDetailOtherDialogMediator(std::string name, std::string title,
                                                             std::shared_ptr<UdUserDetailOther> view,
                                                             UserDetailServicesPtr services)
    : AbstractDialogMediator(std::move(name), "UdUserDetailOther", std::move(title)),
      _view(view ? std::move(view) : std::make_shared<UdUserDetailOther>()),
      _svc(services ? std::move(services) : UserDetailServices::game()) {
    _dialogSpr = _view;
    _addNotes = {F::GET_USER_DETAIL_SUCCESS, F::GET_USER_DETAIL_FAILT};
}

void UserDetailOtherDialogMediator::viewInited() {
    UserInfoRankInfoComp* rank = _view->rankInfo();
    rank->wlctTxt()->setText(S::wlCount() + ":");
    rank->wrtTxt()->setText(S::winRatio() + ":");
    rank->wgtTxt()->setText(S::winCoins() + ":");
    rank->lgtTxt()->setText(S::lostCoins() + ":");
    rank->tabBar()->setLabels({S::rankAllTime(), S::rankMonth(), S::rankWeek()});
    // The tab bar belongs to the view this mediator owns, so a strong pointer in the listener
    // would form a cycle and keep both alive.
    std::weak_ptr<AbstractDialogMediator> self = weak_from_this();
    rank->tabBar()->addEventListener(platform::UIControl::CHANGE, [self](platform::DisplayEvent&) {
        if (auto s = std::static_pointer_cast<UserDetailOtherDialogMediator>(self.lock())) s->onTabChange();
    });
}

std::string UserDetailOtherDialogMediator::shownUserId() const {
    return _userInfoVo ? _userInfoVo->userId : std::string();
}

void UserDetailOtherDialogMediator::clearDetails() {
    UserInfoRankInfoComp* rank = _view->rankInfo();
    for (auto* l : {rank->wlcTxt(), rank->wrTxt(), rank->wgTxt(), rank->lgTxt()}) l->setText("");
}

void UserDetailOtherDialogMediator::fetch() {
    // Shown before the request, so that an answer arriving during the call itself can still take
    // it away.
    showWaitMc(true);
    const std::string id = shownUserId();
    // Without an id there is nothing to ask for; this ends like a failed request, with the tip and
    // no wait sign.
    if (id.empty() || !_svc->getUserDetail) {
        onDetail(nullptr);
        return;
    }
    _svc->getUserDetail(id);
}

void UserDetailOtherDialogMediator::prepareShow() {
    AbstractDialogMediator::prepareShow();
    // Dropping the old record makes showDetails return early, so a tab change during the wait
    // cannot draw the previous player's figures.
    _detailVo.reset();
    _view->userInfo()->clear();
    clearDetails();
    fetch();
}

void UserDetailOtherDialogMediator::onDetail(const std::shared_ptr<UserDetailVo>& vo) {
    if (!vo) {
        if (_svc->showTopTips) _svc->showTopTips(S::serverFailTips());
        showWaitMc(false);
        return;
    }
    _detailVo = vo;
    // Each answer starts on the week. Tab index 2 is PERIOD_WEEK in TAB_TYPES, so the bar and
    // _period agree; _period is set by itself because the bar is skipped when it has fewer than
    // two tabs.
    _period = PERIOD_WEEK;
    if (_userInfoVo) UserInfoHelper::showUserinfoWithPhoto(_userInfoVo, *_view->userInfo());
    if (auto* coin = _view->userInfo()->coinVal()) coin->setVal(vo->coin);
    if (_view->rankInfo()->tabBar()->numTabs() > 1) _view->rankInfo()->tabBar()->setSelectedIndex(2);
    showDetails();
    showWaitMc(false);
}

void UserDetailOtherDialogMediator::onTabChange() {
    const int i = _view->rankInfo()->tabBar()->selectedIndex();
    // Keeps the index inside the three entries of TAB_TYPES, also when no tab is selected.
    if (i < 0 || i > 2) return;
    _period = TAB_TYPES[i];
    showDetails();
}

void UserDetailOtherDialogMediator::showDetails() {
    if (!_detailVo) return;
    const UserDetailVo& d = *_detailVo;
    // Starts from the all-time totals, which stay in place for PERIOD_ALL; week and month replace
    // the four values together. Three wins and one loss then read as "3/1".
    int32_t wins = d.winCount, losses = d.lostCount, won = d.winCoins, lost = d.lostCoins;
    if (_period == PERIOD_WEEK) {
        wins = d.weekWinCount, losses = d.weekLostCount, won = d.weekWinCoins, lost = d.weekLostCoins;
    } else if (_period == PERIOD_MONTH) {
        wins = d.monthWinCount, losses = d.monthLostCount, won = d.monthWinCoins, lost = d.monthLostCoins;
    }
    UserInfoRankInfoComp* rank = _view->rankInfo();
    rank->wlcTxt()->setText(StringUtils::formatInt(wins) + "/" + StringUtils::formatInt(losses));
    rank->wrTxt()->setText(UserInfoHelper::winRatioText(wins, losses));
    rank->wgTxt()->setText(StringUtils::formatInt(won));
    rank->lgTxt()->setText(StringUtils::formatInt(lost));
}

void UserDetailOtherDialogMediator::handleNotification(const platform::mvc::Notification& note) {
    const std::string& n = note.name();
    if (n == F::GET_USER_DETAIL_SUCCESS) {
        const auto* vo = note.bodyAs<std::shared_ptr<UserDetailVo>>();
        // A missing body and a null record both count as failure, and both are ruled out before
        // the user id is read.
        if (!vo || !*vo) {
            onDetail(nullptr);
            return;
        }
        // Another dialog's or an earlier show's answer.
        if ((*vo)->userId != shownUserId()) return;
        onDetail(*vo);
    } else if (n == F::GET_USER_DETAIL_FAILT) {
        onDetail(nullptr);
    } else {
        AbstractDialogMediator::handleNotification(note);
    }
}

}  // namespace billiard
