/*
 * Offers the ways to log in and passes the player's choice on as a note. setData has to come
 * before the showing, because prepareShow reads from it whether the check box appears; choose then
 * stores the box, closes the dialog and sends the note for the picked button together with the
 * room. unShowNow sends CHOICE_LOGIN_CANCEL in every case, so after a choice the cancel note goes
 * out first and the log-in note follows.
 */
#include "billiard/view/dialog/ChoiceLoginDialogMedaitor.h"

#include "billiard/VarevedGameFacade.h"
#include "billiard/configs/CC.h"
#include "billiard/configs/S.h"
#include "billiard/model/ConfigProxy.h"
#include "billiard/model/SOProxy.h"
#include "billiard/utils/DebugMediator.h"

namespace billiard {

using F = VarevedGameFacade;

// The stores are looked up when a choice is saved. If one is missing, the loss is logged and the
// log-in itself goes on.
std::shared_ptr<ChoiceLoginDialogMedaitor::Services> ChoiceLoginDialogMedaitor::Services::game() {
    auto s = std::make_shared<Services>();
    s->saveLoginTipsOnStart = [] {
        if (auto* so = SOProxy::proxy()) {
            so->setConfigToSO(SOProxy::LOGIN_TIPS_ON_START, true);
        } else {
            DebugMediator::error("ChoiceLoginDialogMedaitor: no common store, the choice is not kept");
        }
    };
    s->saveChioceLoginType = [](bool v) {
        if (auto* config = ConfigProxy::proxy()) {
            config->saveChioceLoginType(v);
        } else {
            DebugMediator::error("ChoiceLoginDialogMedaitor: no configuration, the choice is not kept");
        }
    };
    s->isPc = [] { return CC::IS_PC_VER(); };
    return s;
}

std::shared_ptr<ChoiceLoginDialogMedaitor> ChoiceLoginDialogMedaitor::mediator() {
    return VarevedGameFacade::getInstance().kept<ChoiceLoginDialogMedaitor>(NAME);
}

std::shared_ptr<ChoiceLoginDialogMedaitor> ChoiceLoginDialogMedaitor::create(
    std::shared_ptr<Services> services) {
    std::shared_ptr<ChoiceLoginDialogMedaitor> m(new ChoiceLoginDialogMedaitor(std::move(services)));
    VarevedGameFacade::getInstance().keep(NAME, m);
    m->setUp();
    return m;
}

ChoiceLoginDialogMedaitor::ChoiceLoginDialogMedaitor(std::shared_ptr<Services> services)
    : AbstractDialogMediator(NAME, "UdChoiceLogin", S::dialogCLoginTitle()),
      _view(std::make_shared<UdChoiceLogin>()),
      _svc(services ? std::move(services) : Services::game()) {
    _dialogSpr = _view;
}

void ChoiceLoginDialogMedaitor::viewInited() {
    _view->socialTxt()->setText(S::dialogLoginUFD());
    _view->guestTxt()->setText(S::dialogLoginUGD());
    _view->facebookBt()->setLabel(S::userTypeFacebook());
    _view->weiboBt()->setLabel(S::userTypeWeibo());
    _view->qqBt()->setLabel(S::userTypeQQ());
    _view->guestBt()->setLabel(S::dialogLoginUGT());
    _view->check()->setLabel(S::chkDAMA());
    if (_svc->isPc && _svc->isPc()) {
        // The PC edition offers no Weibo log-in.
        _view->buttonItem(1)->removeFromParent();
        _view->relayoutButtons();
    }
    std::weak_ptr<AbstractDialogMediator> self = weak_from_this();
    auto on = [self](platform::Button* b, Choice c) {
        b->addEventListener(platform::UIControl::TRIGGERED, [self, c](platform::DisplayEvent&) {
            if (auto s = std::static_pointer_cast<ChoiceLoginDialogMedaitor>(self.lock())) s->choose(c);
        });
    };
    on(_view->facebookBt(), Choice::Facebook);
    on(_view->weiboBt(), Choice::Weibo);
    on(_view->qqBt(), Choice::QQ);
    on(_view->guestBt(), Choice::Guest);
}

// Only stores the values; the view changes at the next prepareShow. The room may be null, which
// means there is nothing to enter after the choice.
void ChoiceLoginDialogMedaitor::setData(RoomVoPtr room, int openPosition, bool showCheck) {
    _room = std::move(room);
    _openPos = openPosition;
    _showChk = showCheck;
}

void ChoiceLoginDialogMedaitor::prepareShow() {
    AbstractDialogMediator::prepareShow();
    // The view is reused between openings, so a tick left from an earlier one has to be cleared.
    _view->check()->setSelected(false);
    _view->check()->setVisible(_showChk);
    // Wrapped texts take their final width before the pop-up is centred on them.
    platform::UIControl::validateTree(*_view);
}

void ChoiceLoginDialogMedaitor::unShowNow() {
    // The lobby stops waiting for the choice before the dialog leaves.
    send(F::CHOICE_LOGIN_CANCEL);
    AbstractDialogMediator::unShowNow();
}

// Does nothing unless the dialog is shown, so a press that arrives after closing neither stores
// the box nor sends a note.
void ChoiceLoginDialogMedaitor::choose(Choice choice) {
    if (!isShow()) return;
    if (_showChk) {
        const bool ticked = _view->check()->isSelected();
        // At OPEN_POS_OPEN only a tick is stored and an empty box writes nothing. At OPEN_POS_ROOM
        // the box is stored either way, so an empty one writes false. OPEN_POS_PROFILE stores
        // nothing.
        if (_openPos == OPEN_POS_OPEN && ticked && _svc->saveLoginTipsOnStart) _svc->saveLoginTipsOnStart();
        if (_openPos == OPEN_POS_ROOM && _svc->saveChioceLoginType) _svc->saveChioceLoginType(ticked);
    }
    // Copied before closing, since a receiver of the cancel note could call setData and replace
    // _room.
    const RoomVoPtr room = _room;
    unShowNow();
    switch (choice) {
        case Choice::Guest:
            // A guest without a room has nothing to enter, so closing is enough. The log-in notes
            // below go out with a null room too.
            if (room) send(F::ENTER_GAME_BY_TYPE, room);
            break;
        case Choice::Facebook:
            send(F::M_FACEBOOK_LOGIN, room);
            break;
        case Choice::Weibo:
            send(F::START_WEIBO_LOGIN, room);
            break;
        case Choice::QQ:
            send(F::START_QQ_LOGIN, room);
            break;
    }
}

}  // namespace billiard
