/*
 * Plays a shot record back as a chain of delayed steps. execute() stops the previous show, picks
 * an entry point by shooter, ball position and kind of game, and the steps then hand over to one
 * another through later(). Apart from the early exit for player 0, the paths meet in sendDatas and
 * end with START_HITTING_BALL. The steps share one Show, kept alive by the closures of the waiting
 * timers. The timer ids sit in a static list, so killHitDelays can stop the show from outside.
 */
#include "billiard/controller/game/StartHittingBallWithVoCommand.h"

#include <algorithm>
#include <cmath>

#include "billiard/GameTable.h"
#include "billiard/VarevedGameFacade.h"
#include "billiard/model/game/AbstractGameDataProxy.h"
#include "billiard/model/game/MatchSchedule.h"
#include "billiard/model/game/MatchServices.h"
#include "billiard/vo/ShotPower.h"
#include "common/math/Math2.h"
#include "platform/core/MainLoop.h"
#include "platform/mvc/Facade.h"

namespace billiard {

bool StartHittingBallWithVoCommand::_isFinal = false;
std::vector<platform::TimerId> StartHittingBallWithVoCommand::_pending;

namespace {
using F = VarevedGameFacade;
using common::Math2;

common::Vector2D cuePosition() {
    return gameTable().guideBall ? gameTable().guideBall->positionClone() : common::Vector2D{};
}
}  // namespace

// Holds a copy of the shot, because the steps run after the notification is gone. target is valid
// only from sendDatas on; addTime is the extra wait that the closing steps add to their own
// delays.
struct StartHittingBallWithVoCommand::Show {
    platform::mvc::Facade* facade = nullptr;
    HittingBallVo vo;
    common::Vector2D target;
    double addTime = 0;
    double secondRange = 0.15;
    bool computerLike = false;
    bool hasAimTool() const { return vo.useAimTool != -1; }
    void send(const std::string& name, std::any body = {}) const {
        if (facade) facade->sendNotification(name, std::move(body));
    }
};

// Ids of steps that already ran stay in the list until it is cleared here, which is why
// pendingCount asks the timers which ones are still active. _isFinal is left as it was.
void StartHittingBallWithVoCommand::killHitDelays() {
    for (auto id : _pending) MatchSchedule::cancel(id);
    _pending.clear();
}

std::size_t StartHittingBallWithVoCommand::pendingCount() {
    auto& timers = platform::MainLoop::instance().timers();
    return static_cast<std::size_t>(std::count_if(_pending.begin(), _pending.end(),
                                                  [&](platform::TimerId id) { return timers.isActive(id); }));
}

void StartHittingBallWithVoCommand::later(const std::shared_ptr<Show>& show, double seconds,
                                          void (*step)(const std::shared_ptr<Show>&)) {
    // Rounds to whole milliseconds, so 2.1 seconds becomes 2100.
    auto ms = static_cast<std::int64_t>(std::llround(seconds * 1000.0));
    // Through the game's schedule, so that a game over or the end of the game data also stops
    // the show: no stroke of a finished game lands on the next one's table.
    auto id = MatchSchedule::delay(ms, [show, step] { step(show); });
    _pending.push_back(id);
}

void StartHittingBallWithVoCommand::execute(const platform::mvc::Notification& note) {
    // The reset comes before the body check, so even a notification without a shot record ends the
    // running show.
    _isFinal = false;
    killHitDelays();
    const auto* body = note.bodyAs<HittingBallVo>();
    if (!body) {
        MatchServices::current().logError("StartHittingBallWithVoCommand", "body is not a shot record");
        return;
    }
    auto show = std::make_shared<Show>();
    show->facade = facade();
    show->vo = *body;
    // Converted once, so the record announced below and the later power step use the same value.
    show->vo.power = playedPower(show->vo.power);
    show->send(F::SET_HIT_BALL_VO, show->vo.clone());

    auto* game = AbstractGameDataProxy::proxy();
    // Without a game the shooter counts as 1: the show still runs, but computerLike stays false.
    const int shooter = game ? static_cast<int>(game->currPlayer()) : 1;
    // Player 0's own shot gets no show, only the stop-wave notification after 2.1 seconds, and
    // isFinal() stays false.
    if (shooter == 0 && !show->vo.isFromData) {
        later(show, 2.1, [](const std::shared_ptr<Show>& s) { s->send(F::HITTING_BALL_STOP_WAVE); });
        return;
    }
    show->computerLike = game && (game->isLocalGame() || game->robotLevel() > 0) && shooter == 1;
    const auto cue = cuePosition();
    // The comparison is exact: the smallest difference in either coordinate sends the placement
    // step first. Only with the ball already in place does a hit count of 1 skip the approximate
    // aims.
    if (show->vo.guideBallPosition.x != cue.x || show->vo.guideBallPosition.y != cue.y)
        later(show, 0.5, startMoveGuideBall);
    else if (game && game->getTotalHittingBallCount() == 1)
        later(show, 0.5, sendDatas);
    else if (show->computerLike)
        later(show, 1.5, firstAim);
    else
        sendDatas(show);
}

void StartHittingBallWithVoCommand::startMoveGuideBall(const std::shared_ptr<Show>& show) {
    show->send(F::UPDATE_GUIDE_BALL_MOVE_POSITION, show->vo.guideBallPosition);
    if (show->computerLike)
        later(show, 0.2, firstAim);
    else
        sendDatas(show);
}

namespace {
// Turns the shot's direction by a random angle and returns a point off the current cue ball. A
// range of 0.15 gives the bounds 15 and -15 in hundredths.
common::Vector2D approximateAim(const HittingBallVo& vo, double range) {
    auto hundredths = static_cast<std::int32_t>(std::lround(range * 100));
    double angle = Math2::random(hundredths, -hundredths, 2);
    common::Vector2D dir = vo.velocity;
    dir.rotate(angle);
    auto p = cuePosition();
    return {p.x + dir.x, p.y + dir.y};
}
}  // namespace

void StartHittingBallWithVoCommand::firstAim(const std::shared_ptr<Show>& show) {
    show->send(F::UPDATE_CUE_ROTATION_BY_OPPONENT, approximateAim(show->vo, 0.15));
    if (show->hasAimTool()) {
        later(show, 0.4 + Math2::random(20, 15, 1), useAimTool);
    } else {
        show->secondRange = 0.15;
        later(show, 0.4 + Math2::random(8, 5, 1), secondAim);
    }
}

void StartHittingBallWithVoCommand::useAimTool(const std::shared_ptr<Show>& show) {
    if (auto* game = AbstractGameDataProxy::proxy())
        game->useAimTool(show->vo.useAimTool);
    else
        MatchServices::current().logError("useAimTool", "no game in progress");
    // The second aim after a tool uses 0.25 instead of 0.15. A missing game is only logged, and
    // the show goes on.
    show->secondRange = 0.25;
    later(show, Math2::random(5, 0, 1), secondAim);
}

void StartHittingBallWithVoCommand::secondAim(const std::shared_ptr<Show>& show) {
    auto point = approximateAim(show->vo, show->secondRange);
    show->send(
        show->hasAimTool() ? F::UPDATE_CUE_ROTATION_BY_OPPONENT_SLOW : F::UPDATE_CUE_ROTATION_BY_OPPONENT,
        point);
    later(show, (show->hasAimTool() ? 0.8 : 0.4) + Math2::random(5, 0, 1), sendDatas);
}

// The target comes from the shot's own ball position and unturned velocity, so the final aim
// carries none of the earlier random error.
void StartHittingBallWithVoCommand::sendDatas(const std::shared_ptr<Show>& show) {
    show->target = {show->vo.guideBallPosition.x + show->vo.velocity.x,
                    show->vo.guideBallPosition.y + show->vo.velocity.y};
    show->addTime = show->hasAimTool() ? 0.4 : 0;
    later(show, 0.5, sendRotaFinal);
}

void StartHittingBallWithVoCommand::sendRotaFinal(const std::shared_ptr<Show>& show) {
    show->send(F::UPDATE_CUE_ROTATION_BY_OPPONENT_FINAL, show->target);
    // Spin adds its own step and lengthens the later waits. From sendDatas to the stroke, a shot
    // with neither tool nor spin takes 0.5 + 1 + 0.8 = 2.3 seconds; with spin alone addTime is 0.8
    // and it takes 0.5 + 0.8 + 1.6 + 1.6 = 4.5.
    if (show->vo.guideBallPoint.x != 0 || show->vo.guideBallPoint.y != 0) {
        show->addTime += 0.8;
        later(show, show->addTime, sendUpdateGuideAngle);
    } else {
        later(show, show->addTime + 1, sendUpdtePow);
    }
}

void StartHittingBallWithVoCommand::sendUpdateGuideAngle(const std::shared_ptr<Show>& show) {
    show->send(F::UPDATE_GUIDE_ANGLE, show->vo.guideBallPoint);
    later(show, show->addTime + 0.8, sendUpdtePow);
}

void StartHittingBallWithVoCommand::sendUpdtePow(const std::shared_ptr<Show>& show) {
    show->send(F::UPDATE_CUE_POWER_WITH_TWEEN, show->vo.power);
    // Stays true after the stroke, until the next execute() clears it.
    _isFinal = true;
    later(show, show->addTime + 0.8, sendHittingBall);
}

void StartHittingBallWithVoCommand::sendHittingBall(const std::shared_ptr<Show>& show) {
    show->send(F::START_HITTING_BALL);
}

}  // namespace billiard
