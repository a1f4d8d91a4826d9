/*
 * Handles a launch link in one pass: execute checks the stored parameters, then a shared Launch
 * parses them, decides whether a log-in must come first, and posts either the request ids or a
 * plain invoke. The Launch lives on through the callbacks that hold it, since the token and the
 * lobby server can answer after execute has returned. Whether a game is running is read once at
 * the start, and that value steers every later step. The stored parameters are cleared once the
 * link has been posted or dropped, but kept when a log-in is asked for.
 */
#include "billiard/controller/other/OpenAppByOtherAppCommand.h"

#include <any>
#include <cstdlib>
#include <string>

#include "billiard/VarevedGameFacade.h"
#include "billiard/amf/Remoting.h"
#include "billiard/configs/CC.h"
#include "billiard/configs/S.h"
#include "billiard/controller/lobby/LobbyAnswers.h"
#include "billiard/model/ConfigProxy.h"
#include "billiard/model/game/TopTipsVo.h"
#include "billiard/model/player/PlayerProxy.h"
#include "billiard/utils/DebugMediator.h"
#include "billiard/view/MainMediator.h"
#include "billiard/view/dialog/DialogUtils.h"
#include "common/utils/MobileUtils.h"
#include "platform/core/MainLoop.h"

namespace billiard {

namespace {

using F = VarevedGameFacade;

void send(const std::string& name, std::any body = {}) {
    VarevedGameFacade::getInstance().sendNotification(name, std::move(body));
}

// One launch: the parsed record, the in-game flag and the wait message's timer.
struct Launch : std::enable_shared_from_this<Launch> {
    OpenAppByOtherAppCommand::Env env;
    ProcessOpenParamsVo parsed;
    // parsedKept and continuationPending settle the order of two events: parse returning its
    // record, and its continuation firing. If the continuation fires inside parse, there is no
    // record yet, so it only leaves a mark and start calls act afterwards.
    bool parsedKept = false;
    bool continuationPending = false;
    bool inGame = false;
    platform::TimerId waitTimer = 0;

    platform::TimerService& timers() {
        return env.timers ? *env.timers : platform::MainLoop::instance().timers();
    }

    // Needs the Launch to be owned by a shared_ptr already, because shared_from_this is called
    // here.
    void start() {
        inGame = env.inGame && env.inGame();
        auto self = shared_from_this();
        ProcessOpenParamsVo r = env.parse([self] {
            // The token request answered: act on the record kept below.
            if (!self->parsedKept) {
                self->continuationPending = true;
                return;
            }
            self->act();
        });
        parsed = r;
        parsedKept = true;
        // With needLogin set and no continuation yet, nothing happens now; act runs later from the
        // continuation.
        if (!parsed.needLogin || continuationPending) act();
    }

    void act() {
        const auto& vo = parsed.openAppParamsVo;
        // Without parsed parameters nothing is sent and the stored launch is left as it was.
        if (!vo) return;
        const bool loggedIn = env.loggedIn && env.loggedIn();
        const bool facebook = env.facebookAccount && env.facebookAccount();
        // The log-in reads the stored link again, posts it with the log-in call and clears it.
        if (parsed.needLogin && (!loggedIn || !facebook)) {
            send(F::MOBILE_LOGIN);
            return;
        }
        // Reached when the parse asked for no log-in or the Facebook account is already in place.
        // Type 1 still insists on that account: a logged-in player with another account is sent to
        // log in.
        if (vo->requestType == 1 && !facebook) {
            send(F::MOBILE_LOGIN);
            return;
        }
        // A positive type with a missing or empty id list falls through to the plain invoke.
        if (vo->requestType > 0 && vo->requestIds && !vo->requestIds->empty()) {
            postRequestIds(*vo);
        } else {
            postInvoke(*vo);
        }
        CC::clearMOBILE_OPEN_PARAMS();
    }

    void postRequestIds(const OpenAppParamsVo& vo) {
        auto self = shared_from_this();
        const bool game = inGame;
        Remoting::postRequestIds(
            vo.toAmf(), game,
            [self](const RemoteValue& answer) {
                // Cancelled first, so that the timer can't later close a message that belongs to
                // something else.
                self->timers().cancel(self->waitTimer);
                auto room = LobbyAnswers::serverEnterGameVo(answer);
                if (room && room->serverAddr.empty()) room.reset();  // a record naming no room
                if (room) {
                    if (self->inGame) {
                        send(F::SHOW_TOP_TIPS, TopTipsVo(S::joinGaemNeedFinishGame()));
                    } else {
                        send(F::START_GAME_JOIN_VS_FRIEND_ROOM, room);
                    }
                    return;
                }
                if (!self->inGame) self->env.closeWaitMessage();
            },
            [self](const RemotingFaultValue&) {
                self->timers().cancel(self->waitTimer);
                if (!self->inGame) self->env.closeWaitMessage();
            });
        if (!inGame) {
            env.showWaitMessage();
            auto close = env.closeWaitMessage;
            // The timer captures only the close function, not the Launch, and takes the message
            // down after 5000 ms if no answer has come.
            waitTimer = timers().setTimeout(OpenAppByOtherAppCommand::WAIT_MESSAGE_MS, [close] { close(); });
        }
    }

    void postInvoke(const OpenAppParamsVo& vo) {
        Remoting::postInvoke(vo.toAmf());
        if (inGame) {
            send(F::SHOW_TOP_TIPS, TopTipsVo(S::topTipsExistCurrentGame()));
            return;
        }
        if (vo.trickId) {
            char* end = nullptr;
            const long id = std::strtol(vo.trickId->c_str(), &end, 10);
            // The whole text must be a positive number that fits an int: "57" opens trick 57,
            // while "57x", "-3" and "0" go to the error branch.
            if (end && *end == '\0' && !vo.trickId->empty() && id > 0 && id <= INT32_MAX) {
                env.openTrick(static_cast<int>(id));
            } else {
                // The detail dialog reports a wrong id with its notice.
                DebugMediator::error("OpenAppByOtherAppCommand: the link's trick id is no trick id:",
                                     *vo.trickId);
                env.openTrick(0);
            }
            return;
        }
        // Reached only without a trick id, so a link carrying both opens the trick.
        if (vo.reviewId && !vo.reviewId->empty()) send(F::REVIEW_START_WATCH_GAME_REVIEW, *vo.reviewId);
    }
};

}  // namespace

// Fills only the empty functions, so a caller can replace single ones. A null timers stays null
// here and is resolved in Launch::timers.
OpenAppByOtherAppCommand::Env OpenAppByOtherAppCommand::defaultEnv(Env env) {
    if (!env.socialBusy) env.socialBusy = [] { return false; };
    if (!env.parse) {
        env.parse = [](std::function<void()> continuation) {
            std::any r = common::MobileUtils::processOpenParams(std::move(continuation));
            // The pointer form of any_cast gives null for another type instead of throwing; the
            // result is then an empty record.
            auto* vo = std::any_cast<ProcessOpenParamsVo>(&r);
            return vo ? *vo : ProcessOpenParamsVo{};
        };
    }
    if (!env.loggedIn)
        env.loggedIn = [] {
            auto* c = ConfigProxy::proxy();
            return c && c->isLogin();
        };
    if (!env.facebookAccount)
        env.facebookAccount = [] {
            auto* p = PlayerProxy::proxy();
            return p && p->isFacebookUser();
        };
    if (!env.inGame)
        env.inGame = [] { return MainMediator::inGameScene() && !DialogUtils::isShowGameOverDialog(); };
    if (!env.showWaitMessage)
        env.showWaitMessage = [] {
            DialogUtils::showSystemInfo(S::sysWaitSync(), false, false, std::nullopt, true);
        };
    if (!env.closeWaitMessage) env.closeWaitMessage = [] { DialogUtils::unShowSystemInfo(); };
    if (!env.openTrick) env.openTrick = [](int id) { DialogUtils::showPlayTrick(std::any{}, id); };
    return env;
}

void OpenAppByOtherAppCommand::execute(const platform::mvc::Notification& note) {
    (void)note;
    const auto& args = CC::MOBILE_OPEN_PARAMS();
    if (!args || args->empty() || !CC::MOBILE_OPEN_REASON()) return;
    if (_env.socialBusy()) {
        DebugMediator::info(
            "OpenAppByOtherAppCommand: a social log-in or share is running; the link is dropped");
        CC::clearMOBILE_OPEN_PARAMS();
        return;
    }
    auto launch = std::make_shared<Launch>();
    // The Launch gets its own copy of the functions, so its callbacks don't depend on this command
    // object.
    launch->env = _env;
    launch->start();
}

}  // namespace billiard
