/*
 * Runs the paged list of one leaderboard, with tabs for the period, a friends filter and the
 * player's own result. Type, catalog, start row and friends mode together describe what is wanted;
 * setDatas and prepareShow set them, and the control handlers change them and ask the model again.
 * Answers arrive as notifications and are compared with those fields before use, since the model
 * may be answering an older request. The page and the player's own place are separate requests
 * with separate answers.
 */
#include "billiard/view/dialog/RankOneListDialogMediator.h"

#include <algorithm>

#include "billiard/VarevedGameFacade.h"
#include "billiard/configs/S.h"
#include "common/fui/utils/Gpu2DUtils.h"
#include "platform/display/Touch.h"

namespace billiard {

using F = VarevedGameFacade;
using RD = RankDatasProxy;

std::shared_ptr<RankOneListDialogMediator> RankOneListDialogMediator::mediator() {
    return VarevedGameFacade::getInstance().kept<RankOneListDialogMediator>(NAME);
}

// Registration comes before setUp so that mediator() finds the dialog during set-up, and setUp
// needs a shared_ptr owner for the weak pointers taken in viewInited.
std::shared_ptr<RankOneListDialogMediator> RankOneListDialogMediator::create(RankDialogServicesPtr services) {
    std::shared_ptr<RankOneListDialogMediator> m(new RankOneListDialogMediator(std::move(services)));
    VarevedGameFacade::getInstance().keep(NAME, m);
    m->setUp();
    return m;
}

// The title is left empty because it depends on the board; setDatas fills it in.
RankOneListDialogMediator::RankOneListDialogMediator(RankDialogServicesPtr services)
    : AbstractDialogMediator(NAME, "UdRankOneList", ""),
      _view(std::make_shared<UdRankOneList>()),
      _svc(services ? std::move(services) : RankDialogServices::game()) {
    _dialogSpr = _view;
    _addNotes = {F::RANK_GET_RANK_ON_LIST_FINISH, F::RANK_GET_RANK_ON_LIST_FAULT,
                 F::RANK_GET_RANK_MY_RESULT_FINISH};
    hideBannerAd(true);
}

void RankOneListDialogMediator::viewInited() {
    _view->myCaptionLab()->setText(S::rankMyResult());
    _view->shareBt()->setLabel(S::btShare());
    _view->inviteBt()->setLabel(S::btInvite());
    _view->friendsChk()->setLabel(S::rankOnlyFriends());
    // The listeners hold only a weak pointer, since the dialog owns the view that stores them. An
    // event after the dialog is gone finds nothing to call.
    std::weak_ptr<AbstractDialogMediator> self = weak_from_this();
    auto on = [self](platform::DisplayObject* target, const char* event,
                     void (RankOneListDialogMediator::*fn)()) {
        target->addEventListener(event, [self, fn](platform::DisplayEvent&) {
            if (auto s = std::static_pointer_cast<RankOneListDialogMediator>(self.lock())) ((*s).*fn)();
        });
    };
    on(_view->tabBar(), platform::UIControl::CHANGE, &RankOneListDialogMediator::onTabChange);
    on(_view->leftBt(), platform::UIControl::TRIGGERED, &RankOneListDialogMediator::onLeft);
    on(_view->rightBt(), platform::UIControl::TRIGGERED, &RankOneListDialogMediator::onRight);
    on(_view->friendsChk(), platform::UIControl::CHANGE, &RankOneListDialogMediator::onFriendsCheck);
    on(_view->inviteBt(), platform::UIControl::TRIGGERED, &RankOneListDialogMediator::onInvite);
    on(_view->shareBt(), platform::UIControl::TRIGGERED, &RankOneListDialogMediator::onShare);
    for (int i = 0; i < UdRankOneList::ROWS; ++i) {
        auto* row = _view->item(i)->view().get();
        // Each row widget keeps its index for good, because paging refills the widgets and does
        // not replace them. onRowTap can therefore look up the current entry by index.
        row->addEventListener(platform::DisplayEvent::TOUCH, [self, row, i](platform::DisplayEvent& e) {
            auto* touch = dynamic_cast<platform::TouchEvent*>(&e);
            if (!touch || !common::Gpu2DUtils::checkMouseClick(*touch, row)) return;
            if (auto s = std::static_pointer_cast<RankOneListDialogMediator>(self.lock())) s->onRowTap(i);
        });
    }
}

RankDatasProxy* RankOneListDialogMediator::model() const {
    return _svc->model ? _svc->model() : nullptr;
}

// Gives an empty string when there is no player, which RankOneItem never treats as a match.
std::string RankOneListDialogMediator::ownUserId() const {
    auto self = _svc->self ? _svc->self() : nullptr;
    return self ? self->userId : std::string();
}

bool RankOneListDialogMediator::isFacebookAccount() const {
    // Searching backwards from position 0 tests the prefix alone: "100234" passes, while "2100"
    // and an empty id do not. The result decides whether the friends filter and the invite button
    // can be used.
    return ownUserId().rfind("100", 0) == 0;
}

// Settles which board, period and page are wanted without requesting anything. prepareShow sends
// the requests from these fields, so they have to be set before it runs.
void RankOneListDialogMediator::setDatas(int32_t rankType, int32_t rankCatalog, int32_t startIdx) {
    _type = RD::getRankType(rankType);
    // Pages start at multiples of the page size.
    _start = std::max(0, startIdx) / PAGE_SIZE * PAGE_SIZE;
    std::vector<std::string> labels;
    if (RD::isOnlyAllTimeRank(_type)) {
        // The catalogs stand in the same order as the tab labels, because onTabChange uses the tab
        // index to pick from them.
        _tabCatalogs = {RD::RANK_CATALOG_ALL_TIME};
        labels = {S::rankAllTime()};
    } else {
        _tabCatalogs = {RD::RANK_CATALOG_ALL_TIME, RD::RANK_CATALOG_MONTH, RD::RANK_CATALOG_WEEK};
        labels = {S::rankAllTime(), S::rankMonth(), S::rankWeek()};
    }
    // A board with only the all-time period ignores the catalog asked for. For the others, a value
    // outside the range from all-time to month, such as the -1 used when none was given, selects
    // the week.
    if (RD::isOnlyAllTimeRank(_type)) {
        _catalog = RD::RANK_CATALOG_ALL_TIME;
    } else if (rankCatalog >= RD::RANK_CATALOG_ALL_TIME && rankCatalog <= RD::RANK_CATALOG_MONTH) {
        _catalog = rankCatalog;
    } else {
        _catalog = RD::RANK_CATALOG_WEEK;
    }
    // Changing the tab bar can raise its change event. Without this flag onTabChange would take
    // that for a tap, set the start row back to 0 and send requests too early.
    _settingControls = true;
    _view->tabBar()->setLabels(labels);
    const auto at = std::find(_tabCatalogs.begin(), _tabCatalogs.end(), _catalog);
    _view->tabBar()->setSelectedIndex(int(at - _tabCatalogs.begin()));
    _settingControls = false;
    setTitleStr(RD::getRankName(_type));
}

void RankOneListDialogMediator::setCheck(bool ticked) {
    // The flag keeps onFriendsCheck from treating a tick set by code as one made by the player.
    _settingControls = true;
    _view->friendsChk()->setSelected(ticked);
    _settingControls = false;
}

void RankOneListDialogMediator::clearMyResult() {
    _view->myPlaceLab()->setText("");
    _view->myValLab()->setText("");
}

void RankOneListDialogMediator::prepareShow() {
    AbstractDialogMediator::prepareShow();
    // Rows and arrows stay hidden until showPage knows what there is to show, so nothing of the
    // previous board is seen.
    _view->setRowsVisible(false);
    _view->leftBt()->setVisible(false);
    _view->rightBt()->setVisible(false);
    clearMyResult();
    if (isFacebookAccount()) {
        auto list = _svc->buddys ? _svc->buddys() : std::nullopt;
        // The friends filter starts switched on when a stored list has at least one friend. A list
        // that is missing or empty starts with everyone.
        _friendsMode = list && !list->empty();
        setCheck(_friendsMode);
        _view->inviteBt()->setVisible(true);
    } else {
        _friendsMode = false;
        setCheck(false);
        _view->inviteBt()->setVisible(false);
    }
    // Both requests pass the friends mode, so they come after it is settled.
    requestOwnPlace();
    requestPage();
}

void RankOneListDialogMediator::requestOwnPlace() {
    // Without a model this stays silent, as requestPage, which follows it at each call, logs the
    // lack.
    if (auto* m = model()) m->getUserPositionData(fullType(), _friendsMode);
}

void RankOneListDialogMediator::requestPage() {
    // The wait sign goes up before the request, so that an answer delivered during the call can
    // take it down again. In the reverse order it would stay on.
    showWaitMc(true);
    if (auto* m = model()) {
        m->getRankOneRankList(_catalog, _type, _start, PAGE_SIZE, _friendsMode);
    } else {
        if (_svc->logError) _svc->logError("RankOneListDialogMediator: no leaderboard model");
        showWaitMc(false);
    }
}

// Fills the rows from the page and hides those beyond its end or with a null entry. The arrows are
// then set from the start row and the length the model reports.
void RankOneListDialogMediator::showPage(const RankDatasProxy::Page& page) {
    _page = page;
    const std::string own = ownUserId();
    for (int i = 0; i < UdRankOneList::ROWS; ++i) {
        RankOneItem* item = _view->item(i);
        const RankItemVoPtr entry = size_t(i) < page.size() ? page[size_t(i)] : nullptr;
        item->view()->setVisible(entry != nullptr);
        if (entry) item->setData(_type, entry, own, _svc->showUserImg);
    }
    auto* m = model();
    // With no model the bound is 0, which hides the right arrow.
    const int32_t bound = m ? m->getRankOneMaxLen(fullType(), _friendsMode) : 0;
    _view->leftBt()->setVisible(_start > 0);
    // The right arrow needs at least one entry after this page. With a page size of 10 and a start
    // of 20, a bound of 31 shows it and a bound of 30 does not.
    _view->rightBt()->setVisible(_start + PAGE_SIZE < bound);
    _view->setRowsVisible(true);
    showWaitMc(false);
}

void RankOneListDialogMediator::onTabChange() {
    if (_settingControls) return;
    const int i = _view->tabBar()->selectedIndex();
    // The tab bar may have no selection, so the index is checked on both sides before it is used.
    if (i < 0 || size_t(i) >= _tabCatalogs.size()) return;
    _catalog = _tabCatalogs[size_t(i)];
    // Another period is another list, so it opens on its first page. The friends mode carries
    // over.
    _start = 0;
    clearMyResult();
    requestOwnPlace();
    requestPage();
}

void RankOneListDialogMediator::onLeft() {
    if (_start <= 0) return;
    // Starts are multiples of the page size, so a positive one cannot drop below 0. The own place
    // does not depend on the page and is not asked for again.
    _start -= PAGE_SIZE;
    requestPage();
}

void RankOneListDialogMediator::onRight() {
    auto* m = model();
    // The same test that shows the arrow is made again with the model's present bound, so a tap
    // cannot lead past the end.
    if (!m || _start + PAGE_SIZE >= m->getRankOneMaxLen(fullType(), _friendsMode)) return;
    _start += PAGE_SIZE;
    requestPage();
}

// Checks whether a tick can be honoured, takes it back if not, and reloads only if the mode has
// really changed.
void RankOneListDialogMediator::onFriendsCheck() {
    if (_settingControls) return;
    const bool ticked = _view->friendsChk()->isSelected();
    if (!isFacebookAccount()) {
        // Clearing the box needs no answer here, because the friends mode is off for such an
        // account.
        if (!ticked) return;
        setCheck(false);
        // The hint appears only where login is supported; elsewhere the tick is simply taken back.
        if (_svc->supportLogin && _svc->supportLogin() && _svc->showTopTips)
            _svc->showTopTips(S::topTipsOnlyFriendsFacebook());
        return;
    }
    if (ticked) {
        // A missing list is requested and an empty one is explained with a tip, and both take the
        // tick back. Only a list with friends lets it stand.
        auto list = _svc->buddys ? _svc->buddys() : std::nullopt;
        if (!list) {
            // Ticked again once the list has arrived.
            if (_svc->syncBuddys) _svc->syncBuddys();
            setCheck(false);
        } else if (list->empty()) {
            setCheck(false);
            if (_svc->showTopTips) _svc->showTopTips(S::topTipsNotFriendsPlay());
        }
    }
    // The box is read again because the steps above may have cleared it. A tick refused while the
    // mode was off gives false against false, and nothing is reloaded.
    const bool setting = _view->friendsChk()->isSelected();
    if (setting == _friendsMode) return;
    _friendsMode = setting;
    _start = 0;
    clearMyResult();
    requestOwnPlace();
    requestPage();
}

void RankOneListDialogMediator::onInvite() {
    if (_svc->inviteFriends) _svc->inviteFriends();
}

std::string RankOneListDialogMediator::shareText(const RankPositionVo& r) {
    // A negative position means the player is not ranked, so a general text without numbers is
    // used.
    if (r.position < 0) return S::feedDescription2();
    return S::fill("shareTxtRank", {{"{val1}", RD::getRankVal(r.fullRankType, r.value)},
                                    {"{val2}", RD::getRankUnit(r.fullRankType)},
                                    {"{val3}", std::to_string(r.position)},
                                    {"{val4}", RD::getRankCatalogName(r.fullRankType)},
                                    {"{val5}", RD::getRankName(r.fullRankType)}});
}

void RankOneListDialogMediator::onShare() {
    // There is nothing to share until an own result has been accepted in handleNotification.
    if (!_shareRecord) return;
    auto feed = _svc->feedConfig ? _svc->feedConfig(2) : nullptr;
    if (!feed) {
        if (_svc->logError) _svc->logError("RankOneListDialogMediator: no feed 2 configured, nothing shared");
        return;
    }
    auto self = _svc->self ? _svc->self() : nullptr;
    // The template is the feed's own original name if it has one, otherwise the built-in text. The
    // player's name fills {val1} and is empty when no player is known.
    feed->name = S::fillText("feedName2", feed->nameOrigion.value_or(S::feedName2()),
                             {{"{val1}", self ? self->username : std::string()}});
    feed->description = shareText(*_shareRecord);
    if (_svc->shareFeed) _svc->shareFeed(feed);
}

void RankOneListDialogMediator::onRowTap(int row) {
    RankOneItem* item = _view->item(row);
    const RankItemVoPtr& data = item->data();
    // A hidden row still holds its last entry, so visibility is tested as well as the data.
    if (!data || !item->view()->visible() || !_svc->showUserDetail) return;
    // The user record is put together from the row and carries only these four fields; the rest
    // keep their defaults.
    auto user = std::make_shared<UserInfoVo>();
    user->userId = data->userId;
    user->username = data->username;
    user->imgUrl = data->imgUrl.value_or("");
    user->exp = data->exp;
    _svc->showUserDetail(user, data->userId == ownUserId());
}

void RankOneListDialogMediator::handleNotification(const platform::mvc::Notification& note) {
    const std::string& n = note.name();
    if (n == F::RANK_GET_RANK_ON_LIST_FINISH) {
        auto* m = model();
        if (!m) return;
        // An answer to another request: ask for this dialog's own page.
        if (m->currRankType() != fullType() || m->currStart() != _start || m->currLimit() != PAGE_SIZE) {
            requestPage();
            return;
        }
        // An answer without a readable page counts as an empty one, so the rows are cleared and
        // the wait sign still goes away.
        const auto* page = note.bodyAs<RankDatasProxy::Page>();
        showPage(page ? *page : RankDatasProxy::Page{});
    } else if (n == F::RANK_GET_RANK_ON_LIST_FAULT) {
        // The start row is kept, but both arrows go, as there is no fresh page to move on from.
        showWaitMc(false);
        if (_svc->showTopTips) _svc->showTopTips(S::serverFailTips());
        _view->leftBt()->setVisible(false);
        _view->rightBt()->setVisible(false);
    } else if (n == F::RANK_GET_RANK_MY_RESULT_FINISH) {
        const auto* vo = note.bodyAs<RankPositionVoPtr>();
        // The body is itself a shared pointer, so both the body and what it points to can be null.
        if (!vo || !*vo) return;
        const RankPositionVo& r = **vo;
        // An answer for a board or friends mode the player has since left is dropped, otherwise it
        // would appear beside the wrong list.
        if (r.fullRankType != fullType() || r.isFriends != _friendsMode) return;
        // The whole record is kept, since onShare builds its text from the value, position and
        // board in it.
        _shareRecord = *vo;
        _view->myValLab()->setText(RD::getRankVal(_type, r.value));
        _view->myPlaceLab()->setText(r.position < 0 ? S::rankNotRanked() : "# " + std::to_string(r.position));
    } else {
        AbstractDialogMediator::handleNotification(note);
    }
}

}  // namespace billiard
