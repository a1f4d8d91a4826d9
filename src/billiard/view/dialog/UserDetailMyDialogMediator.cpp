/*
 * Runs the player's own detail dialog on top of the other-player mediator. Each show fills the
 * panel from the local record, picks the account buttons, starts the heart countdown and then
 * fetches the statistics, which come back through onDetail(). The merge button appears later, when
 * a CAN_MERGE_USER note arrives. Service callbacks are tested before each call, so an unset one
 * skips its step.
 */
#include "billiard/view/dialog/UserDetailMyDialogMediator.h"

#include <algorithm>

#include "billiard/VarevedGameFacade.h"
#include "billiard/configs/S.h"
#include "billiard/utils/display/UserInfoHelper.h"
#include "billiard/view/dialog/DialogUtils.h"
#include "common/utils/StringUtils.h"

namespace billiard {

using F = VarevedGameFacade;

std::shared_ptr<UserDetailMyDialogMediator> UserDetailMyDialogMediator::mediator() {
    return VarevedGameFacade::getInstance().kept<UserDetailMyDialogMediator>(NAME);
}

std::shared_ptr<UserDetailMyDialogMediator> UserDetailMyDialogMediator::create(
    UserDetailServicesPtr services) {
    std::shared_ptr<UserDetailMyDialogMediator> m(
        new UserDetailMyDialogMediator(std::make_shared<UdUserDetailMy>(), std::move(services)));
    VarevedGameFacade::getInstance().keep(NAME, m);
    // Set up after the shared_ptr owns the object: weak_from_this(), used in viewInited(), would
    // be empty during construction.
    m->setUp();
    return m;
}

UserDetailMyDialogMediator::UserDetailMyDialogMediator(std::shared_ptr<UdUserDetailMy> view,
                                                       UserDetailServicesPtr services)
    : UserDetailOtherDialogMediator(NAME, S::dialogTitleMyInfo(), view, std::move(services)),
      _myView(std::move(view)) {
    // Lets the answer to checkMerge() reach handleNotification().
    _addNotes.push_back(F::CAN_MERGE_USER);
}

void UserDetailMyDialogMediator::viewInited() {
    UserDetailOtherDialogMediator::viewInited();
    _myView->loginBt()->setLabel(S::btLogin());
    _myView->logoutBt()->setLabel(S::btLogout());
    _myView->mergeBt()->setLabel(S::btMerge());
    // Must exist before the first show, as startHeartCountDown() uses it without a null test.
    _heartCountDown = std::make_unique<TimeCountDown>(_myView->selfInfo()->heartTimeTxt(), 0, "00:00",
                                                      common::StringUtils::MINUTES);
    // The mediator owns the view and the view's buttons own these listeners, so a strong pointer
    // here would form a cycle. Once the mediator is gone, lock() gives null and a press does
    // nothing.
    std::weak_ptr<AbstractDialogMediator> self = weak_from_this();
    auto on = [self](platform::Button* b, void (UserDetailMyDialogMediator::*action)()) {
        b->addEventListener(platform::UIControl::TRIGGERED, [self, action](platform::DisplayEvent&) {
            if (auto s = std::static_pointer_cast<UserDetailMyDialogMediator>(self.lock())) ((*s).*action)();
        });
    };
    on(_myView->loginBt(), &UserDetailMyDialogMediator::onLoginBt);
    on(_myView->logoutBt(), &UserDetailMyDialogMediator::onLogoutBt);
    on(_myView->mergeBt(), &UserDetailMyDialogMediator::onMergeBt);
}

void UserDetailMyDialogMediator::prepareShow() {
    AbstractDialogMediator::prepareShow();
    // Drops the details of the previous show.
    _detailVo.reset();
    if (_svc->self) {
        // Without a fresh own record the earlier _userInfoVo stays in use.
        if (auto own = _svc->self()) _userInfoVo = own;
    }
    UserInfoSelfDialog* panel = _myView->selfInfo();
    if (_userInfoVo) {
        UserInfoHelper::showUserinfoWithPhoto(_userInfoVo, *panel);
        // This dialog shows the player's own record: its experience bar always shows.
        UserInfoHelper::showExpProgress(_userInfoVo->exp, panel->expBar(), panel->expValLab(), true);
        const auto& aims = _userInfoVo->aimTools;
        UserValComp* boxes[3] = {panel->tGAimVal(), panel->tSAimVal(), panel->tBAimVal()};
        // Missing entries show 0: aimTools of {4, 2} fills the boxes with 4, 2 and 0.
        for (size_t i = 0; i < 3; ++i) boxes[i]->setVal(i < aims.size() ? aims[i] : 0);
    }
    // The view is reused between shows, so all three are hidden before the account type decides. A
    // guest gets the log-in button if login is supported; any other account gets log-out.
    for (auto* b : {_myView->loginBt(), _myView->logoutBt(), _myView->mergeBt()}) b->setVisible(false);
    if (_showLoginBts && _userInfoVo) {
        if (UserInfoHelper::accountTypeName(_userInfoVo->userId) == S::userTypeGuest()) {
            if (_svc->supportLogin && _svc->supportLogin()) _myView->loginBt()->setVisible(true);
        } else {
            _myView->logoutBt()->setVisible(true);
            // Comes after the hiding above, so that an answer arriving at once is not undone.
            if (_svc->checkMerge) _svc->checkMerge();
        }
    }
    startHeartCountDown();
    clearDetails();
    // Last, so that clearDetails() cannot wipe a result that comes back immediately.
    fetch();
}

void UserDetailMyDialogMediator::startHeartCountDown() {
    // Stopped before anything else, or a countdown from an earlier show could write over the
    // maximum text.
    _heartCountDown->stop();
    platform::Label* label = _myView->selfInfo()->heartTimeTxt();
    if (_svc->isMaxHeart && _svc->isMaxHeart()) {
        label->setText(S::max());
        return;
    }
    const int64_t leftMs = _svc->heartRecoverLeftMs ? _svc->heartRecoverLeftMs() : -1;
    if (leftMs < 0) return;  // nothing known: the label keeps its text
    // Whole seconds, rounded down and capped at a day: 90500 ms gives 90, and 200000000 ms gives
    // 86400 instead of 200000. The cap also keeps the value within int.
    _heartCountDown->setLeftTime(static_cast<int>(std::min<int64_t>(leftMs / 1000, 24 * 3600)));
    _heartCountDown->start();
}

// A null result is left to the base class. Otherwise only the statistics change, and the spinner
// is hidden after they are shown.
void UserDetailMyDialogMediator::onDetail(const std::shared_ptr<UserDetailVo>& vo) {
    if (!vo) {
        UserDetailOtherDialogMediator::onDetail(vo);
        return;
    }
    // The own panel was filled on show and stays as it is.
    _detailVo = vo;
    // Set along with _detailVo before the tab is selected, so whatever the selection triggers
    // already finds the new values.
    _period = PERIOD_WEEK;
    if (_view->rankInfo()->tabBar()->numTabs() > 1) _view->rankInfo()->tabBar()->setSelectedIndex(2);
    showDetails();
    showWaitMc(false);
}

void UserDetailMyDialogMediator::onLoginBt() {
    DialogUtils::showChoiceLoginDialog(std::any(), LOGIN_OPEN_POSITION, false);
    unShowNow();
}

// Nobody is logged out here: the confirm dialog carries the MOBILE_LOGOUT note. The account type
// replaces {val} in the question, and an empty id stands in when there is no record.
void UserDetailMyDialogMediator::onLogoutBt() {
    const std::string type = UserInfoHelper::accountTypeName(_userInfoVo ? _userInfoVo->userId : "");
    DialogUtils::showSystemInfo(common::StringUtils::replaceAll(S::sysInfoLoginOut(), "{val}", type), true,
                                true, std::nullopt, false, S::btNo(), S::btYes(),
                                NoteVo(F::MOBILE_LOGOUT, {}), true);
}

void UserDetailMyDialogMediator::onMergeBt() {
    if (_svc->showMergeDialog) _svc->showMergeDialog();
}

void UserDetailMyDialogMediator::handleNotification(const platform::mvc::Notification& note) {
    if (note.name() == F::CAN_MERGE_USER) {
        // A note that arrives while the login buttons are off is used up without effect and does
        // not reach the base class.
        if (_showLoginBts) _myView->mergeBt()->setVisible(true);
        return;
    }
    UserDetailOtherDialogMediator::handleNotification(note);
}

}  // namespace billiard
