/*
 * Adds the two-seat match to the shared scene: it fills the seats, moves the countdown, foul marks
 * and potted balls between them, and saves or rejoins the match as the app leaves and returns. A
 * notification passes through the base handler first and is then matched here against the same
 * shared names. Seat 1 stands for player 0 and seat 2 for player 1, and shooterSeat() and
 * otherSeat() map the current player to a panel. Its own Services entries come first, with
 * MatchServices, the proxies or DialogUtils behind many of them.
 */
#include "billiard/view/game/NormalGameMainMediator.h"

#include "billiard/GameTable.h"
#include "billiard/VarevedGameFacade.h"
#include "billiard/configs/S.h"
#include "billiard/game/TableMediator.h"
#include "billiard/model/ConfigProxy.h"
#include "billiard/model/CueDatasProxy.h"
#include "billiard/model/data/server/NextRoundVo.h"
#include "billiard/model/game/AbstractGameDataProxy.h"
#include "billiard/model/game/MatchServices.h"
#include "billiard/model/game/NormalGameDataProxy.h"
#include "billiard/view/dialog/DialogUtils.h"
#include "uitls/BallUtils.h"

namespace billiard {

using F = VarevedGameFacade;
using platform::mvc::Notification;

namespace {

// Accepts the types listed and nothing else; other bodies give nullopt and are ignored by the
// callers. A double loses its fraction, so 2.9 becomes 2.
std::optional<long long> integerOf(const std::any& body) {
    if (const auto* v = std::any_cast<int>(&body)) return *v;
    if (const auto* v = std::any_cast<unsigned>(&body)) return *v;
    if (const auto* v = std::any_cast<long>(&body)) return *v;
    if (const auto* v = std::any_cast<long long>(&body)) return *v;
    if (const auto* v = std::any_cast<double>(&body)) return static_cast<long long>(*v);
    return std::nullopt;
}

}  // namespace

// Empty services make the lookups fall back to the game's own objects.
NormalGameMainMediator::NormalGameMainMediator()
    : NormalGameMainMediator(UiNormalGame::Env{}, AbstractGameMainMediator::Services{}, Services{}) {}

// The view is created here and the base keeps a non-null view as it is, so casting _abstractUiGame
// back to UiNormalGame is valid. The empty name list adds no interests, as the shared names cover
// what this class handles.
NormalGameMainMediator::NormalGameMainMediator(UiNormalGame::Env viewEnv,
                                               AbstractGameMainMediator::Services base, Services own)
    : AbstractGameMainMediator(NAME, std::make_shared<UiNormalGame>(std::move(viewEnv)), {}, std::move(base)),
      _own(std::move(own)),
      _view(std::static_pointer_cast<UiNormalGame>(_abstractUiGame)) {
    // The base does not bind the chat button, so its listener is kept here and removed by this
    // class's destructor.
    if (auto& chat = _view->chatBt()) {
        std::weak_ptr<bool> alive = _alive;
        _chatListener =
            chat->addEventListener(platform::UIControl::TRIGGERED, [this, alive](platform::DisplayEvent&) {
                if (!alive.lock()) return;
                if (_own.showChatDialog)
                    _own.showChatDialog();
                else
                    DialogUtils::showChatDialog();
            });
    }
}

NormalGameMainMediator::~NormalGameMainMediator() {
    *_alive = false;
    // Runs before the base destructor, while _view still holds the button.
    if (_chatListener && _view->chatBt()) _view->chatBt()->removeEventListener(_chatListener);
}

void NormalGameMainMediator::ready() {
    AbstractGameMainMediator::ready();
    // The table may not be registered yet when the scene is entered; the call is then skipped.
    if (auto* t = table()) t->setGameTop(_view->gameTop().get());
    auto* g = game();
    setAimToolsVisible(!(g && g->isLocalVsFriend()));
    // The chat button stays hidden until SET_GAME_SCENE_CHAT_BT_VISIBLE asks for it.
    if (_view->chatBt()) _view->chatBt()->setVisible(false);
}

void NormalGameMainMediator::handleNotification(const Notification& note) {
    // The base goes first, so at START_PLAY_GAME, for example, the seats are cleared before this
    // class acts.
    AbstractGameMainMediator::handleNotification(note);
    const std::string& n = note.name();
    UiNormalGame& v = *_view;
    auto* g = game();
    if (n == F::START_PLAY_GAME) {
        if (g) send(F::TRACKER_PAGE, std::string(TRACKER_PREFIX) + g->currEnterGameVo().roomTypeStr());
    } else if (n == F::INIT_SEAT_1_DATA) {
        initSeat(1, note.body());
    } else if (n == F::INIT_SEAT_2_DATA) {
        initSeat(2, note.body());
    } else if (n == F::UPDATE_FAULT) {
        if (!g) return;
        // Roles count from 0: role 0 belongs to seat 1 and role 1 to seat 2. A role without fault
        // data is passed on as an empty list.
        if (v.seat1()) v.seat1()->updateFoul(g->getFaultDatasByRole(0).value_or(std::vector<int>{}));
        if (v.seat2()) v.seat2()->updateFoul(g->getFaultDatasByRole(1).value_or(std::vector<int>{}));
    } else if (n == F::NEXT_ROUND) {
        if (const auto* next = note.bodyAs<NextRoundVo>(); next && g) g->startNextRound(*next);
    } else if (n == F::BEGIN_HITTING_BALL) {
        if (auto* seat = shooterSeat()) seat->seatQiao()->showQiao();
        if (auto* seat = otherSeat()) seat->seatQiao()->hideQiao();
    } else if (n == F::START_HITTING_BALL) {
        if (auto* seat = shooterSeat()) seat->seatQiao()->stopFlashSightTool();
    } else if (n == F::USE_AIM_TOOLS) {
        if (auto type = integerOf(note.body()); type && shooterSeat())
            shooterSeat()->seatQiao()->startFlashSightTool(static_cast<int>(*type));
    } else if (n == F::SHOW_IN_POCKET_BALL) {
        if (const auto* ball = note.bodyAs<BallPtr>(); ball && *ball) showInPocketBall(*ball);
    } else if (n == F::HIDE_COUNT_DOWN) {
        if (v.seat1()) v.seat1()->hideCountDownSp();
        if (v.seat2()) v.seat2()->hideCountDownSp();
    } else if (n == F::SHOW_COUNT_DOWN) {
        auto seconds = integerOf(note.body());
        // Tested before the cast below, where -1 would turn into 4294967295 seconds. A rejected
        // value leaves both seats as they were.
        if (!seconds || *seconds <= 0) return;
        if (auto* seat = shooterSeat()) seat->showCountDown(static_cast<std::uint32_t>(*seconds));
        if (auto* seat = otherSeat()) seat->hideCountDownSp();
    } else if (n == F::START_SHOW_OPPO_COUNT_DOWN) {
        // Applies only during player 1's turn, whose panel is seat 2.
        if (g && g->currPlayer() == 1 && v.seat2()) v.seat2()->startShowOppoCountDown();
    } else if (n == F::UPDATE_MULIPLE_VAL) {
        if (auto* normal = NormalGameDataProxy::proxy()) v.setMulitLabVal(normal->getCurrMultiple());
    } else if (n == F::SHOW_MY_CHAT) {
        if (const auto* text = note.bodyAs<std::string>(); text && v.seat1()) v.seat1()->showChatMsg(*text);
    } else if (n == F::SHOW_OPPO_CHAT) {
        if (const auto* text = note.bodyAs<std::string>(); text && v.seat2()) v.seat2()->showChatMsg(*text);
    } else if (n == F::SET_GAME_SCENE_CHAT_BT_VISIBLE) {
        if (const auto* show = note.bodyAs<bool>(); show && v.chatBt()) v.chatBt()->setVisible(*show);
    } else if (n == F::APP_ACTIVATE) {
        onAppActivate();
    } else if (n == F::APP_DEACTIVATE) {
        onAppDeactivate();
    }
}

// ---- seats ----

UserInfoVoPtr NormalGameMainMediator::seatRecord(int seat, const std::any& body) const {
    // Takes the injected lookup, then a record sent in the body, then the user id in the body. A
    // null result makes initSeat() hide the panel.
    if (_own.seatRecord) return _own.seatRecord(seat, body);
    if (const auto* vo = std::any_cast<UserInfoVoPtr>(&body)) return *vo;
    // The match start names the seat's player by user id.
    if (const auto* id = std::any_cast<std::string>(&body)) {
        // Seat numbers start at 1 and roles at 0, so seat 2 asks for role 1. An empty id accepts
        // whoever holds the role; an id that differs from that user's gives no record.
        UserInfoVoPtr vo = MatchServices::current().userInfoOfRole(seat - 1);
        if (vo && (id->empty() || vo->userId == *id)) return vo;
    }
    return nullptr;
}

void NormalGameMainMediator::initSeat(int seat, const std::any& body) {
    UiNormalGame& v = *_view;
    const std::shared_ptr<UserSeatInfo>& panel = seat == 1 ? v.seat1() : v.seat2();
    UserInfoVoPtr record = seatRecord(seat, body);
    auto* g = game();
    const bool vsFriend = g && g->isLocalVsFriend();
    const char* cueNote = seat == 1 ? F::UPDATE_SELF_CUB : F::UPDATE_OPPONENT_CUB;
    // Without a record no cue note is sent, so the cue shown before is left alone.
    if (!record) {
        if (panel) panel->setVisible(false);
    } else {
        if (panel) {
            // A seat hidden for a match without that player comes back with the next record.
            panel->setVisible(true);
            panel->initUserInfo(record);
        }
        std::string cue;
        if (seat == 1) {
            // Seat 1 uses the cue selected on this device, not the one in its record; seat 2 takes
            // its cue from the record.
            if (_own.selectedCueId)
                cue = _own.selectedCueId();
            else if (auto* cues = CueDatasProxy::proxy())
                cue = cues->selectedId();
            else
                cue = MatchServices::current().selectedCueId();
        } else {
            cue = record->cueId();
        }
        send(cueNote, cue);
        if (vsFriend) {
            if (panel) {
                if (auto* name = panel->usernameLab())
                    name->setText(seat == 1 ? S::vsFriendPlayer1() : S::vsFriendPlayer2());
                if (auto* lvl = panel->lvlLab()) lvl->setText(S::levelPrefix() + "1");
            }
            // Sent after the note above on purpose of order: the later one wins, so both friends
            // play with "cue0" whatever cue was selected. It is wrapped in std::string because the
            // handlers cast to that type.
            send(cueNote, std::string("cue0"));
        }
    }
    // Runs even when seat 1 has no record, so the box still follows the current game.
    if (seat == 1) updateMultipleBox();
}

void NormalGameMainMediator::updateMultipleBox() {
    auto* normal = NormalGameDataProxy::proxy();
    // The normal proxy can exist while another game is current; comparing it with game() keeps the
    // box hidden then.
    const bool multiple = normal && normal == game() && normal->isMultipleMode();
    // The number is set before the box is shown, so an old value does not appear first.
    if (multiple) _view->setMulitLabVal(normal->getCurrMultiple());
    _view->setMulitSprVisible(multiple);
}

// With player 0 shooting this is seat 1, with player 1 seat 2, and otherSeat() gives the reverse.
// Null means no game or no such panel, so callers test the result.
UserSeatInfo* NormalGameMainMediator::shooterSeat() const {
    auto* g = game();
    if (!g) return nullptr;
    return (g->currPlayer() == 0 ? _view->seat1() : _view->seat2()).get();
}

UserSeatInfo* NormalGameMainMediator::otherSeat() const {
    auto* g = game();
    if (!g) return nullptr;
    return (g->currPlayer() == 0 ? _view->seat2() : _view->seat1()).get();
}

void NormalGameMainMediator::showInPocketBall(const BallPtr& ball) {
    auto* g = game();
    UiNormalGame& v = *_view;
    if (!g || !v.seat1() || !v.seat2()) return;
    const int group = uitls::BallUtils::get8BallType(ball.get());
    // The 8 belongs to neither group and is credited to the player who is shooting.
    if (group == 8) {
        if (auto* seat = shooterSeat()) seat->addBall(*ball, false);
    } else if (g->isClose8Ball()) {
        // Once isClose8Ball() holds, the balls shown in both seats for the time being are cleared,
        // and the ball goes to the seat that owns its group: seat 1 if it is correct for role 0,
        // otherwise seat 2.
        v.seat1()->clearTempBalls();
        v.seat2()->clearTempBalls();
        (g->isCorrectBall(group, 0) ? v.seat1() : v.seat2())->addBall(*ball, false);
    } else {
        // Until then no seat owns a group, so both show the ball; the branch above clears these
        // entries later.
        v.seat1()->addBall(*ball, true);
        v.seat2()->addBall(*ball, true);
    }
}

// ---- the app in the background and back ----

void NormalGameMainMediator::onAppDeactivate() {
    auto* g = game();
    if (!g) return;
    if (g->isLocalGame()) {
        bool over = false;
        if (_own.configIsGameOver)
            over = _own.configIsGameOver();
        else if (auto* config = ConfigProxy::proxy())
            over = config->isGameOver();
        else
            over = MatchServices::current().isGameOver();
        const size_t balls = _own.tableBallCount ? _own.tableBallCount() : gameTable().balls.size();
        // A finished game is not saved, nor is one whose ball list has fewer than 16 entries: 15
        // returns here, 16 goes on to the save.
        if (over || balls < 16) return;
        if (_own.saveLocalGame)
            _own.saveLocalGame();
        else
            MatchServices::current().saveLocalGame();
        return;
    }
    // Without the service an online match counts as still running, so the sync step is attempted.
    const bool socketOver = _own.socketIsGameOver ? _own.socketIsGameOver() : false;
    if (socketOver) return;
    if (_own.setStateToWaitSync)
        _own.setStateToWaitSync();
    else
        logError("NormalGameMainMediator: no match connection to wait for a sync");
}

void NormalGameMainMediator::onAppActivate() {
    auto* g = game();
    if (!g) return;
    if (g->isLocalGame()) {
        // The saved game outlives a background period only when the app was ended meanwhile.
        if (_own.clearLocalGameData)
            _own.clearLocalGameData();
        else
            MatchServices::current().clearLocalGameData();
        return;
    }
    const bool socketOver = _own.socketIsGameOver ? _own.socketIsGameOver() : false;
    const bool resultShown = _own.isShowOnlineGameOverDialog ? _own.isShowOnlineGameOverDialog()
                                                             : DialogUtils::isShowOnlineGameOverDialog();
    // Both must hold to stay put. A match that ended in the background with no result on screen
    // still re-enters the room.
    if (socketOver && resultShown) return;
    if (_own.reEnterOnlineRoom)
        _own.reEnterOnlineRoom(true, RE_ENTER_EXIST_TYPE);
    else
        send(F::RE_ENTER_ONLINE_ROOM);
}

}  // namespace billiard
