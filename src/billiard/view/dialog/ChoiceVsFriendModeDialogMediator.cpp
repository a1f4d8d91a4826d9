/*
 * Creates an online room for a match between friends or joins one by its entry code. onJoin and
 * onCreate put up a wait cover, then send the request or, if the lobby may not be called yet,
 * start a log-in; _waitJoin and _waitCreate tell the later LOGIN_SUCCESS which request to send.
 * The outcome comes back as notes, handled only while the dialog is shown. A request set before
 * opening is carried out by show without the player pressing anything.
 */
#include "billiard/view/dialog/ChoiceVsFriendModeDialogMediator.h"

#include "billiard/VarevedGameFacade.h"
#include "billiard/configs/S.h"
#include "billiard/view/dialog/TopTipsVo.h"

namespace billiard {

using platform::mvc::Notification;
using F = VarevedGameFacade;

std::shared_ptr<ChoiceVsFriendModeDialogMediator> ChoiceVsFriendModeDialogMediator::mediator() {
    return VarevedGameFacade::getInstance().kept<ChoiceVsFriendModeDialogMediator>(NAME);
}

std::shared_ptr<ChoiceVsFriendModeDialogMediator> ChoiceVsFriendModeDialogMediator::create(
    MatchDialogServicesPtr services) {
    std::shared_ptr<ChoiceVsFriendModeDialogMediator> m(
        new ChoiceVsFriendModeDialogMediator(std::move(services)));
    VarevedGameFacade::getInstance().keep(NAME, m);
    m->setUp();
    return m;
}

// Both length and content count: "012345" passes, "12345" and "12a456" do not. Leading zeros are
// part of the code, so it has to stay text.
bool ChoiceVsFriendModeDialogMediator::isEntryCode(const std::string& code) {
    return code.size() == CODE_LENGTH && code.find_first_not_of("0123456789") == std::string::npos;
}

ChoiceVsFriendModeDialogMediator::ChoiceVsFriendModeDialogMediator(MatchDialogServicesPtr services)
    : AbstractDialogMediator(NAME, VIEW_CLASS, S::vfCDTitle()),
      _view(std::make_shared<UdChoiceVsFriend>()),
      _svc(services ? std::move(services) : std::make_shared<MatchDialogServices>()) {
    _dialogSpr = _view;
    _addNotes = {F::SUCCESS_OF_ENTER_ONLINE_ROOM,
                 F::FAIL_OF_CREATE_VS_FRIEND_ONLINE_ROOM,
                 F::FAIL_OF_JOIN_VS_FRIEND_ONLINE_ROOM,
                 F::SOCKET_DISCONNECT,
                 F::APP_DEACTIVATE,
                 F::LOGIN_FAIL,
                 F::LOGIN_CANCEL,
                 F::LOGIN_SUCCESS};
}

void ChoiceVsFriendModeDialogMediator::viewInited() {
    platform::TextInput* input = _view->entryCodeTxt();
    // Typed and pasted text alike: digits only, six at most.
    input->setRestrict("0-9");
    input->maxChars = CODE_LENGTH;
    _view->joinTxt()->setText(S::vfJoinTxt());
    _view->joinTipsTxt()->setText(S::vfJoinTipsTxt());
    _view->createTxt()->setText(S::vfCreateTxt());
    _view->joinBt()->setLabel(S::vfBtJoin());
    _view->createBt()->setLabel(S::vfBtCreate());
    _view->fitTexts();
    std::weak_ptr<AbstractDialogMediator> self = weak_from_this();
    auto mine = [self] { return std::static_pointer_cast<ChoiceVsFriendModeDialogMediator>(self.lock()); };
    _view->joinBt()->addEventListener(platform::UIControl::TRIGGERED, [mine](platform::DisplayEvent&) {
        if (auto s = mine()) s->onJoin();
    });
    input->addEventListener(platform::UIControl::ENTER, [mine](platform::DisplayEvent&) {
        if (auto s = mine()) s->onJoin();
    });
    _view->createBt()->addEventListener(platform::UIControl::TRIGGERED, [mine](platform::DisplayEvent&) {
        if (auto s = mine()) s->onCreate();
    });
}

// Clears what an earlier opening left: covers, typed code, marks and the last room answer.
// _request is left alone, because show reads it afterwards.
void ChoiceVsFriendModeDialogMediator::prepareShow() {
    AbstractDialogMediator::prepareShow();
    _view->diableJoinWait()->setVisible(false);
    _view->diableCreateWait()->setVisible(false);
    _view->entryCodeTxt()->setText("");
    if (svc().clearReconnCount) svc().clearReconnCount();
    _inCloseing = false;
    _roomAnswer.reset();
    _waitCreate = _waitJoin = false;
    platform::UIControl::validateTree(*_view);
}

void ChoiceVsFriendModeDialogMediator::show() {
    AbstractDialogMediator::show();
    // The opening request acts once the dialog is shown, so a failure answered at once reaches it.
    if (!_request) return;
    if (_request->entryCode.empty()) {
        onCreate();
    } else if (isEntryCode(_request->entryCode)) {
        onJoin();
    } else {
        svc().error("ChoiceVsFriendModeDialogMediator: the requested entry code \"" + _request->entryCode +
                    "\" is not six digits; waiting for the player");
    }
}

// The PC edition may call without a log-in, the others only once logged in. An absent edition
// service counts as not PC, an absent isLogin as not logged in.
bool ChoiceVsFriendModeDialogMediator::mayCallLobby() const {
    const bool pc = svc().edition && svc().edition() == MatchDialogServices::Edition::Pc;
    return pc || (svc().isLogin && svc().isLogin());
}

void ChoiceVsFriendModeDialogMediator::sendJoin() {
    VsFriendStartVo join;
    join.entryCode = _view->entryCodeTxt()->text();
    send(F::JOIN_VS_FRIEND_ROOM, join);
}

void ChoiceVsFriendModeDialogMediator::sendCreate() {
    send(F::CREATE_VS_FRIEND_ROOM, VsFriendStartVo{});  // free, whatever the opening request paid
}

// Serves the join button, the enter key and the opening request alike. A usable code from the
// request is written into the field first, so sendJoin has one place to read from.
void ChoiceVsFriendModeDialogMediator::onJoin() {
    if (_request && isEntryCode(_request->entryCode)) _view->entryCodeTxt()->setText(_request->entryCode);
    // A code short of six digits sends nothing and marks nothing: a later log-in must not join it.
    if (!isEntryCode(_view->entryCodeTxt()->text())) return;
    // Mark and cover are set before anything is sent, so a log-in result or failure that is
    // answered at once finds them in place.
    _waitJoin = true;
    _view->diableJoinWait()->setVisible(true);
    if (mayCallLobby()) {
        sendJoin();
    } else {
        send(F::MOBILE_LOGIN);
    }
}

void ChoiceVsFriendModeDialogMediator::onCreate() {
    // This cover is more than decoration: exitDialog reads its visibility to learn that a room is
    // being created.
    _view->diableCreateWait()->setVisible(true);
    _waitCreate = true;
    if (mayCallLobby()) {
        sendCreate();
    } else {
        send(F::MOBILE_LOGIN);
    }
}

void ChoiceVsFriendModeDialogMediator::unShowOnExitBtClick(const std::string&) {
    exitDialog();
}

// Leaving depends on whether a room is being created. If so and the connection is up, the exit is
// sent and the dialog stays until SOCKET_DISCONNECT arrives, which then leads to the lobby.
// Without a connection there is no such note to wait for, so the return to the lobby is sent at
// once. In other cases the dialog just closes.
void ChoiceVsFriendModeDialogMediator::exitDialog() {
    if (_view->diableCreateWait()->visible()) {
        if (svc().connected()) {
            // Set before the exit is sent, so that a disconnect following at once is recognised as
            // the wanted one.
            _inCloseing = true;
            if (svc().sendExitWaitRoom) svc().sendExitWaitRoom();
        } else {
            if (svc().socketDisconnect) svc().socketDisconnect();
            send(F::CLOSE_ALL_DIALOG_AND_RETURN_LOBBY);
        }
        return;
    }
    unShow();  // a join in progress goes on; its answer still starts the game
}

// An empty body is ignored silently; one that cannot be read is logged and leaves the dialog open.
// A good answer is kept in _roomAnswer, this dialog closes, and then the start dialog opens with
// the entry code and request id.
void ChoiceVsFriendModeDialogMediator::onRoomOpened(const std::any& body) {
    if (!body.has_value()) return;
    std::optional<MatchDialogServices::RoomAnswer> answer;
    if (svc().readRoomAnswer) answer = svc().readRoomAnswer(body);
    if (!answer) {
        svc().error("ChoiceVsFriendModeDialogMediator: SUCCESS_OF_ENTER_ONLINE_ROOM carries no room answer");
        return;
    }
    _roomAnswer = answer;
    unShow();
    if (svc().showVsFriendStartGameDialog)
        svc().showVsFriendStartGameDialog(answer->entryCode, answer->vfRequestId);
}

void ChoiceVsFriendModeDialogMediator::handleNotification(const Notification& note) {
    const std::string& n = note.name();
    // These four reach the base class even while the dialog is hidden; the notes further down are
    // dropped then.
    if (n == F::KEY_DOWN_ANDROID_BACK || n == F::SHOW_BANNER_AD || n == F::SHOW_DIALOG_WAIT_MC ||
        n == F::HIDE_DIALOG_WAIT_MC) {
        AbstractDialogMediator::handleNotification(note);
        return;
    }
    // The mediator stays registered after closing, so without this test a log-in started elsewhere
    // could create or join a room.
    if (!isShow()) return;
    if (n == F::LOGIN_SUCCESS) {
        if (_waitCreate) {
            // The mark is cleared before sending, so a second LOGIN_SUCCESS does not repeat the
            // request. Creating goes first if both are marked.
            _waitCreate = false;
            sendCreate();
        } else if (_waitJoin) {
            _waitJoin = false;
            // Tested again, because the code in the field may have changed while the log-in was
            // running.
            if (isEntryCode(_view->entryCodeTxt()->text())) sendJoin();
        }
    } else if (n == F::LOGIN_FAIL || n == F::LOGIN_CANCEL) {
        if (_waitCreate) {
            _waitCreate = false;
            // A failed log-in is turned into a failed creation. This mediator listens for that
            // note itself, and the branch below then removes the cover and shows the tip; joining
            // works the same way.
            send(F::FAIL_OF_CREATE_VS_FRIEND_ONLINE_ROOM);
        } else if (_waitJoin) {
            _waitJoin = false;
            send(F::FAIL_OF_JOIN_VS_FRIEND_ONLINE_ROOM);
        }
    } else if (n == F::FAIL_OF_CREATE_VS_FRIEND_ONLINE_ROOM) {
        _view->diableCreateWait()->setVisible(false);
        send(F::SHOW_TOP_TIPS, TopTipsVo(S::vfCreateFailTips()));
    } else if (n == F::FAIL_OF_JOIN_VS_FRIEND_ONLINE_ROOM) {
        _view->diableJoinWait()->setVisible(false);
        send(F::SHOW_TOP_TIPS, TopTipsVo(S::vfJoinFailTips()));
    } else if (n == F::SUCCESS_OF_ENTER_ONLINE_ROOM) {
        onRoomOpened(note.body());
    } else if (n == F::SOCKET_DISCONNECT) {
        // Reacts only to the disconnect that exitDialog is waiting for.
        if (_inCloseing) send(F::CLOSE_ALL_DIALOG_AND_RETURN_LOBBY);
    } else if (n == F::APP_DEACTIVATE) {
        // Sending the application to the background counts as pressing exit, so a room still being
        // created is given up.
        exitDialog();
    }
}

}  // namespace billiard
