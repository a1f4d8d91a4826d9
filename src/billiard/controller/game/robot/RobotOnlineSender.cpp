/*
 * Delays the computer's aim-tool message and its shot on the main loop's timers, and checks again
 * when each falls due that the turn still stands. The ids of outstanding timers sit in one shared
 * set: a callback takes its own id out first, and the guard mediator cancels whatever is left.
 */
#include "billiard/controller/game/robot/RobotOnlineSender.h"

#include <cmath>
#include <memory>

#include "billiard/VarevedGameFacade.h"
#include "billiard/model/game/AbstractGameDataProxy.h"
#include "billiard/model/game/MatchServices.h"
#include "platform/core/MainLoop.h"

namespace billiard {

namespace {
RobotOnlineSender::ShotSink shotSink;
RobotOnlineSender::AimToolSink aimToolSink;
platform::TimerService& timers() { return platform::MainLoop::instance().timers(); }
}  // namespace

std::set<platform::TimerId>& RobotOnlineSender::pending() {
    static std::set<platform::TimerId> ids;
    return ids;
}

void RobotOnlineSender::setSinks(ShotSink shot, AimToolSink aimTool) {
    shotSink = std::move(shot);
    aimToolSink = std::move(aimTool);
}

bool RobotOnlineSender::stillDue(std::int32_t hitCount) {
    auto* game = AbstractGameDataProxy::proxy();
    return game && !game->isGameOver() && game->getTotalHittingBallCount() == hitCount && game->currPlayer() == 1;
}

void RobotOnlineSender::schedule(const ServerHittingBallVo& vo, int aimTool, double delaySeconds) {
    // A delay of 1.3 s puts the shot at 2000 ms and the aim tool at half of that, 1000 ms, so the
    // tool goes out before the stroke.
    const auto shotMs = static_cast<std::int64_t>(std::llround((0.7 + delaySeconds) * 1000));
    if (aimTool >= 0) {
        // The callback needs its own timer id, which setTimeout returns only after the lambda is
        // built; the shared holder is filled in afterwards and carries the id inside.
        auto holder = std::make_shared<platform::TimerId>(0);
        *holder = timers().setTimeout(shotMs / 2, [vo, aimTool, holder] {
            pending().erase(*holder);
            if (!stillDue(vo.ballHittingCount)) return;
            if (aimToolSink)
                aimToolSink(vo.userId, aimTool);
            else
                MatchServices::current().sendUseAimTool(vo.userId, aimTool);
        });
        pending().insert(*holder);
    }
    auto holder = std::make_shared<platform::TimerId>(0);
    *holder = timers().setTimeout(shotMs, [vo, holder] {
        pending().erase(*holder);
        if (!stillDue(vo.ballHittingCount)) {
            // A dropped shot leaves a mark in the call list; a dropped aim tool leaves none.
            MatchServices::current().calls.push_back("robotShotDropped");
            return;
        }
        if (shotSink)
            shotSink(vo);
        else
            MatchServices::current().calls.push_back("sendHitBallWithComputer " + std::to_string(vo.ballHittingCount));
    });
    pending().insert(*holder);
}

void RobotOnlineSender::cancelAll() {
    for (auto id : pending()) timers().cancel(id);
    pending().clear();
}

std::vector<std::string> RobotSendGuardMediator::listNotificationInterests() const {
    using F = VarevedGameFacade;
    return {F::GAME_OVER, F::SOCKET_DISCONNECT, F::SOCKET_CONNECT_ERR, F::CHANGE_SCENE,
            F::CLOSE_ALL_DIALOG_AND_RETURN_LOBBY};
}

void RobotSendGuardMediator::handleNotification(const platform::mvc::Notification& note) {
    (void)note;
    RobotOnlineSender::cancelAll();
}

}  // namespace billiard
