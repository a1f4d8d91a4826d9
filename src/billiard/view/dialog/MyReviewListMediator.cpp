/*
 * Shows a paged list from one of two review caches, chosen by the open tab. Opening the dialog or
 * changing the tab resets the state and then asks the matching proxy for a page and for the total
 * count. The answers come back as notifications, and handleNotification then reads the proxy again
 * to fill the rows and page controls. _reviewType decides both which proxy is asked and which
 * success notes count, while _rowIds links each filled row to the review that a tap opens.
 */
#include "billiard/view/dialog/MyReviewListMediator.h"

#include "billiard/VarevedGameFacade.h"
#include "billiard/configs/CC.h"
#include "billiard/configs/S.h"
#include "billiard/view/dialog/DialogUtils.h"
#include "billiard/view/dialog/ReviewClipTexts.h"
#include "billiard/view/dialog/ReviewsClipsMediator.h"
#include "billiard/view/dialog/TopTipsVo.h"
#include "billiard/view/fui/dialog/DialogFit.h"
#include "common/fui/utils/FUIUtils.h"
#include "common/fui/utils/Gpu2DUtils.h"
#include "common/utils/DateTimeUtils.h"
#include "platform/display/Touch.h"

namespace billiard {

using F = VarevedGameFacade;

namespace {

std::string dateText(const std::optional<double>& createdAt, int64_t nowMs) {
    // A review without a creation time gets an empty date text, not a made-up one.
    return createdAt ? common::DateTimeUtils::getDateTimeDateShot1(int64_t(*createdAt), nowMs)
                     : std::string();
}
}  // namespace

std::shared_ptr<MyReviewListMediator> MyReviewListMediator::mediator() {
    return VarevedGameFacade::getInstance().kept<MyReviewListMediator>(NAME);
}

std::shared_ptr<MyReviewListMediator> MyReviewListMediator::create(Env env) {
    // The instance needs a shared_ptr owner before setup, because viewInited calls weak_from_this,
    // which yields an empty pointer on an unowned object. The listeners would then do nothing.
    std::shared_ptr<MyReviewListMediator> m(new MyReviewListMediator(std::move(env)));
    VarevedGameFacade::getInstance().keep(NAME, m);
    m->setUp();
    return m;
}

MyReviewListMediator::MyReviewListMediator(Env env)
    : AbstractDialogMediator(NAME, "UdMyReviewList", S::dialogTitleMyReview()),
      _env(std::move(env)),
      _view(std::make_shared<UdMyReviewList>()) {
    // Filling the gaps here lets records(), shareds() and showRows() call these functions
    // unchecked. The proxy pointers they return may still be null, so the callers test those.
    if (!_env.records) _env.records = [] { return ReviewMyRecordProxy::proxy(); };
    if (!_env.shareds) _env.shareds = [] { return ReviewMySharedProxy::proxy(); };
    if (!_env.nowMs) _env.nowMs = [] { return common::DateTimeUtils::nowMs(); };
    _dialogSpr = _view;
    // Notes of both lists are named here whichever tab is open; handleNotification sorts out the
    // ones that fit the tab.
    _addNotes = {F::REVIEW_GET_MY_RECORDS_COUNT_SUCCESS, F::REVIEW_GET_MY_RECORDS_SUCCESS,
                 F::REVIEW_GET_MY_RECORDS_FAIL,          F::REVIEW_GET_MY_RECORDS_NO_MORE,
                 F::REVIEW_GET_MY_SHARED_COUNT_SUCCESS,  F::REVIEW_GET_MY_SHARED_SUCCESS,
                 F::REVIEW_GET_MY_SHARED_FAIL,           F::REVIEW_GET_MY_SHARED_NO_MORE};
}

ReviewMyRecordProxy* MyReviewListMediator::records() const {
    return _env.records();
}
ReviewMySharedProxy* MyReviewListMediator::shareds() const {
    return _env.shareds();
}

std::string MyReviewListMediator::tipsText(const ReviewMyRecordProxy& c) {
    const auto& names = DialogUtils::shopItemNames();
    const int32_t type = c.cfgAwardType();
    const std::string item =
        type >= 1 && size_t(type) <= names.size() ? names[size_t(type - 1)] : std::string();
    const std::string award = S::fillText("tipsReviewAward", S::tipsReviewAward(),
                                          {{"{val1}", std::to_string(c.cfgAwardWatchCount())},
                                           {"{val2}", std::to_string(c.cfgAwardVal())},
                                           {"{val3}", item},
                                           {"{val4}", std::to_string(c.cfgAwardLimit())}});
    const std::string keep =
        S::fillText("tipsReviewKeep", S::tipsReviewKeep(), {{"{val1}", std::to_string(c.cfgMaxKeep())}});
    return award + "\n" + keep;
}

void MyReviewListMediator::viewInited() {
    _view->tabBar()->setLabels({S::strRecored(), S::strShared()});
    if (auto* r = records()) _view->tipsLab()->setText(tipsText(*r));
    _view->emptyLab()->setText(S::trickListNoItems());
    // The page size has to equal the number of row views. With a larger page, showRows would drop
    // the surplus entries and the next offset would skip past them.
    _pageSize = UdMyReviewList::ITEM_COUNT;
    // The view holds these listeners and the mediator holds the view, so a strong pointer here
    // would form a cycle that keeps both alive. The lock also turns an event after the mediator's
    // end into a no-op.
    std::weak_ptr<AbstractDialogMediator> self = weak_from_this();
    auto on = [self](platform::DisplayObject* target, const char* event, void (MyReviewListMediator::*fn)()) {
        target->addEventListener(event, [self, fn](platform::DisplayEvent&) {
            if (auto s = std::static_pointer_cast<MyReviewListMediator>(self.lock())) ((*s).*fn)();
        });
    };
    on(_view->tabBar(), platform::UIControl::CHANGE, &MyReviewListMediator::onTabChange);
    on(_view->leftBt(), platform::UIControl::TRIGGERED, &MyReviewListMediator::onLeft);
    on(_view->rightBt(), platform::UIControl::TRIGGERED, &MyReviewListMediator::onRight);
    for (int i = 0; i < UdMyReviewList::ITEM_COUNT; ++i) {
        auto* item = _view->items(i);
        item->setIdx(i);
        auto* row = item->view().get();
        row->addEventListener(platform::DisplayEvent::TOUCH, [self, row, i](platform::DisplayEvent& e) {
            auto* touch = dynamic_cast<platform::TouchEvent*>(&e);
            if (!touch || !common::Gpu2DUtils::checkMouseClick(*touch, row)) return;
            if (auto s = std::static_pointer_cast<MyReviewListMediator>(self.lock())) s->onRowTap(i);
        });
    }
}

bool MyReviewListMediator::isWaiting() const {
    return _view->waitComp() && _view->waitComp()->visible();
}

void MyReviewListMediator::hideRows() {
    for (int i = 0; i < UdMyReviewList::ITEM_COUNT; ++i) _view->items(i)->view()->setVisible(false);
    // The ids go together with the rows, so onRowTap finds nothing to open until showRows has
    // filled them again.
    _rowIds.clear();
}

void MyReviewListMediator::prepareShow() {
    AbstractDialogMediator::prepareShow();
    showWaitMc(true);
    _view->emptyLab()->setVisible(false);
    _view->leftBt()->setVisible(false);
    _view->rightBt()->setVisible(false);
    _view->pageInfoTxt()->setVisible(false);
    hideRows();
    if (_view->tabBar()->selectedIndex() != 0) {
        // The tab change loads the first page of the recorded list.
        _view->tabBar()->setSelectedIndex(0);
        // If setting the index has already fired CHANGE, onTabChange has run and _reviewType is
        // TYPE_RECORDED. Otherwise it is called by hand. Either way the load starts once, and the
        // return keeps the code below from starting it again.
        if (_reviewType != TYPE_RECORDED) onTabChange();
        return;
    }
    _reviewType = TYPE_RECORDED;
    // -1 means the total is unknown: it lets askTotal send its request and keeps
    // updatePageControls from touching the hidden controls. _pageOffset is not reset on this path,
    // so the dialog reopens at the recorded page it was left on.
    _total = -1;
    loadPage();
    askTotal();
}

void MyReviewListMediator::onTabChange() {
    const int index = _view->tabBar()->selectedIndex();
    // Index 1 is the shared tab; any other index falls back to the recorded one. The resets come
    // before loadPage and askTotal because both read these fields.
    _reviewType = index == 1 ? TYPE_SHARED : TYPE_RECORDED;
    _pageOffset = 0;
    _total = -1;
    _view->leftBt()->setVisible(false);
    _view->rightBt()->setVisible(false);
    _view->pageInfoTxt()->setVisible(false);
    hideRows();
    loadPage();
    askTotal();
}

void MyReviewListMediator::loadPage() {
    // The spinner stays until a success, no-more or fail note arrives. When paging, the previous
    // rows remain visible until then.
    showWaitMc(true);
    _view->emptyLab()->setVisible(false);
    if (_reviewType == TYPE_RECORDED) {
        if (auto* r = records()) r->startGetMyRecords(_pageOffset, _pageSize);
    } else if (auto* s = shareds()) {
        s->startGetMyShareds(_pageOffset, _pageSize);
    }
}

void MyReviewListMediator::askTotal() {
    // A total of 0 is a known answer and is not asked for again; only -1 is.
    if (_total != -1) return;
    if (_reviewType == TYPE_RECORDED) {
        if (auto* r = records()) r->startGetMyRecordTotalCount();
    } else if (auto* s = shareds()) {
        s->startGetMySharedTotalCount();
    }
}

void MyReviewListMediator::onLeft() {
    if (_pageOffset == 0) return;
    // The offset is unsigned, so a plain subtraction below one page would wrap to a huge number.
    // With a page size of 7, offset 14 goes to 7, and an offset of 3 would go to 0.
    _pageOffset = _pageOffset >= _pageSize ? _pageOffset - _pageSize : 0;
    loadPage();
    updatePageControls();
}

void MyReviewListMediator::onRight() {
    _pageOffset += _pageSize;
    loadPage();
    // The controls are refreshed from the known total without waiting for the page. With 15
    // reviews, stepping from offset 7 to 14 gives page 3 of 3 and hides the right button at once.
    updatePageControls();
}

MyReviewListMediator::PageControls MyReviewListMediator::pageControls(int32_t total, uint32_t offset,
                                                                      uint32_t pageSize) {
    PageControls c;
    // An unknown total yields the defaults with everything hidden, and the page size test prevents
    // a division by zero.
    if (total < 0 || pageSize == 0) return c;
    // This rounds up, in 64 bits so that a total near the int32 limit cannot overflow. For 15
    // reviews at 7 a page it is 21 / 7 = 3 pages; offset 7 is then page 2, both arrows show and
    // the text is "2/3". A total of 0 gives 0 pages and no label.
    c.pages = int32_t((int64_t(total) + pageSize - 1) / pageSize);
    c.page = c.pages == 0 ? 0 : int32_t(offset / pageSize + 1);
    c.left = offset > 0;
    // The page is not clamped to the count. If the list shrinks to 7 while the offset is 14, the
    // result is page 3 of 1: right is off, left stays on and the player can go back.
    c.right = c.pages > c.page;
    c.label = total > 0;
    c.text = std::to_string(c.page) + "/" + std::to_string(c.pages);
    return c;
}

void MyReviewListMediator::updatePageControls() {
    if (_total < 0) return;
    const PageControls c = pageControls(_total, _pageOffset, _pageSize);
    _view->leftBt()->setVisible(c.left);
    _view->rightBt()->setVisible(c.right);
    _view->pageInfoTxt()->setVisible(c.label);
    _view->pageInfoTxt()->setText(c.text);
}

MyReviewListMediator::RowTexts MyReviewListMediator::recordRow(const GameReviewMyRecordVo& e, int64_t nowMs) {
    RowTexts t;
    t.title = S::strVs() + "  " + e.oppoUsername;
    t.win = e.selfWin ? S::strIWin() : S::strILost();
    t.date = dateText(e.createdAt, nowMs);
    t.shots = S::strTotalShots() + ": " + std::to_string(e.totalShot);
    // Status 2 switches on the row's shared mark. The watched text stays empty for recorded games.
    t.shared = e.status == 2;
    return t;
}

MyReviewListMediator::RowTexts MyReviewListMediator::sharedRow(const GameReviewMySharedVo& e, int64_t nowMs) {
    RowTexts t;
    // Record type 2 is a row about a clip: the title tells who made it and its caption, the
    // opponent moves to the shots label, and the win text stays empty.
    if (e.recordType == 2) {
        const auto clip = ReviewClipTexts::firstClip(e);
        // A clip user id of 0 stands for the player, any other id for the opponent. Without a clip
        // the title falls back to the player's wording with no caption.
        t.title = (clip && clip->userId != 0 ? S::strOppoGot() : S::strIGot()) + " " +
                  (clip ? clip->caption : std::string());
        t.shots = S::strVs() + ": " + e.oppoUsername;
    } else {
        t.title = S::strVs() + "  " + e.oppoUsername;
        t.win = e.selfWin ? S::strIWin() : S::strILost();
        t.shots = S::strTotalShots() + ": " + std::to_string(e.totalShot);
    }
    t.watched = S::strWatched() + ": " + std::to_string(e.socialWatchCount);
    t.date = dateText(e.createdAt, nowMs);
    return t;
}

void MyReviewListMediator::showRows() {
    // One clock reading serves the whole page, so its dates are all measured from the same moment.
    const int64_t now = _env.nowMs();
    std::vector<RowTexts> texts;
    // Texts and ids are filled in the same order, so row i always belongs to _rowIds[i]. Paging
    // does not go through hideRows, so the ids of the previous page have to be cleared here.
    _rowIds.clear();
    if (_reviewType == TYPE_RECORDED) {
        if (auto* r = records())
            for (const auto& e : r->getMyRecords(_pageOffset, _pageSize)) {
                texts.push_back(recordRow(*e, now));
                _rowIds.push_back(e->id);
            }
    } else if (auto* s = shareds()) {
        for (const auto& e : s->getMyShareds(_pageOffset, _pageSize)) {
            texts.push_back(sharedRow(*e, now));
            _rowIds.push_back(e->id);
        }
    }
    for (int i = 0; i < UdMyReviewList::ITEM_COUNT; ++i) {
        auto* item = _view->items(i);
        // A short page hides the rest: with three entries, the rows from index 3 on disappear.
        if (size_t(i) >= texts.size()) {
            item->view()->setVisible(false);
            continue;
        }
        const RowTexts& t = texts[size_t(i)];
        item->titleLab()->setText(t.title);
        // The title is fitted after its text is set, since the width depends on the text.
        DialogFit::labelToWidth(*item->titleLab(), static_cast<float>(ReviewItemComp::TITLE_MAX_WIDTH *
                                                                      common::FUIUtils::factor()));
        item->dateLab()->setText(t.date);
        item->shotsLab()->setText(t.shots);
        // Row views are reused between pages and tabs, so empty texts are written as well;
        // skipping them would leave the previous entry's words.
        item->winLab()->setText(t.win);
        item->watchedLab()->setText(t.watched);
        item->sharedLab()->setText(S::strShared());
        item->sharedSpr()->setVisible(t.shared);
        item->view()->setVisible(true);
    }
    // The hint belongs to the first page alone, as an empty later page does not mean that the list
    // is empty.
    _view->emptyLab()->setVisible(_pageOffset == 0 && texts.empty());
    platform::UIControl::validateTree(*_view);
}

void MyReviewListMediator::handleNotification(const platform::mvc::Notification& note) {
    const std::string& n = note.name();
    const bool recorded = _reviewType == TYPE_RECORDED;
    if (n == F::REVIEW_GET_MY_RECORDS_COUNT_SUCCESS || n == F::REVIEW_GET_MY_SHARED_COUNT_SUCCESS) {
        // Drops a late answer for the tab the player has left. A shared count arriving on the
        // recorded tab compares false with true and returns, so it cannot overwrite _total.
        if ((n == F::REVIEW_GET_MY_RECORDS_COUNT_SUCCESS) != recorded) return;
        if (recorded) {
            if (auto* r = records()) _total = r->myRecordTotalCount();
        } else if (auto* s = shareds()) {
            _total = s->mySharedTotalCount();
        }
        updatePageControls();
    } else if (n == F::REVIEW_GET_MY_RECORDS_SUCCESS || n == F::REVIEW_GET_MY_SHARED_SUCCESS) {
        if ((n == F::REVIEW_GET_MY_RECORDS_SUCCESS) != recorded) return;
        showRows();
        showWaitMc(false);
    } else if (n == F::REVIEW_GET_MY_RECORDS_NO_MORE || n == F::REVIEW_GET_MY_SHARED_NO_MORE) {
        if ((n == F::REVIEW_GET_MY_RECORDS_NO_MORE) != recorded) return;
        // The list shrank under the page: the spinner stops, the rows and page controls stay so
        // the player can page back.
        showWaitMc(false);
    } else if (n == F::REVIEW_GET_MY_RECORDS_FAIL || n == F::REVIEW_GET_MY_SHARED_FAIL) {
        // A failure leaves rows, offset and total as they were; the player gets a tip and the
        // spinner ends.
        showWaitMc(false);
        send(F::SHOW_TOP_TIPS, TopTipsVo(S::serverFailTips()));
    } else {
        AbstractDialogMediator::handleNotification(note);
    }
}

void MyReviewListMediator::onRowTap(int row) {
    // _rowIds can be shorter than the number of row views, or empty during a first load, so the
    // index is checked against the ids.
    if (row < 0 || size_t(row) >= _rowIds.size()) return;
    DialogUtils::showReviewClipsDialog(_rowIds[size_t(row)], ReviewsClipsMediator::TYPE_MY_LIST);
}

void MyReviewListMediator::unShowOnExitBtClick(const std::string& buttonName) {
    // The check comes before the resume note: while closing is not allowed, a paused replay must
    // not start running behind the open dialog.
    if (!_canUnshow) return;
    send(F::REVIEW_RESUME);
    AbstractDialogMediator::unShowOnExitBtClick(buttonName);
}

}  // namespace billiard
