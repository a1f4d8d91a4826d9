/*
 * Runs the wait between choosing a room and playing: it shows the player, the bet and a spinner,
 * fills in the opponent when a note brings one, and leads back to the lobby when the wait ends
 * early. setData must come before prepareShow, which reads the room type, bet and local flag from
 * _enterGameVo. From then on handleNotification drives the dialog. _inCloseing links the two
 * halves of an online exit: leaveWaitRoom sets it, and the later disconnect note acts on it.
 */
#include "billiard/view/dialog/StartGameDialogMediator.h"

#include "billiard/VarevedGameFacade.h"
#include "billiard/configs/S.h"
#include "billiard/utils/display/UserInfoHelper.h"
#include "billiard/view/dialog/BackKeyEvent.h"
#include "billiard/view/dialog/TopTipsVo.h"

namespace billiard {

using platform::mvc::Notification;
using F = VarevedGameFacade;

namespace {
// Where activeMediator() keeps the start dialog shown last.
constexpr const char* ACTIVE_KEY = "StartGameDialogMediator.active";
}  // namespace

std::shared_ptr<StartGameDialogMediator> StartGameDialogMediator::mediator() {
    return VarevedGameFacade::getInstance().kept<StartGameDialogMediator>(NAME);
}

std::shared_ptr<StartGameDialogMediator> StartGameDialogMediator::create(MatchDialogServicesPtr services) {
    std::shared_ptr<StartGameDialogMediator> m(
        new StartGameDialogMediator(NAME, VIEW_CLASS, nullptr, std::move(services)));
    VarevedGameFacade::getInstance().keep(NAME, m);
    m->setUp();
    return m;
}

std::shared_ptr<StartGameDialogMediator> StartGameDialogMediator::activeMediator() {
    return VarevedGameFacade::getInstance().kept<StartGameDialogMediator>(ACTIVE_KEY);
}

void StartGameDialogMediator::setActiveMediator(std::shared_ptr<StartGameDialogMediator> m) {
    if (m)
        VarevedGameFacade::getInstance().keep(ACTIVE_KEY, std::move(m));
    else
        VarevedGameFacade::getInstance().forget(ACTIVE_KEY);
}

// A room type matches with exactly six characters and the prefix 1080: "108005" does, while "1080"
// and "1080055" do not.
bool StartGameDialogMediator::isOnlineVsFriendRoom(const std::string& roomType) {
    return roomType.size() == 6 && roomType.compare(0, 4, "1080") == 0;
}

bool StartGameDialogMediator::isLocalVsFriendRoom(const std::string& roomType) {
    return roomType.size() == 6 && roomType.compare(0, 4, "1099") == 0;
}

// A null view or null services are replaced by default objects, so _view and _svc can be
// dereferenced without a check. Single functions inside the services may still be unset, which is
// why callers test them before use.
StartGameDialogMediator::StartGameDialogMediator(std::string name, std::string viewClassName,
                                                 std::shared_ptr<UdStartGame> view,
                                                 MatchDialogServicesPtr services,
                                                 std::vector<std::string> addNotes)
    : AbstractDialogMediator(std::move(name), viewClassName.empty() ? VIEW_CLASS : std::move(viewClassName),
                             S::dialogStartGameTitle()),
      _view(view ? std::move(view) : std::make_shared<UdStartGame>()),
      _svc(services ? std::move(services) : std::make_shared<MatchDialogServices>()) {
    _dialogSpr = _view;
    _addNotes = std::move(addNotes);
    // The shared interests are appended to those passed in, so a variant lists just its extra
    // notes.
    for (const char* n : {F::SOCKET_DISCONNECT, F::UPDATE_OPPONENT_INFO, F::LOGIN_SUCCESS, F::LOGIN_FAIL,
                          F::LOGIN_CANCEL, F::SHOW_SYNC_INFO_AT_START_GAME_DIALOG, F::APP_DEACTIVATE})
        _addNotes.push_back(n);
    _canUnshow = false;
}

void StartGameDialogMediator::prepareShow() {
    if (svc().clearReconnCount) svc().clearReconnCount();
    StartGameComp* players = _view->startGameComp();
    if (players->oppo()) players->oppo()->setVisible(false);
    // Clears the flag left by an earlier exit; otherwise a disconnect during this new wait would
    // be taken for the player's own leaving and return to the lobby.
    _inCloseing = false;
    setExitBtVisible(true);
    _view->betCoinVal()->setVisible(true);
    _view->syncLab()->setVisible(false);

    for (UserInfoDialog* p : {players->self(), players->oppo()})
        if (p) p->reset();
    if (auto* own = players->self()) {
        if (auto record = svc().selfRecord()) UserInfoHelper::showUserinfoWithPhoto(record, *own);
    }
    _view->betCoinVal()->setVal(_enterGameVo.betCoin);
    if (_enterGameVo.isLocalGame) setExitBtVisible(false);
    showWaitMc(true);
    // This must follow showUserinfoWithPhoto: two players share one device here, so the fixed
    // "player 1" text has to replace the name from the record.
    if (isLocalVsFriend()) {
        if (auto* own = players->self()) {
            if (auto* name = own->usernameLab()) name->setText(S::vsFriendPlayer1());
            own->hideUserLvl();
        }
    }
    AbstractDialogMediator::prepareShow();
    platform::UIControl::validateTree(*_view);
}

void StartGameDialogMediator::show() {
    AbstractDialogMediator::show();
    setActiveMediator(std::static_pointer_cast<StartGameDialogMediator>(shared_from_this()));
}

// A null record changes nothing, so an opponent hidden by prepareShow stays hidden until real data
// arrives. In a local friend room the record's name is replaced by the fixed "player 2" text and
// the level is hidden.
void StartGameDialogMediator::fillOpponent(const UserInfoVoPtr& record) {
    UserInfoDialog* oppo = _view->startGameComp()->oppo();
    if (!oppo || !record) return;
    UserInfoHelper::showUserinfoWithPhoto(record, *oppo);
    oppo->setVisible(true);
    if (isLocalVsFriend()) {
        if (auto* name = oppo->usernameLab()) name->setText(S::vsFriendPlayer2());
        oppo->hideUserLvl();
    }
}

// Swaps the bet for the status line and takes the exit away. The name itself is not shown: a
// non-empty one selects the unfinished-match text, while null or empty selects the plain sync
// text. prepareShow restores the normal layout.
void StartGameDialogMediator::showSyncInfo(const std::string* fullname) {
    setExitBtVisible(false);
    _view->betCoinVal()->setVisible(false);
    const bool named = fullname && !fullname->empty();
    _view->syncLab()->setText(named ? S::sysWaitEnterUnfinishOnlineGame() : S::sysWaitSync());
    _view->syncLab()->setVisible(true);
}

void StartGameDialogMediator::sendTopTips(const std::string& text) {
    send(F::SHOW_TOP_TIPS, TopTipsVo(text));
}

void StartGameDialogMediator::returnToLobby() {
    send(F::CLOSE_ALL_DIALOG_AND_RETURN_LOBBY);
}

void StartGameDialogMediator::leaveWaitRoom() {
    if (svc().connected()) {
        // The flag is set before the request goes out, so a disconnect arriving at any point
        // afterwards is recognised as this exit. The return to the lobby is left to that note,
        // whereas the unconnected branch has none to wait for and returns at once.
        _inCloseing = true;
        if (svc().sendExitWaitRoom) svc().sendExitWaitRoom();
    } else {
        if (svc().socketDisconnect) svc().socketDisconnect();
        returnToLobby();
    }
}

void StartGameDialogMediator::exit() {
    if (!isOnlineRequest()) return;
    leaveWaitRoom();
}

void StartGameDialogMediator::unShowOnExitBtClick(const std::string& buttonName) {
    if (buttonName == F::KEY_DOWN_ANDROID_BACK) return;  // swallowed
    exit();
}

void StartGameDialogMediator::handleNotification(const Notification& note) {
    const std::string& n = note.name();
    // These notes reach the base class even while the dialog is hidden; the ones handled below are
    // dropped unless it is shown.
    if (n == F::KEY_DOWN_ANDROID_BACK || n == F::SHOW_BANNER_AD || n == F::SHOW_DIALOG_WAIT_MC ||
        n == F::HIDE_DIALOG_WAIT_MC) {
        AbstractDialogMediator::handleNotification(note);
        return;
    }
    if (!isShow()) return;
    if (n == F::UPDATE_OPPONENT_INFO) {
        if (auto* r = note.bodyAs<UserInfoVoPtr>()) fillOpponent(*r);
    } else if (n == F::LOGIN_SUCCESS) {
        if (isOnlineRequest()) send(F::ENTER_ONLINE_ROOM, _enterGameVo.roomTypeStr());
    } else if (n == F::LOGIN_FAIL || n == F::LOGIN_CANCEL) {
        if (!isOnlineRequest()) return;
        sendTopTips(S::fillText("tipsOnline", S::tipsOnline(), {{"{val}", S::roomTab2()}}));
        returnToLobby();
    } else if (n == F::SHOW_SYNC_INFO_AT_START_GAME_DIALOG) {
        showSyncInfo(note.bodyAs<std::string>());
    } else if (n == F::SOCKET_DISCONNECT) {
        if (!isOnlineRequest()) return;
        // After the player's own exit a disconnect simply returns to the lobby. Without that flag,
        // the creator-left close code does so too, with a tip sent first.
        if (_inCloseing) {
            returnToLobby();
        } else if (svc().socketDisconnectCode && svc().socketDisconnectCode() == CLOSE_CODE_CREATOR_LEFT) {
            sendTopTips(S::vfCreaterQuit());
            returnToLobby();
        }
        // any other loss is the connection's own recovery
    } else if (n == F::APP_DEACTIVATE) {
        // Going to the background gives up an online wait, but a friend room such as "108005" is
        // kept.
        if (!_enterGameVo.isLocalGame && !isOnlineVsFriendRoom(_enterGameVo.roomTypeStr())) exit();
    }
}

}  // namespace billiard
