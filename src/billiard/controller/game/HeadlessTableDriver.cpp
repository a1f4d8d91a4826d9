/*
 * Plays shots without a screen by turning notifications into strikes, timer ticks and a closing
 * "ball_moved_finish". A shot record is kept and adjusted by the playback notifications until
 * strike() checks it and gives the cue ball its speed. The simulation timer then calls tick(),
 * which steps the physics and starts a drop timer for each newly captured ball. Both the end of
 * the movement and the end of each drop lead to maybeFinish(), which reports the rest once neither
 * is pending. Timer callbacks hold a bare pointer to this object, so they must be cancelled before
 * it goes away.
 */
#include "billiard/controller/game/HeadlessTableDriver.h"

#include <cmath>

#include "billiard/VarevedGameFacade.h"
#include "billiard/ball/PoolDatas.h"
#include "billiard/collision/CollisionEngine.h"
#include "billiard/controller/game/StartHittingBallWithVoCommand.h"
#include "billiard/model/game/AbstractGameDataProxy.h"
#include "billiard/model/game/MatchServices.h"
#include "billiard/utils/GameUtils.h"
#include "platform/core/MainLoop.h"
#include "uitls/BallUtils.h"

namespace billiard {

namespace {
using F = VarevedGameFacade;
// Fetched from the main loop at each use, so strikes, ticks and drops share one clock with
// everything else that runs on that loop.
platform::TimerService& timers() {
    return platform::MainLoop::instance().timers();
}
}  // namespace

// Gives -1 when the cue ball has touched no ball since the last clearShot(), so a caller must test
// for it before using the value as a ball number.
int HeadlessTableDriver::EngineShotFacts::firstCollisionBallNumber() const {
    const BallData* b = CollisionEngine::firstCollisionBall();
    return b ? b->number() : -1;
}
int HeadlessTableDriver::EngineShotFacts::collisionLineCount() const {
    return CollisionEngine::collisionLineCount();
}
// Both records are cleared together; a leftover first ball or line count would be read as part of
// the next shot.
void HeadlessTableDriver::EngineShotFacts::clearShot() {
    CollisionEngine::clearFirstCollisionBall();
    CollisionEngine::clearCollisionLineCount();
}

// Installs a pointer to a member of this object, so the rules read the engine's facts for as long
// as the driver lives.
HeadlessTableDriver::HeadlessTableDriver() : platform::mvc::Mediator(NAME) {
    ShotFacts::install(&_facts);
}

// The pending callbacks capture this, so they are cancelled before the members are destroyed. The
// facts are uninstalled only if they are still the current ones; another source installed in the
// meantime stays in place.
HeadlessTableDriver::~HeadlessTableDriver() {
    stopSimulation();
    for (auto id : _dropTimers) timers().cancel(id);
    if (&ShotFacts::current() == &_facts) ShotFacts::install(nullptr);
}

void HeadlessTableDriver::onRemove() {
    stopSimulation();
    for (auto id : _dropTimers) timers().cancel(id);
    _dropTimers.clear();
}

// Must be kept in step with the branches of handleNotification(): a name that is handled there but
// not listed here is not delivered to this mediator.
std::vector<std::string> HeadlessTableDriver::listNotificationInterests() const {
    return {F::START_PLAY_GAME,
            F::BALL_IN_POCKET,
            F::SET_HIT_BALL_VO,
            F::UPDATE_GUIDE_BALL_MOVE_POSITION,
            F::UPDATE_CUE_ROTATION_BY_OPPONENT_FINAL,
            F::UPDATE_GUIDE_ANGLE,
            F::UPDATE_CUE_POWER_WITH_TWEEN,
            F::START_HITTING_BALL,
            F::HITTING_BALL,
            F::BEGIN_HITTING_BALL,
            F::GAME_OVER,
            F::RESUME_GAME,
            F::UPDATE_SELF_CUB,
            F::UPDATE_OPPONENT_CUB,
            F::APP_DEACTIVATE,
            F::APP_ACTIVATE};
}

// The branches that edit the kept record do nothing while there is none, so SET_HIT_BALL_VO has to
// come before the position, angle and power updates, and START_HITTING_BALL comes last.
// HITTING_BALL carries its own record and needs none of these steps. The game proxy may be null,
// so each branch that uses it tests it first.
void HeadlessTableDriver::handleNotification(const platform::mvc::Notification& note) {
    const std::string& name = note.name();
    auto* game = AbstractGameDataProxy::proxy();
    if (name == F::START_PLAY_GAME) {
        startPlay();
    } else if (name == F::BALL_IN_POCKET) {
        ballDropped();
    } else if (name == F::SET_HIT_BALL_VO) {
        // A notification without a record drops the kept one, after which START_HITTING_BALL
        // strikes nothing.
        if (const auto* vo = note.bodyAs<HittingBallVo>())
            _hitVo = *vo;
        else
            _hitVo.reset();
    } else if (name == F::UPDATE_GUIDE_BALL_MOVE_POSITION) {
        const auto* p = note.bodyAs<common::Vector2D>();
        bool allowed = game && game->canMoveBall() && (game->currRoundIsFreeBall() || game->isFromData());
        // The point comes from another player's record: never put the cue ball off the table.
        bool onTable = p && std::isfinite(p->x) && std::isfinite(p->y);
        // Without a table configuration there are no bounds to test, so a finite point is enough.
        // NaN or infinity is refused in either case.
        if (onTable && PoolDatas::tableConfig)
            onTable = uitls::BallUtils::isBallInRangeWithPosition(p->x, p->y);
        if (p && allowed && !onTable)
            MatchServices::current().logError("HeadlessTableDriver",
                                              "cue-ball placement off the table refused");
        if (allowed && onTable && PoolDatas::guideBall) PoolDatas::guideBall->setPosition(p->x, p->y);
    } else if (name == F::UPDATE_CUE_ROTATION_BY_OPPONENT_FINAL) {
        const auto* p = note.bodyAs<common::Vector2D>();
        if (p && _hitVo && PoolDatas::guideBall) {
            auto cue = PoolDatas::guideBall->positionClone();
            // The shot has to start where the cue ball lies now, so this position replaces the
            // recorded one before the aim is compared.
            _hitVo->guideBallPosition = cue;
            // The show aims at the record's own point: keep its direction bit for bit.
            common::Vector2D recorded{_hitVo->guideBallPosition.x + _hitVo->velocity.x,
                                      _hitVo->guideBallPosition.y + _hitVo->velocity.y};
            // If the position plus the velocity already gives the aimed point, the velocity stays
            // untouched, since normalising again could change its last bits. Otherwise it becomes
            // the unit vector towards the point: from (100, 100) to (103, 104) the difference (3,
            // 4) becomes (0.6, 0.8).
            if (!(recorded == *p)) {
                common::Vector2D d{p->x - cue.x, p->y - cue.y};
                // A point equal to the cue ball's position has no direction and its length of 0
                // can't be normalised, so the old velocity is kept.
                if (d.modulo2() > 0) {
                    d.normalise();
                    _hitVo->velocity = d;
                }
            }
            _hitVo->veloWithPosition = *p;
        }
    } else if (name == F::UPDATE_GUIDE_ANGLE) {
        if (const auto* p = note.bodyAs<common::Vector2D>(); p && _hitVo) _hitVo->guideBallPoint = *p;
    } else if (name == F::UPDATE_CUE_POWER_WITH_TWEEN) {
        if (const auto* pw = note.bodyAs<int>(); pw && _hitVo) _hitVo->power = *pw;
    } else if (name == F::START_HITTING_BALL) {
        if (_hitVo) strike(*_hitVo);
    } else if (name == F::HITTING_BALL) {
        if (const auto* vo = note.bodyAs<HittingBallVo>()) strike(*vo);
    } else if (name == F::BEGIN_HITTING_BALL) {
        // A pocketed cue ball has to be back on the table before the player is allowed to move it.
        placeCueBallForTurn();
        if (game) game->setCanMoveBall(true);
    } else if (name == F::GAME_OVER) {
        // The flag makes strike() refuse and maybeFinish() stay silent, so a drop timer that is
        // still running can end later without reporting another rest.
        _gameOver = true;
        if (game) game->setGameTimeAtGameOver();
        stopSimulation();
        StartHittingBallWithVoCommand::killHitDelays();
    } else if (name == F::RESUME_GAME) {
        _gameOver = false;
    } else if (name == F::UPDATE_SELF_CUB || name == F::UPDATE_OPPONENT_CUB) {
        // A cue change counts for the seat that is shooting.
        const std::uint32_t seat = name == F::UPDATE_SELF_CUB ? 0 : 1;
        const auto* cueId = note.bodyAs<std::string>();
        if (game && cueId && game->currPlayer() == seat) {
            game->setCueDatas(*cueId);
            if (auto* f = facade()) {
                f->sendNotification(F::SET_MAX_SPIN, game->maxSpin());
                f->sendNotification(F::SET_MAX_POW, game->maxPow());
            }
        }
    } else if (name == F::APP_DEACTIVATE) {
        if (game) {
            auto now = platform::MainLoop::instance().nowMs();
            game->setPassGameTime(game->passGameTime() + static_cast<int>(now - game->startGameTime()));
        }
    } else if (name == F::APP_ACTIVATE) {
        if (game && game->isLocalGame() && !game->isGameOver()) game->setPassGameTime(game->passGameTime());
    }
}

// Clears what an earlier game left behind before anything new starts. The drop timers have to be
// cancelled along with the counter, or an old callback would touch a ball of the new game.
void HeadlessTableDriver::startPlay() {
    stopSimulation();
    for (auto id : _dropTimers) timers().cancel(id);
    _dropTimers.clear();
    _dropping.clear();
    _runningDrops = 0;
    _gameOver = false;
    _shotsStruck = 0;
    auto* game = AbstractGameDataProxy::proxy();
    if (game) {
        game->setPassGameTime(0);
        game->setGameTime(0);
        // Balls that are already pocketed when play starts, as in a resumed layout, go through the
        // game's own pocket handling, so they are accounted for before the first rest is judged.
        std::vector<BallPtr> off;
        for (const auto& b : PoolDatas::balls)
            if (b && b->state() == BallData::nSTATE_POCKETED) off.push_back(b);
        if (!off.empty()) game->setTmpInPocketBalls(off);
        game->processTmpInPocketBalls();
    }
    // One run with nothing moving: the rules turn its rest into the first turn.
    startSimulation();
}

// Returns true only if the cue ball was really struck. All refusals come before the first change
// of state, so a refused record leaves the game data and the table as they were.
bool HeadlessTableDriver::strike(const HittingBallVo& vo) {
    auto* game = AbstractGameDataProxy::proxy();
    if (_gameOver || isRunning() || !PoolDatas::guideBall || vo.power <= 0) return false;
    // Records also come from other players: a broken one never reaches the stepper.
    std::string why;
    if (!GameUtils::isValidShot(vo, &why)) {
        MatchServices::current().logError("HeadlessTableDriver", "shot refused: " + why);
        return false;
    }
    if (game) {
        // Saved from a copy, so that the seat written into it does not change the record that is
        // played.
        if (game->isLocalGame()) {
            // The role is the shooter's seat, as the saved game needs it.
            HittingBallVo saved = vo;
            saved.plyaerId = static_cast<std::int32_t>(game->currPlayer());
            MatchServices::current().saveHitBallVo(saved);
        }
        game->setCurrHitVo(vo);
        game->setCurrHittingBallVo(vo);
        // Kept at the strike because the report is sent later, when the balls rest; maybeFinish()
        // hands out this value and not the count at that time.
        _lastHitCount = game->getTotalHittingBallCount();
        game->setInHittingBall(true);
        game->clearLastRoundData();
        game->setCanMoveBall(false);
        game->setInBallMoving(true);
    }
    // The game data is already in its moving state here, and the timer starts after the cue ball
    // has its speed; a first tick without movement would end the shot at once.
    CollisionEngine::strikeCueBall(*PoolDatas::guideBall, vo, vo.power);
    ++_shotsStruck;
    startSimulation();
    return true;
}

// A second call while the timer runs does nothing, so there is at most one simulation timer. The
// start time is taken here so that the first tick doesn't count the pause since the last shot.
void HeadlessTableDriver::startSimulation() {
    if (_simTimer) return;
    _lastTickMs = platform::MainLoop::instance().nowMs();
    _simTimer = timers().setInterval(PoolDatas::timerStep, [this] { tick(); });
}

void HeadlessTableDriver::stopSimulation() {
    if (_simTimer) timers().cancel(_simTimer);
    _simTimer = 0;
}

// Passes the real time since the last tick to the engine, but at least one step: with a step of 33
// ms, a gap of 50 ms is passed as 50 and a gap of 10 ms as 33.
void HeadlessTableDriver::tick() {
    auto now = platform::MainLoop::instance().nowMs();
    auto elapsed =
        static_cast<std::uint32_t>(std::max<std::int64_t>(now - _lastTickMs, PoolDatas::timerStep));
    _lastTickMs = now;
    bool moving = CollisionEngine::runTick(elapsed);
    // Has to run before the rest is tested: a ball captured in the very last tick is then counted
    // as a running drop and holds back the finish.
    startDrops();
    if (!moving) {
        // The timer must be stopped first, because maybeFinish() returns early while it is set.
        stopSimulation();
        maybeFinish();
    }
}

// A captured ball keeps its in-pocket state until its timer fires, so later ticks see it again;
// the _dropping set stops them from starting a second timer for it.
void HeadlessTableDriver::startDrops() {
    auto balls = PoolDatas::balls;
    for (const auto& b : balls) {
        if (!b || b->state() != BallData::nSTATE_IN_POCKET || _dropping.count(b.get())) continue;
        _dropping.insert(b.get());
        ++_runningDrops;
        // The callback needs its own timer id to remove it from _dropTimers, but the id is known
        // only after setTimeout() returns. The shared holder is filled in then and read when the
        // callback runs.
        auto holder = std::make_shared<platform::TimerId>(0);
        *holder = timers().setTimeout(DROP_MS, [this, b, holder] {
            _dropTimers.erase(*holder);
            _dropping.erase(b.get());
            b->dropPocket();
            b->stopMoving();
            // The count of running drops is not lowered here but in ballDropped(), when this
            // notification comes back to the driver. The commands registered for it have then
            // already recorded the ball.
            if (auto* f = facade()) f->sendNotification(F::BALL_IN_POCKET, b);
        });
        _dropTimers.insert(*holder);
    }
}

void HeadlessTableDriver::ballDropped() {
    // The guard keeps the count from going below zero when the notification was sent by someone
    // other than a drop timer.
    if (_runningDrops > 0) --_runningDrops;
    maybeFinish();
}

// Called from the last tick and after each drop, so whichever ends last sends the report. With two
// balls falling, the tick and the first drop return here and the second drop gets through.
void HeadlessTableDriver::maybeFinish() {
    if (_simTimer || _runningDrops > 0 || _gameOver) return;
    if (auto* game = AbstractGameDataProxy::proxy()) {
        // The flags are cleared before the notification, so the code that judges the rest already
        // sees the table as still.
        game->setInBallMoving(false);
        game->setInHittingBall(false);
    }
    if (auto* f = facade()) f->sendNotification(F::BALL_MOVED_FINISH, _lastHitCount);
}

// Does nothing while the cue ball is in play, so a normal turn leaves it where it stopped.
// Otherwise it goes to the reset point and is then moved to a valid place, as another ball may lie
// there; the last position is stored after that move so that it matches the final place.
void HeadlessTableDriver::placeCueBallForTurn() {
    auto& cue = PoolDatas::guideBall;
    if (!cue || cue->state() == BallData::nSTATE_IN_PLAY || !PoolDatas::tableConfig) return;
    cue->resetThisBall();
    const auto& p = PoolDatas::tableConfig->GUIDE_RESET_POSITION;
    cue->setPosition(p.x, p.y);
    cue->setState(BallData::nSTATE_IN_PLAY);
    uitls::BallUtils::moveBallVaildPosition(*cue);
    cue->setLast_position();
}

}  // namespace billiard
