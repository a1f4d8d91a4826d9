/*
 * Runs a three-tab dialog whose tabs get their rows in two ways: saved and published tricks are
 * cut into pages here from whole lists held by the model, while played tricks are requested page
 * by page. prepareShow drops the old lists and asks for new ones, and the first answer chooses the
 * tab through selectTab and showTab. Later answers only refill the tab on screen. _type and
 * _currIdx steer the slicing, the requests and the check of incoming pages, and _settingTab mutes
 * the tab listener while the code itself moves the tab bar.
 */
#include "billiard/view/dialog/TrickMyListMedaitor.h"

#include <algorithm>

#include "billiard/VarevedGameFacade.h"
#include "billiard/configs/S.h"
#include "billiard/model/TrickListProxy.h"
#include "billiard/model/data/client/TrickConfigVo.h"

namespace billiard {

using F = VarevedGameFacade;

std::shared_ptr<TrickMyListMedaitor> TrickMyListMedaitor::mediator() {
    return VarevedGameFacade::getInstance().kept<TrickMyListMedaitor>(NAME);
}

std::shared_ptr<TrickMyListMedaitor> TrickMyListMedaitor::create(TrickDialogServicesPtr services) {
    std::shared_ptr<TrickMyListMedaitor> m(new TrickMyListMedaitor(std::move(services)));
    VarevedGameFacade::getInstance().keep(NAME, m);
    m->setUp();
    return m;
}

// The position in this vector is the button's position in the tab bar, which differs from the
// type's value: TAB_PLAYED is 4 but stands at position 2. The labels set in viewInited have to
// keep the same order.
const std::vector<int32_t>& TrickMyListMedaitor::tabTypes() {
    static const std::vector<int32_t> types = {TAB_SAVED, TAB_PUBLISHED, TAB_PLAYED};
    return types;
}

// The braces fill Switches by position, so reordering its members would silently change what the
// tabs show. A type that is neither saved nor published gets the switches of the played tab.
UdTrickRows::Switches TrickMyListMedaitor::switchesOf(int32_t tabType) {
    UdTrickRows::Switches s;
    if (tabType == TAB_SAVED) {
        s = {false, false, false, false, true};
    } else if (tabType == TAB_PUBLISHED) {
        s = {true, false, true, false, true};
    } else {
        s = {true, true, true, true, false};
    }
    return s;
}

TrickMyListMedaitor::TrickMyListMedaitor(TrickDialogServicesPtr services)
    : AbstractDialogMediator(NAME, "UdTrickMyList", S::dialogTitleMyTrick()),
      _view(std::make_shared<UdTrickMyList>()),
      _svc(services ? std::move(services) : TrickDialogServices::game()) {
    _dialogSpr = _view;
    _addNotes = {F::TRICK_SHOW_START_CREATE_DIALOG,
                 F::LOGIN_SUCCESS,
                 F::LOGIN_FAIL,
                 F::LOGIN_CANCEL,
                 F::TRICK_GET_MY_LIST_SUCCESS,
                 F::TRICK_GET_MY_LIST_FAULT,
                 F::TRICK_GET_PLAYED_TRICK_SUCCESS,
                 F::TRICK_GET_PLAYED_TRICK_FAIL};
    hideBannerAd(true);
}

void TrickMyListMedaitor::viewInited() {
    _view->createBt()->setLabel(S::vfBtCreate());
    _view->tabBar()->setLabels({S::triceMyTabSaved(), S::triceMyTabPublished(), S::triceMyTabPlayed()});
    // The level that creating tricks needs.
    const int32_t minExp = _svc->expMinPublishTrick ? _svc->expMinPublishTrick() : 0;
    // Turns the required experience into a level for display; onCreate compares the experience
    // itself, not this level.
    const int32_t level = _svc->levelByExp ? _svc->levelByExp(minExp) : 1;
    _view->lvlSpr()->lab()->setText(S::levelPrefix() + std::to_string(level));
    // The view's listeners hold the mediator weakly, since the mediator owns the view and a strong
    // capture would keep both alive for good.
    std::weak_ptr<AbstractDialogMediator> self = weak_from_this();
    auto me = [self] { return std::static_pointer_cast<TrickMyListMedaitor>(self.lock()); };
    auto on = [me](platform::DisplayObject* target, const char* event, void (TrickMyListMedaitor::*fn)()) {
        target->addEventListener(event, [me, fn](platform::DisplayEvent&) {
            if (auto s = me()) ((*s).*fn)();
        });
    };
    on(_view->tabBar(), platform::UIControl::CHANGE, &TrickMyListMedaitor::onTabChange);
    on(_view->leftBt(), platform::UIControl::TRIGGERED, &TrickMyListMedaitor::onLeft);
    on(_view->rightBt(), platform::UIControl::TRIGGERED, &TrickMyListMedaitor::onRight);
    on(_view->createBt(), platform::UIControl::TRIGGERED, &TrickMyListMedaitor::onCreate);
    _view->addEventListener(platform::UIControl::TRIGGERED, [me](platform::DisplayEvent& e) {
        auto s = me();
        if (!s) return;
        // Yields null, and so no call, when the event carries something other than a record.
        if (const auto* r = std::any_cast<TrickServerInfoVoPtr>(&e.data())) s->onRow(*r);
    });
}

TrickListProxy* TrickMyListMedaitor::model() const {
    return _svc->model ? _svc->model() : nullptr;
}

void TrickMyListMedaitor::prepareShow() {
    _view->pageInfoTxt()->setText("");
    _view->itemsLg()->setVisible(false);
    _view->emptyLab()->setVisible(false);
    _view->leftBt()->setVisible(false);
    _view->rightBt()->setVisible(false);
    if (_svc->send) _svc->send(F::HIDE_BANNER_AD, {});
    AbstractDialogMediator::prepareShow();
    showWaitMc(true);
    // A CHANGE event raised by this reset would otherwise reach onTabChange and fill the tab
    // before the new lists have arrived.
    _settingTab = true;
    _view->tabBar()->setSelectedIndex(0);
    _settingTab = false;
    _type = TAB_SAVED;
    _currIdx = 0;
    // Makes the next list answer count as the first of this opening, the one that chooses the tab.
    _isLoaded = false;
    if (auto* m = model()) {
        m->clearMyTrickList();
        m->getMyTrickList();
    }
}

// Moves the tab bar and then calls showTab itself, because the muted listener won't. The type has
// to be one of tabTypes(), as its position there becomes the selected index.
void TrickMyListMedaitor::selectTab(int32_t tabType) {
    const auto& types = tabTypes();
    const auto at = std::find(types.begin(), types.end(), tabType);
    _settingTab = true;
    _view->tabBar()->setSelectedIndex(static_cast<int>(at - types.begin()));
    _settingTab = false;
    showTab(tabType);
}

// Points into the model's own storage, not at a copy. Null means there is no model, and an empty
// optional means the list is not there. Any type but saved yields the published list, so callers
// handle the played tab beforehand.
const std::optional<std::vector<TrickServerInfoVoPtr>>* TrickMyListMedaitor::shownList() const {
    auto* m = model();
    if (!m) return nullptr;
    return _type == TAB_SAVED ? &m->listSaved() : &m->listPublished();
}

void TrickMyListMedaitor::fillFromList() {
    _currList.clear();
    const auto* list = shownList();
    if (list && *list) {
        const auto& all = **list;
        // Takes up to five records from _currIdx on: with 12 records and index 10, the last two.
        // An index past the end leaves the page empty.
        for (size_t i = static_cast<size_t>(_currIdx);
             i < all.size() && _currList.size() < static_cast<size_t>(_PER_PAGE); ++i)
            if (all[i]) _currList.push_back(all[i]);
    }
    _view->showItems(_currList);
    setPageInfo();
}

// Every tab change starts again at the first page. Saved and published rows come at once from the
// model, while the played tab hides its rows until the requested page arrives.
void TrickMyListMedaitor::showTab(int32_t tabType) {
    _type = tabType;
    _currIdx = 0;
    _view->setSwitches(switchesOf(tabType));
    if (tabType == TAB_PLAYED) {
        showWaitMc(true);
        _view->itemsLg()->setVisible(false);
        if (auto* m = model()) m->getPlayedTrickList(0, _PER_PAGE);
        return;
    }
    fillFromList();
}

void TrickMyListMedaitor::setPageInfo() {
    int32_t total = 0;
    if (_type == TAB_PLAYED) {
        auto* m = model();
        total = m ? m->getPlayedCount() : 0;
    } else if (const auto* list = shownList(); list && *list) {
        total = static_cast<int32_t>((*list)->size());
    } else if (_svc->logError) {
        _svc->logError("TrickMyListMedaitor: the shown list of my tricks is not there");
    }
    // Rounds up: 12 tricks at 5 a page give 16 / 5 = 3 pages, and index 10 is page 3, where the
    // right arrow is hidden. Without tricks the text is 0/0.
    const int32_t pages = total <= 0 ? 0 : (total + _PER_PAGE - 1) / _PER_PAGE;
    const int32_t current = pages > 0 ? _currIdx / _PER_PAGE + 1 : 0;
    _view->leftBt()->setVisible(_currIdx > 0);
    _view->rightBt()->setVisible(pages > current);
    _view->pageInfoTxt()->setText(std::to_string(current) + "/" + std::to_string(pages));
}

void TrickMyListMedaitor::onTabChange() {
    // Selections made by prepareShow and selectTab are ignored here; both set the tab's state
    // themselves.
    if (_settingTab) return;
    const int i = _view->tabBar()->selectedIndex();
    if (i < 0 || static_cast<size_t>(i) >= tabTypes().size()) return;
    showTab(tabTypes()[static_cast<size_t>(i)]);
}

void TrickMyListMedaitor::onLeft() {
    if (_currIdx <= 0) return;
    _currIdx -= _PER_PAGE;
    fetchPage();
}

void TrickMyListMedaitor::onRight() {
    _currIdx += _PER_PAGE;
    fetchPage();
}

// For saved and published tricks the whole list is requested again and fillFromList cuts out the
// page at _currIdx when it arrives. For played tricks only the one page is requested.
void TrickMyListMedaitor::fetchPage() {
    showWaitMc(true);
    auto* m = model();
    if (!m) return;
    if (_type == TAB_PLAYED)
        m->getPlayedTrickList(_currIdx, _PER_PAGE);
    else
        m->getMyTrickList();
}

// Needs a login and trick room support, and an absent hook counts as no. Experience equal to the
// minimum is enough.
void TrickMyListMedaitor::onCreate() {
    if (!(_svc->isLogin && _svc->isLogin())) return;
    if (!(_svc->isSupportTrickshotRoom && _svc->isSupportTrickshotRoom())) return;
    const int32_t exp = _svc->exp ? _svc->exp() : 0;
    const int32_t minExp = _svc->expMinPublishTrick ? _svc->expMinPublishTrick() : 0;
    if (exp >= minExp) {
        // This mediator listens for the same notification: its handler opens the start dialog and
        // closes this one.
        if (_svc->send) _svc->send(F::TRICK_SHOW_START_CREATE_DIALOG, {});
        if (auto* m = model()) m->clearMyTrickList();
    } else if (_svc->showTopTips) {
        _svc->showTopTips(S::lvlLowTips());
    }
}

void TrickMyListMedaitor::onRow(const TrickServerInfoVoPtr& record) {
    if (!record) return;
    auto* m = model();
    if (_type == TAB_SAVED) {
        // A saved trick opens for editing, so the fields the edit needs are copied from the list
        // record into a config of their own.
        auto config = std::make_shared<TrickConfigVo>();
        config->id = record->id;
        config->trickType = record->trickType;
        config->trickTitle = record->trickTitle;
        config->shotLimit = record->shotLimit;
        config->options = record->options;
        config->state = record->state;
        config->hash = record->hash;
        if (record->state == 100 && m) m->delNewInGameTrick(record->id);
        if (_svc->send) _svc->send(F::START_EDIT_TRICK, config);
        if (m) m->clearMyTrickList();
    } else if (_type == TAB_PUBLISHED && (record->state == 2 || record->state == 102)) {
        // Published records in any other state go on to the play dialog, like those of the played
        // tab.
        if (_svc->showTrickPublishSuccessDialog) _svc->showTrickPublishSuccessDialog(record);
    } else if (_svc->showPlayTrick) {
        _svc->showPlayTrick(record, -1);
    }
}

void TrickMyListMedaitor::showFailTips() {
    if (_svc->showTopTips) _svc->showTopTips(S::fill("tipsOnline", {{"{val}", S::roomTab3()}}));
}

void TrickMyListMedaitor::handleNotification(const platform::mvc::Notification& note) {
    const std::string& n = note.name();
    if (n == F::TRICK_GET_MY_LIST_SUCCESS) {
        showWaitMc(false);
        auto* m = model();
        if (!m) return;
        if (!_isLoaded) {
            _isLoaded = true;
            // An absent list counts the same as an empty one. Saved tricks win over published
            // ones: 0 saved and 3 published open the published tab, 1 saved and 3 published the
            // saved one.
            const bool saved = m->listSaved() && !m->listSaved()->empty();
            const bool published = m->listPublished() && !m->listPublished()->empty();
            if (saved) {
                selectTab(TAB_SAVED);
            } else if (published) {
                selectTab(TAB_PUBLISHED);
            } else {
                selectTab(TAB_SAVED);
                if (!_isShowCreateTips) {
                    // Set before the experience is compared, so the chance is used up even when no
                    // offer appears. prepareShow resets _isLoaded but not this flag.
                    _isShowCreateTips = true;
                    const int32_t exp = _svc->exp ? _svc->exp() : 0;
                    const int32_t minExp = _svc->expMinPublishTrick ? _svc->expMinPublishTrick() : 0;
                    if (exp >= minExp && _svc->showCreateOffer) _svc->showCreateOffer();
                }
            }
        } else if (_type == TAB_SAVED || _type == TAB_PUBLISHED) {
            // Keeps the current tab and index. With the played tab on screen the answer changes no
            // rows, as those come with their own notification.
            fillFromList();
        }
    } else if (n == F::TRICK_GET_PLAYED_TRICK_SUCCESS) {
        const auto* page = note.bodyAs<TrickListVo>();
        // Drops a page that is no longer wanted, such as start 5 arriving when a second press has
        // moved _currIdx to 10; the spinner turns on until the page at 10 comes. The played tab's
        // type also serves as the rank type of its pages.
        if (!page || page->rankType != _type || page->start != _currIdx || page->limit != _PER_PAGE) return;
        showWaitMc(false);
        _currList.clear();
        if (page->datas)
            for (const auto& r : *page->datas)
                if (r) _currList.push_back(r);
        _view->showItems(page->datas);
        setPageInfo();
    } else if (n == F::TRICK_GET_MY_LIST_FAULT || n == F::TRICK_GET_PLAYED_TRICK_FAIL) {
        showWaitMc(false);
        showFailTips();
    } else if (n == F::LOGIN_SUCCESS) {
        // Lists that have already arrived in this opening are kept. Otherwise the login makes the
        // request possible again, or closes the dialog where trick rooms are not supported.
        if (_isLoaded) return;
        if (_svc->isSupportTrickshotRoom && _svc->isSupportTrickshotRoom()) {
            if (auto* m = model()) m->getMyTrickList();
        } else {
            unShow();
        }
    } else if (n == F::LOGIN_FAIL || n == F::LOGIN_CANCEL) {
        showFailTips();
    } else if (n == F::TRICK_SHOW_START_CREATE_DIALOG) {
        if (_svc->showStartEditTrickshotDialog) _svc->showStartEditTrickshotDialog();
        unShow();
    } else {
        AbstractDialogMediator::handleNotification(note);
    }
}

}  // namespace billiard
