/*
 * Runs a paged list dialog over the trick list model. setData picks the list and the start index
 * and has to come before prepareShow, which clears the view, turns the spinner on and asks for the
 * page. Rows are filled later, when handleNotification receives a page that matches the current
 * rank type, index and page size. The arrows only move _currIdx and ask again, so _currIdx names
 * the page wanted and _shownIdx the page on screen.
 */
#include "billiard/view/dialog/TrickListMediator.h"

#include <algorithm>

#include "billiard/VarevedGameFacade.h"
#include "billiard/configs/S.h"
#include "billiard/model/TrickListProxy.h"

namespace billiard {

using F = VarevedGameFacade;

std::shared_ptr<TrickListMediator> TrickListMediator::mediator() {
    return VarevedGameFacade::getInstance().kept<TrickListMediator>(NAME);
}

std::shared_ptr<TrickListMediator> TrickListMediator::create(TrickDialogServicesPtr services) {
    std::shared_ptr<TrickListMediator> m(new TrickListMediator(std::move(services)));
    VarevedGameFacade::getInstance().keep(NAME, m);
    // Set up only once a shared_ptr owns the object: weak_from_this, which viewInited relies on,
    // would be empty during construction.
    m->setUp();
    return m;
}

TrickListMediator::TrickListMediator(TrickDialogServicesPtr services)
    : AbstractDialogMediator(NAME, "UdTrickList", ""),
      _view(std::make_shared<UdTrickList>()),
      _svc(services ? std::move(services) : TrickDialogServices::game()) {
    _dialogSpr = _view;
    _addNotes = {F::LOGIN_SUCCESS,          F::LOGIN_FAIL,           F::LOGIN_CANCEL,
                 F::TRICK_GET_LIST_SUCCESS, F::TRICK_GET_LIST_FAULT, F::TRICK_GET_RANK_COUNT_SUCCESS,
                 F::TRICK_FAIL_GET_BALL_STR};
    hideBannerAd(true);
    UdTrickRows::Switches list;  // stars, author, count and finish tag; no origin
    _view->setSwitches(list);
}

void TrickListMediator::viewInited() {
    // The mediator owns the view and the view keeps these listeners, so capturing a shared_ptr
    // would form a cycle that is never freed. Each listener locks the weak pointer and does
    // nothing once the mediator is gone.
    std::weak_ptr<AbstractDialogMediator> self = weak_from_this();
    auto me = [self] { return std::static_pointer_cast<TrickListMediator>(self.lock()); };
    _view->leftBt()->addEventListener(platform::UIControl::TRIGGERED, [me](platform::DisplayEvent&) {
        if (auto s = me()) s->onLeft();
    });
    _view->rightBt()->addEventListener(platform::UIControl::TRIGGERED, [me](platform::DisplayEvent&) {
        if (auto s = me()) s->onRight();
    });
    _view->addEventListener(platform::UIControl::TRIGGERED, [me](platform::DisplayEvent& e) {
        auto s = me();
        if (!s) return;
        // The pointer form of any_cast gives null for an event with other data, so such an event
        // is skipped instead of throwing.
        if (const auto* r = std::any_cast<TrickServerInfoVoPtr>(&e.data())) s->onRow(*r);
    });
}

TrickListProxy* TrickListMediator::model() const {
    return _svc->model ? _svc->model() : nullptr;
}

// Rounds the index down to a page start: 14 becomes 14 / 6 * 6 = 12, and a negative index becomes
// 0.
void TrickListMediator::setData(const std::string& roomType, int32_t startIdx) {
    _roomType = roomType;
    _rankType = TrickListProxy::getRankTypeByRoomName(roomType);
    // Pages start at multiples of the page size.
    _currIdx = std::max(0, startIdx) / _PER_PAGE * _PER_PAGE;
}

void TrickListMediator::prepareShow() {
    setTitleStr(TrickListProxy::getTrickTypeNameByRankType(_rankType));
    _view->pageInfoTxt()->setText("");
    _view->leftBt()->setVisible(false);
    _view->rightBt()->setVisible(false);
    _view->itemsLg()->setVisible(false);
    _view->emptyLab()->setVisible(false);
    _shownIdx = -1;
    AbstractDialogMediator::prepareShow();
    showWaitMc(true);
    askPage();
}

void TrickListMediator::askPage() {
    if (auto* m = model()) {
        m->getTrickListByRoomType(_rankType, _currIdx, _PER_PAGE);
    } else if (_svc->logError) {
        _svc->logError("TrickListMediator: no trick list model");
    }
}

std::pair<int32_t, int32_t> TrickListMediator::pages(int32_t total, int32_t index, int32_t perPage) {
    // Rounds up so that a partial last page counts: 13 records at 6 a page give 18 / 6 = 3 pages,
    // and index 12 is page 3. A total of 0 or -1 gives 0 pages and current page 0.
    const int32_t count = total <= 0 ? 0 : (total + perPage - 1) / perPage;
    const int32_t current = count > 0 ? index / perPage + 1 : 0;
    return {count, current};
}

void TrickListMediator::setPageInfo() {
    auto* m = model();
    const int32_t total = m ? m->getMaxLenByType(_rankType) : -1;
    const auto [count, current] = pages(total, _currIdx, _PER_PAGE);
    _view->leftBt()->setVisible(_currIdx > 0);
    // The current page counts from 1, so the right arrow disappears on the last page, and also
    // while the total is unknown (0/0).
    _view->rightBt()->setVisible(count > current);
    _view->pageInfoTxt()->setText(std::to_string(current) + "/" + std::to_string(count));
}

void TrickListMediator::onLeft() {
    if (_currIdx <= 0) return;
    _currIdx -= _PER_PAGE;
    showWaitMc(true);
    askPage();
}

void TrickListMediator::onRight() {
    _currIdx += _PER_PAGE;
    showWaitMc(true);
    askPage();
}

void TrickListMediator::onRow(const TrickServerInfoVoPtr& record) {
    if (!record) return;
    auto* m = model();
    if (m && _svc->isTrickEditor && _svc->isTrickEditor()) m->clearPrePublish();
    if (m) m->setCurrPlayRoomType(_roomType);
    if (_svc->showPlayTrick) _svc->showPlayTrick(record, -1);
}

void TrickListMediator::showFailTips() {
    if (_svc->showTopTips) _svc->showTopTips(S::fill("tipsOnline", {{"{val}", S::roomTab3()}}));
}

void TrickListMediator::handleNotification(const platform::mvc::Notification& note) {
    const std::string& n = note.name();
    if (n == F::TRICK_GET_LIST_SUCCESS) {
        const auto* page = note.bodyAs<TrickListVo>();
        if (!page) {
            if (_svc->logError) _svc->logError("TrickListMediator: a list page without its record");
            return;
        }
        if (page->rankType != _rankType || page->start != _currIdx || page->limit != _PER_PAGE) {
            // An answer to an older request, such as start 6 arriving after a second press moved
            // _currIdx to 12. The rows and the spinner stay as they are while the wanted page is
            // requested again.
            askPage();
            return;
        }
        _currList.clear();
        if (page->datas)
            for (const auto& r : *page->datas)
                if (r) _currList.push_back(r);
        _view->showItems(page->datas);
        _shownIdx = page->start;
        setPageInfo();
        showWaitMc(false);
    } else if (n == F::TRICK_GET_RANK_COUNT_SUCCESS) {
        // The total can arrive apart from the page, so only the arrows and the page text are
        // refreshed.
        setPageInfo();
    } else if (n == F::LOGIN_SUCCESS) {
        askPage();
    } else if (n == F::LOGIN_FAIL || n == F::LOGIN_CANCEL || n == F::TRICK_GET_LIST_FAULT) {
        showFailTips();
    } else if (n == F::TRICK_FAIL_GET_BALL_STR) {
        // The detail dialog above handles it.
    } else {
        AbstractDialogMediator::handleNotification(note);
    }
}

}  // namespace billiard
