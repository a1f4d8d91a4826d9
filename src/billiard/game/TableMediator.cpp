/*
 * Turns bus messages into what happens on the table: aiming, the strike, the run of the balls and
 * its end. beginHitBall opens a turn, startHitBall prepares a committed shot, and the HITTING_BALL
 * message brings it to hittingBall, which strikes the cue ball and starts the table loop. The loop
 * answers through onRest and onDropEnd, and BALL_MOVED_FINISH closes the run. _hitBallVo holds the
 * shot being aimed and _finalRecord the one to be struck, while the resting cue ball's velocity
 * serves as the aim direction. The game proxy can be absent; a method that does not test for it
 * relies on its caller.
 */
#include "billiard/game/TableMediator.h"

#include <cmath>
#include <exception>

#include "billiard/VarevedGameFacade.h"
#include "billiard/ball/IBallView.h"
#include "billiard/ball/PoolDatas.h"
#include "billiard/collision/CollisionEngine.h"
#include "billiard/controller/game/StartHittingBallWithVoCommand.h"
#include "billiard/cue/CueEngine.h"
#include "billiard/model/ConfigProxy.h"
#include "billiard/model/data/server/ServerHittingBallVo.h"
#include "billiard/model/game/AbstractGameDataProxy.h"
#include "billiard/model/game/IGameSounds.h"
#include "billiard/model/game/MatchServices.h"
#include "billiard/model/game/NormalGameDataProxy.h"
#include "billiard/model/game/ShotFacts.h"
#include "billiard/utils/GameUtils.h"
#include "billiard/vo/ShotPower.h"
#include "common/math/Math2.h"
#include "platform/mvc/Facade.h"
#include "platform/tween/Tween.h"
#include "uitls/BallUtils.h"

namespace billiard {

namespace {
using F = VarevedGameFacade;
using common::Vector2D;

// Both coordinates have to pass, since one NaN or infinity would spread through the arithmetic
// that follows.
bool finite(const Vector2D& v) {
    return std::isfinite(v.x) && std::isfinite(v.y);
}

// The unit vector from `from` toward `to`, or nothing when there is no direction (the same point,
// or numbers that are not finite).
std::optional<Vector2D> directionTo(const Vector2D& from, const Vector2D& to) {
    Vector2D d{to.x - from.x, to.y - from.y};
    // Subtracting two huge finite numbers can overflow to infinity, so the difference is tested
    // and not just the inputs. From (100, 50) to (103, 54) it is (3, 4), which normalises to (0.6,
    // 0.8).
    if (!finite(d) || (d.x == 0 && d.y == 0)) return std::nullopt;
    d.normalise();
    if (!finite(d)) return std::nullopt;
    return d;
}

// For log lines: std::to_string writes six decimals and also spells out NaN and infinity, so a
// refused point stays readable.
std::string pointText(const Vector2D& p) {
    return "(" + std::to_string(p.x) + ", " + std::to_string(p.y) + ")";
}
}  // namespace

// The stepper's shot bookkeeping as the rules read it.
class TableMediator::EngineShotFacts : public ShotFacts {
  public:
    explicit EngineShotFacts(TableWorld& world) : _world(world) {}
    int firstCollisionBallNumber() const override {
        const BallData* b = _world.book.firstCollisionBall;
        // -1 means that no ball was hit yet; 0 would not do, as it is a ball number in use (see
        // initTableBalls).
        return b ? b->number() : -1;
    }
    int collisionLineCount() const override { return _world.book.collisionLineCount; }
    void clearShot() override { _world.book.clear(); }

  private:
    // Not owned: the mediator's _worldOwner keeps the world alive, and the facts are read from it
    // live, with no copy.
    TableWorld& _world;
};

// Members are initialised in the order the class declares them, not in the order written here.
// _world binds to *_worldOwner, and _facts and _tableLoop both take _world, so the declarations
// have to keep that sequence. The loop's callbacks capture `this`, and _strikeCount is read when
// the run finishes, not when the callback is made.
TableMediator::TableMediator(std::shared_ptr<TableWorld> world, platform::MainLoop& loop,
                             IBallViewOwner& gameMainView, IAimsView& aimsView, IGameSounds* sounds)
    : platform::mvc::Mediator(NAME),
      _loop(loop),
      _worldOwner(std::move(world)),
      _world(*_worldOwner),
      _gameMainView(gameMainView),
      _aimsView(aimsView),
      _sounds(sounds),
      _facts(std::make_unique<EngineShotFacts>(_world)),
      _tableLoop(loop, _world, gameMainView,
                 {[this] { onRest(); }, [this](const BallPtr& ball) { onDropEnd(ball); },
                  [this] { send(F::BALL_MOVED_FINISH, _strikeCount); },
                  [this](const std::string& text) { logError(text); }}) {
    // Installed as a plain pointer for the rules to read, so the destructor has to take it back
    // before _facts goes.
    ShotFacts::install(_facts.get());
    _world.sounds = sounds;
    _juggler.attach(loop);
}

// Stops whatever could still call back into this object: the loop, the idle-aiming timer, the
// glide with its redraw timer, and the pocket drops. Their callbacks capture `this`.
TableMediator::~TableMediator() {
    _tableLoop.stop();
    stopEmuRotation();
    stopGlide();
    _gameMainView.stopAllDrops();
    // Taken back only if still ours: a mediator built before this one is destroyed may already
    // have installed its own facts, and those must stay. The sounds on the next line follow the
    // same rule.
    if (&ShotFacts::current() == _facts.get()) ShotFacts::install(nullptr);
    if (_sounds && _world.sounds == _sounds) _world.sounds = nullptr;
}

// Pairs with the chain in handleNotification: a name has to stand in both places, because a
// message that is not listed here is not delivered to this mediator.
std::vector<std::string> TableMediator::listNotificationInterests() const {
    return {F::START_HITTING_BALL,
            F::UPDATE_GUIDE_ANGLE,
            F::BEGIN_HITTING_BALL,
            F::UPDATE_CUE_POWER_AND_VIEW,
            F::UPDATE_SELF_CUB,
            F::UPDATE_OPPONENT_CUB,
            F::HITTING_BALL_STOP_WAVE,
            F::UPDATE_CUE_ANGLE_BY_RANDOM,
            F::UPDATE_CUE_ROTATION_BY_OPPONENT,
            F::UPDATE_CUE_ROTATION_BY_OPPONENT_SLOW,
            F::UPDATE_GUIDE_BALL_MOVE_POSITION,
            F::END_HITTING_BALL_AS_TIME_OUT,
            F::SET_MAX_POW,
            F::SET_HIT_BALL_VO,
            F::UPDATE_CUE_POWER_WITH_TWEEN,
            F::CUE_MOVE_TO_TABLE_COMPLETE,
            F::UPDATE_CUE_VELOCITY_WITH_POSITION,
            F::HITTING_BALL,
            F::ADD_HIT_BALL_EVENT,
            F::REMOVE_HIT_BALL_EVENT,
            F::START_PLAY_GAME,
            F::GAME_OVER,
            F::RESUME_GAME,
            F::APP_ACTIVATE,
            F::APP_DEACTIVATE,
            F::RESET_ALL_BALL_AT_TIMEMODE,
            F::UPDATE_CUE_ROTATION_BY_OPPONENT_FINAL,
            F::INIT_TABLE_BALLS,
            F::RENDER_TABLE_BALLS_FORCE,
            F::CLEAR_TABLE,
            F::MOVE_GUIDE_BALL_END,
            F::CHANGE_MOBILE_CTR_MODE,
            F::BALL_IN_POCKET,
            F::SHOW_HIT_BALL_TIPS,
            F::REVIEW_RESUME,
            F::REVIEW_PAUSE};
}

// Dispatches by name and, where a message carries data, by the type of its body. When bodyAs gives
// null the branch mostly does nothing, so a sender has to use exactly the type tested here;
// SET_HIT_BALL_VO is the exception, as it then clears the record.
void TableMediator::handleNotification(const platform::mvc::Notification& note) {
    const std::string& name = note.name();
    auto* g = game();
    if (name == F::START_HITTING_BALL) {
        onStartHittingBall(note);
    } else if (name == F::UPDATE_GUIDE_ANGLE) {
        if (const auto* p = note.bodyAs<Vector2D>()) {
            _hitBallVo.guideBallPoint = *p;
            // The aim point itself has not changed; sending it again makes the aim redraw with the
            // new contact point.
            send(F::UPDATE_CUE_VELOCITY_WITH_POSITION, _hitBallVo.veloWithPosition);
        }
    } else if (name == F::BEGIN_HITTING_BALL) {
        beginHitBall();
    } else if (name == F::UPDATE_CUE_POWER_AND_VIEW) {
        if (const auto* pw = note.bodyAs<int>()) {
            // Stored before the redraw, which reads the power from _hitBallVo.
            _hitBallVo.power = *pw;
            if (auto* cue = currentCue()) cue->updatePowPosition(*pw);
            redrawAlongCurrentDirection();
        }
    } else if (name == F::UPDATE_SELF_CUB || name == F::UPDATE_OPPONENT_CUB) {
        if (const auto* id = note.bodyAs<std::string>()) updateCueType(name == F::UPDATE_SELF_CUB, *id);
    } else if (name == F::HITTING_BALL_STOP_WAVE) {
        if (auto* cue = currentCue()) cue->setIsWaveTween(false);
    } else if (name == F::UPDATE_CUE_ANGLE_BY_RANDOM) {
        if (const auto* p = note.bodyAs<Vector2D>(); p && currentCue())
            currentCue()->startCueRotationTween(0.4, *p);
    } else if (name == F::UPDATE_CUE_ROTATION_BY_OPPONENT) {
        if (const auto* p = note.bodyAs<Vector2D>()) turnCue(*p, 0.4, false);
    } else if (name == F::UPDATE_CUE_ROTATION_BY_OPPONENT_SLOW) {
        if (const auto* p = note.bodyAs<Vector2D>()) turnCue(*p, 0.8, false);
    } else if (name == F::UPDATE_CUE_ROTATION_BY_OPPONENT_FINAL) {
        if (const auto* p = note.bodyAs<Vector2D>()) turnCue(*p, 0.8, true);
    } else if (name == F::UPDATE_GUIDE_BALL_MOVE_POSITION) {
        if (const auto* p = note.bodyAs<Vector2D>()) moveGuideBallPosition(*p);
    } else if (name == F::END_HITTING_BALL_AS_TIME_OUT) {
        if (const auto* role = note.bodyAs<int>()) endHitBall(*role);
    } else if (name == F::SET_MAX_POW) {
        // Accepts either integer type. A negative int is refused because the cast would wrap it:
        // -1 would become 4294967295, in effect no limit.
        if (const auto* v = note.bodyAs<std::uint32_t>())
            _maxPow = *v;
        else if (const auto* i = note.bodyAs<int>(); i && *i >= 0)
            _maxPow = static_cast<std::uint32_t>(*i);
    } else if (name == F::SET_HIT_BALL_VO) {
        // A message without a record clears the old one, so hittingBall then has nothing to strike
        // except in a game against a local friend.
        if (const auto* vo = note.bodyAs<HittingBallVo>())
            _finalRecord = vo->clone();
        else
            _finalRecord.reset();
    } else if (name == F::UPDATE_CUE_POWER_WITH_TWEEN) {
        if (const auto* pw = note.bodyAs<int>()) {
            _hitBallVo.power = *pw;
            if (auto* cue = currentCue()) cue->startCuePowTween(*pw);
        }
    } else if (name == F::CUE_MOVE_TO_TABLE_COMPLETE) {
        onCueArrived();
    } else if (name == F::UPDATE_CUE_VELOCITY_WITH_POSITION) {
        if (const auto* p = note.bodyAs<Vector2D>()) {
            setAimPoint(*p);
            // Draws from the stored point rather than from *p, so a point that setAimPoint refused
            // leaves the last good aim on the table.
            redraw(_hitBallVo.veloWithPosition);
        }
    } else if (name == F::HITTING_BALL) {
        hittingBall();
    } else if (name == F::ADD_HIT_BALL_EVENT) {
        if (_gameTop && ownOrFriendTurn()) _gameTop->addEvts();
    } else if (name == F::REMOVE_HIT_BALL_EVENT) {
        if (_gameTop) _gameTop->removeEvts();
    } else if (name == F::START_PLAY_GAME) {
        startGame();
    } else if (name == F::GAME_OVER) {
        onGameOver();
    } else if (name == F::RESUME_GAME) {
        _isGameOver = false;
    } else if (name == F::APP_DEACTIVATE) {
        onDeactivate();
    } else if (name == F::APP_ACTIVATE) {
        onActivate();
    } else if (name == F::RESET_ALL_BALL_AT_TIMEMODE) {
        resetTableBallsAtTimeMode();
    } else if (name == F::INIT_TABLE_BALLS) {
        initTableBalls();
    } else if (name == F::CLEAR_TABLE) {
        clear();
    } else if (name == F::MOVE_GUIDE_BALL_END) {
        moveGuideBallEnd();
    } else if (name == F::CHANGE_MOBILE_CTR_MODE) {
        if (g && _gameTop && ownOrFriendTurn()) {
            // Detached and attached again so that the input events are set up anew under the
            // changed control mode.
            _gameTop->removeEvts();
            _gameTop->addEvts();
        }
    } else if (name == F::BALL_IN_POCKET) {
        // onDropEnd sends this same message, so the loop learns through the bus that a drop was
        // counted, and its finished report waits for that.
        _tableLoop.dropCounted();
    } else if (name == F::SHOW_HIT_BALL_TIPS) {
        if (const auto* numbers = note.bodyAs<std::vector<int>>())
            _aimsView.showHitTipsByBallNumbers(*numbers);
    } else if (name == F::REVIEW_PAUSE) {
        onReviewPause();
    } else if (name == F::REVIEW_RESUME) {
        onReviewResume();
    }
    // "RENDER_TABLE_BALLS_FORCE" asks nothing of the table.
}

// --- helpers ---

AbstractGameDataProxy* TableMediator::game() const {
    return AbstractGameDataProxy::proxy();
}

// Seat 0 is the player at this device; in a game against a local friend both seats are. Without a
// game it is nobody's turn.
bool TableMediator::ownOrFriendTurn() const {
    auto* g = game();
    return g && (g->currPlayer() == 0 || g->isLocalVsFriend());
}

// Stricter than ownOrFriendTurn: seat 0's turn does not count when the shots come from recorded
// data, since nobody here is aiming then.
bool TableMediator::localControl() const {
    auto* g = game();
    return g && ((g->currPlayer() == 0 && !g->isFromData()) || g->isLocalVsFriend());
}

// The cue of the seat whose turn it is, or seat 0's when there is no game. Null until setGameTop
// has supplied a cue view, so callers test it.
ICueSiteComp* TableMediator::currentCue() const {
    if (!_cuesView) return nullptr;
    auto* g = game();
    return &_cuesView->getCurrCueComp(!g || g->currPlayer() == 0);
}

// Without a facade the message is dropped silently, so methods can be called while the mediator is
// not registered.
void TableMediator::send(const std::string& name, std::any body) {
    if (facade()) sendNotification(name, std::move(body));
}

void TableMediator::logError(const std::string& text) const {
    MatchServices::current().logError("TableMediator", text);
}

// Both pointers change together because the cue view belongs to the game top; keeping the old one
// after a null would leave it dangling. Neither is owned here.
void TableMediator::setGameTop(IGameTopContanter* gameTop) {
    _gameTop = gameTop;
    _cuesView = gameTop ? &gameTop->cueView() : nullptr;
}

// --- the simulation loop ---

void TableMediator::onDropEnd(const BallPtr& ball) {
    if (_sounds) _sounds->playIntoPocket(1);
    send(F::BALL_IN_POCKET, ball);
}

// Called by the loop when the balls have stopped, though drops may still be running. Settles the
// balls, clears the shot's power and halts the timer; the end of the run is reported separately,
// once no drop is pending.
void TableMediator::onRest() {
    auto* g = game();
    if (auto* cue = currentCue()) cue->resetCue();
    _tableLoop.settleBalls();
    send(F::RESET_GUIDE_ANGLE_AND_POW);
    _hitBallVo.power = 0;
    _tableLoop.resetClock();
    _tableLoop.stop();
    if (g) g->setInBallMoving(false);
    // Comes last because it reports finished at once when no drop is pending. Listeners of
    // BALL_MOVED_FINISH then find the timer stopped and the moving flag down, and can open the
    // next turn.
    _tableLoop.rested();
}

// For a new run: begin() forgets pending drops and any rest already reached. resumeMoveTimer skips
// that step, because an interrupted run still needs both.
void TableMediator::startMoveTimer() {
    _tableLoop.begin();
    restartMoveTimer();
}

void TableMediator::resumeMoveTimer() {
    // Leaves the pause out of the simulation. Without it, the first tick after a 10 s pause would
    // cover that time with about 303 steps of 0.033 s, and the balls would jump.
    _tableLoop.resumeClock();
    restartMoveTimer();
}

void TableMediator::restartMoveTimer() {
    // From here until beginHitBall the cue ball can be neither aimed nor placed: redraw and
    // moveGuideBallPosition both test this flag.
    if (auto* g = game()) g->setCanMoveBall(false);
    _tableLoop.markStart();
    if (_reviewPaused) {
        // The resumption starts it.
        _pausedInMove = true;
        return;
    }
    _tableLoop.run();
}

// Starts a new game on a cleared table. The loop is started although nothing has been struck: with
// still balls its first tick is already a rest, so the opening goes through the same onRest and
// finished reports as a shot.
void TableMediator::startGame() {
    // Lowered before startMoveTimer below, which would otherwise hold the run back for a
    // resumption.
    _reviewPaused = false;
    _lastDirection = Vector2D{1, 0};
    if (_gameTop) _gameTop->setVeloMicroVisible(false, true);
    auto* g = game();
    if (g) {
        g->setPassGameTime(0);
        g->setGameTime(0);
    }
    clear();
    if (g && g->isTrickShotGame() && MatchServices::current().trickIsLockAtKitchen())
        _isGuideBallInKitchen = true;
    _isGameOver = false;
    initTableBalls();
    // Has to follow initTableBalls, which hands over the list of pocketed balls that this call
    // works through.
    if (g) g->processTmpInPocketBalls();
    _inPause = false;
    _pendingStrike.reset();
    startMoveTimer();
    // clear() lowered the flag, so it is raised again once the loop is started; onRest lowers it
    // at the end of the run.
    if (g) g->setInBallMoving(true);
    send(F::RESET_GUIDE_ANGLE_AND_POW);
}

// Brings the table back to empty and stops whatever was moving on it. startGame calls it before
// setting up the balls, so state that must survive into the new game has to be set afterwards.
void TableMediator::clear() {
    _hitBallVo.power = 0;
    _tableLoop.resetClock();
    _gameMainView.clearAllBall();
    // Drops of the table being cleared never reach the rules of the next game.
    _tableLoop.stopDrops();
    stopGlide();
    if (_gameTop) _gameTop->unShowHand();
    _tableLoop.stop();
    if (auto* g = game()) g->setInBallMoving(false);
    stopEmuRotation();
    send(F::REMOVE_HIT_BALL_EVENT);
    _aimsView.setAimLayerVisible(false);
    if (_cuesView) _cuesView->resetCues();
    if (_gameTop) _gameTop->hideVeloMicro();
    _isGuideBallInKitchen = false;
    // -1 equals no hit count. If the old numbers stayed, a new game whose first shot has the same
    // count as the last game's final shot would see it dropped as a repeat.
    _lastHitBallCount = -1;
    _lastCommitCount = -1;
}

// Gives views to the balls in play and hands the pocketed ones to the game. If adding a view
// throws, the error is logged and the pocketed list is not passed on, though views already added
// remain.
void TableMediator::initTableBalls() {
    std::vector<BallPtr> pocketed;
    try {
        // A copy, so the loop holds its own list while views are being added.
        auto balls = _world.balls;
        for (const auto& b : balls) {
            if (!b) continue;
            // The cue ball, number 0, gets a view even when pocketed, because resetGuide puts it
            // back into play later and shows that view.
            if (b->state() == BallData::nSTATE_IN_PLAY || b->number() == 0) _gameMainView.addBallView(*b);
            if (b->state() == BallData::nSTATE_POCKETED) pocketed.push_back(b);
        }
    } catch (const std::exception& e) {
        logError(std::string("initTableBalls : ") + e.what());
        return;
    }
    if (!pocketed.empty())
        if (auto* g = game()) g->setTmpInPocketBalls(pocketed);
}

// Puts the balls that left play back on the table, leaving the cue ball and those still in play
// untouched. It sets no positions: a ball appears wherever its data places it.
void TableMediator::resetTableBallsAtTimeMode() {
    auto balls = _world.balls;
    for (const auto& b : balls) {
        if (!b || b == _world.guideBall || b->state() == BallData::nSTATE_IN_PLAY) continue;
        b->setState(BallData::nSTATE_IN_PLAY);
        _gameMainView.addBallView(*b);
        if (auto* view = b->ballView()) view->setVisible(true);
        b->updateVisualBall();
    }
}

void TableMediator::onGameOver() {
    // Blocks later strikes: onStartHittingBall and hittingBall both test it, and onActivate does
    // not resume the loop while it is set.
    _isGameOver = true;
    auto* g = game();
    if (g) g->setGameTimeAtGameOver();
    send(F::REMOVE_HIT_BALL_EVENT);
    _tableLoop.stop();
    // Balls stopped by the verdict never come to a rest that would be judged.
    _tableLoop.forgetRest();
    if (g) g->setInBallMoving(false);
    if (_cuesView) _cuesView->resetCues();
    _aimsView.setAimLayerVisible(false);
    if (_gameTop) _gameTop->setVeloMicroVisible(false);
}

void TableMediator::onDeactivate() {
    auto* g = game();
    if (!g) return;
    // Adds the stretch just played to the time from before. With 5000 already passed, a start at
    // 20000 and the clock now at 23000, the total becomes 8000.
    g->setPassGameTime(g->passGameTime() + static_cast<int>(nowMs() - g->startGameTime()));
    // The game's moving flag stays up on purpose of the return: onActivate reads it to know that a
    // run was interrupted.
    _tableLoop.stop();
    _inPause = true;
}

void TableMediator::onActivate() {
    _inPause = false;
    auto* g = game();
    // An online game is re-entered by the scene instead.
    if (!g || !g->isLocalGame() || g->isGameOver() || _isGameOver) return;
    g->setPassGameTime(g->passGameTime());
    // Either the balls were moving and the run goes on, or a strike arrived during the pause and
    // is made now. The two exclude each other, since a strike in the pause started no run.
    if (g->inBallMoving()) {
        resumeMoveTimer();
    } else if (_pendingStrike) {
        // Cleared before the message goes out. The stored copy serves only as a sign here:
        // hittingBall picks the record to strike again by its own rules.
        _pendingStrike.reset();
        send(F::HITTING_BALL);
    }
}

void TableMediator::onReviewPause() {
    auto* g = game();
    // A finished replay has nothing left to hold.
    if (!g || !g->isReviewGame() || g->isGameOver() || _reviewPaused) return;
    _reviewPaused = true;
    // Notes which of two things was interrupted. With balls moving, stopping the loop is enough;
    // before the strike, the cue's tweens and the delayed hit have to go as well, or the shot
    // would be struck during the pause.
    if (isMoveTimerRunning()) {
        _tableLoop.stop();
        _pausedInMove = true;
    } else {
        _pausedInMove = false;
        if (auto* cue = currentCue()) cue->stopAndClearTweens();
        StartHittingBallWithVoCommand::killHitDelays();
    }
}

void TableMediator::onReviewResume() {
    auto* g = game();
    if (!g || !g->isReviewGame() || !_reviewPaused) return;
    _reviewPaused = false;
    // Once the replay is over (a dialog closed over the review-over dialog) nothing is struck again.
    if (g->isGameOver()) {
        _pausedInMove = false;
        return;
    }
    if (_pausedInMove) {
        _pausedInMove = false;
        resumeMoveTimer();
    } else if (StartHittingBallWithVoCommand::isFinal()) {
        // Sent without a body, which onStartHittingBall lets through whichever seat is playing.
        send(F::START_HITTING_BALL);
    } else if (_finalRecord) {
        send(F::START_HITTING_BALL_WITH_VO, *_finalRecord);
    }
}

// --- the turn and the shot ---

void TableMediator::beginHitBall() {
    auto* g = game();
    if (!g) return;
    // Has to come before the redraw below, which does nothing while the ball may not be moved.
    g->setCanMoveBall(true);
    g->setInHittingBall(false);
    const bool self = g->currPlayer() == 0;
    if (!self && _gameTop) _gameTop->hideVeloMicro();
    _hitBallVo.power = 0;
    // A pocketed cue ball goes back on the table first, because the aim is drawn only for a ball
    // in play.
    if (_world.guideBall && _world.guideBall->state() != BallData::nSTATE_IN_PLAY) resetGuide();
    if (g->currRoundIsFreeBall() && _gameTop) {
        _gameTop->showHand(localControl());
        if (localControl()) _gameTop->addHandEvt();
    }
    // After a strike _lastDirection holds the cue ball's full speed, so it is cut to unit length:
    // (300, 400) becomes (0.6, 0.8). A missing, zero or non-finite direction falls back to (1, 0),
    // since normalising it would give nothing usable.
    Vector2D dir = _lastDirection.value_or(Vector2D{1, 0});
    if (!finite(dir) || (dir.x == 0 && dir.y == 0)) dir = {1, 0};
    dir.normalise();
    _lastDirection = dir;
    ICueSiteComp* cue = currentCue();
    _aimsView.setCurrCueSiteComp(cue);
    if (const auto& ball = _world.guideBall) {
        ball->setVelocityWithPoint(dir);
        // The aim point follows the turn's first direction, so a spin change before any aim keeps it.
        _hitBallVo.veloWithPosition = {ball->positionX() + dir.x, ball->positionY() + dir.y};
        redraw(_hitBallVo.veloWithPosition);
    }
    _aimsView.updateCuePosition();
    if (cue) {
        cue->resetCue();
        cue->startMoveCubToTable(_aimsView.getCuePositionX(), _aimsView.getCuePositionY(),
                                 _aimsView.getCueRotation());
    }
    stopEmuRotation();
    if (!g->isLocalVsFriend()) {
        // The cue is solid when the player here is aiming and half transparent for an opponent or
        // recorded shots. Games against a local friend leave the alpha alone.
        _aimsView.setCueAlpha(self && !g->isFromData() ? 1 : 0.5);
        if (!self && !g->isLocalGame() && g->robotLevel() > 0) startEmuRotation();
    }
    if (g->getTotalHittingBallCount() > 1 && g->gameType() == 10 && ownOrFriendTurn())
        if (auto* normal = NormalGameDataProxy::proxy())
            _aimsView.showHitTipsByBallNumbers(normal->getCurrHitBallNumbers());
}

// Returns the cue ball to the reset position. It is put into play and shown before being shifted
// to a valid place, and its last position is recorded after the shift, so that both positions
// agree.
void TableMediator::resetGuide() {
    auto& cue = _world.guideBall;
    if (!cue || !_world.tableConfig) return;
    cue->resetThisBall();
    cue->setPositionWithPoint(_world.tableConfig->GUIDE_RESET_POSITION);
    cue->setState(BallData::nSTATE_IN_PLAY);
    if (auto* view = cue->ballView()) view->setVisible(true);
    uitls::BallUtils::moveBallVaildPosition(_world, *cue);
    cue->setLast_position();
    cue->updateVisualBall();
}

// Input opens only after the cue has reached the table, and only under local control: a replay
// shows the aim layer but takes no strokes.
void TableMediator::onCueArrived() {
    _aimsView.setAimLayerVisible(true);
    if (localControl()) send(F::ADD_HIT_BALL_EVENT);
}

void TableMediator::setAimPoint(const Vector2D& point) {
    // A point that is not finite has no place on the table; keep the last one.
    if (!finite(point)) {
        logError("aim point " + pointText(point) + " ignored");
        return;
    }
    _hitBallVo.veloWithPosition = point;
}

// Points the cue ball from its centre toward `point` and draws the aim from there. Nothing happens
// unless the ball is in play and may be moved, so callers need not check the phase of the turn.
void TableMediator::redraw(const Vector2D& point) {
    auto* g = game();
    const auto& ball = _world.guideBall;
    if (!ball || ball->state() != BallData::nSTATE_IN_PLAY || !g || !g->canMoveBall()) return;
    // An aim point on the cue ball's centre has no direction: the last one stays.
    if (auto dir = directionTo(ball->positionClone(), point)) ball->setVelocityWithPoint(*dir);
    CueEngine::updateAim(_world, *ball, _hitBallVo.guideBallPoint, _hitBallVo.power,
                         _world.isPcVer ? PoolDatas::timerMileSec : PoolDatas::timerHandSec,
                         g->guideStarWithTarget(), g->targetBallWithAngle());
    // One velocity vector ahead of the ball, enough to give the direction. A ball at (100, 200)
    // aimed at (130, 240) gets velocity (0.6, 0.8), so tp is (100.6, 200.8).
    const Vector2D tp{ball->positionX() + ball->velocityX(), ball->positionY() + ball->velocityY()};
    _aimsView.rotationCueSpAndDrawAim(tp, _hitBallVo.power, g->guideLength(), g->targetLength(),
                                      g->guideStarWithTarget(), g->targetBallWithAngle(), g->isClose8Ball(),
                                      g->getCurrPlayerBallType(), g->getCurrPlayerInPocketBallsLenght(),
                                      g->isShowAimDisable(), g->isTrickShotGame());
    if (_gameTop && ownOrFriendTurn()) {
        // Mobile controls are assumed off the PC unless the config says otherwise. The fine-aiming
        // control shows only with those controls and while no power is set.
        bool mobileCtr = !_world.isPcVer;
        if (auto* config = ConfigProxy::proxy()) mobileCtr = config->usetUseMobileCtr();
        if (_hitBallVo.power > 0 || !mobileCtr) {
            _gameTop->hideVeloMicro();
        } else {
            _gameTop->showVeloMicro();
            _gameTop->setVeloMicroPosition();
            _gameTop->setVeloMicroAngle();
        }
    }
}

void TableMediator::redrawAlongCurrentDirection() {
    const auto& ball = _world.guideBall;
    if (!ball) return;
    // Builds a point that redraw turns back into the same direction. With zero velocity it is the
    // ball's own centre, and redraw then keeps the direction as it is.
    redraw({ball->positionX() + ball->velocityX(), ball->positionY() + ball->velocityY()});
}

void TableMediator::updateCueViews() {
    _aimsView.updateCuePosition();
    redrawAlongCurrentDirection();
}

// Commits the shot being aimed and tells the caller whether it was accepted. Without power nothing
// is committed and the cue control is shown again.
bool TableMediator::operEvtStartHitBall() {
    if (_hitBallVo.power <= 0) {
        send(F::SET_CUE_CTR_VISIBLE, true);
        return false;
    }
    auto* g = game();
    if (g && !g->isLocalGame() && !g->isFromData()) {
        // One shot per online turn: a second commit would send the server a second shot for
        // the same hit count.
        const int total = g->getTotalHittingBallCount();
        if (_lastCommitCount == total) {
            logError("operEvtStartHitBall: a second commit in hit count " + std::to_string(total) +
                     ", dropped");
            return false;
        }
        _lastCommitCount = total;
    }
    if (g) g->addOperVal(1);
    if (const auto& ball = _world.guideBall) {
        _hitBallVo.guideBallPosition = ball->positionClone();
        _hitBallVo.velocity = ball->velocityClone();
    }
    // The table is the only reader of the final record: it is kept here, not sent round the bus.
    _finalRecord = _hitBallVo.clone();
    // The body 0 makes onStartHittingBall check whose turn it is, unlike the message without a
    // body that a replay sends.
    send(F::START_HITTING_BALL, 0);
    return true;
}

void TableMediator::onStartHittingBall(const platform::mvc::Notification& note) {
    if (_isGameOver) return;
    auto* g = game();
    if (!g) return;
    g->setInHittingBall(true);
    // A message without a body is accepted for either seat; one with a body only on the own turn
    // or against a local friend. Anything else is logged and not played.
    if (!note.hasBody() || ownOrFriendTurn()) {
        startHitBall();
        return;
    }
    std::string body = "?";
    if (const auto* i = note.bodyAs<int>()) body = std::to_string(*i);
    MatchServices::current().logError("VarevedGameFacade.HITTING_BALL error",
                                      body + " , " + std::to_string(g->currPlayer()));
}

void TableMediator::startHitBall() {
    // A shot cannot start while balls are still moving; the position read below would be a passing
    // one.
    if (isMoveTimerRunning()) return;
    auto* g = game();
    const auto& ball = _world.guideBall;
    if (!g || !ball) return;
    if (_gameTop) _gameTop->hideVeloMicro();
    if (ownOrFriendTurn()) send(F::REMOVE_HIT_BALL_EVENT);
    send(F::HIDE_COUNT_DOWN);
    _aimsView.updateCuePosition();
    if (g->currRoundIsFreeBall() && _gameTop) {
        _gameTop->unShowHand();
        if (g->currPlayer() == 0) _gameTop->removeHandEvt();
    }
    _hitBallVo.guideBallPosition = ball->positionClone();
    // Works on a copy, so the unit direction set below goes into the shot and _hitBallVo keeps its
    // own velocity.
    HittingBallVo stroke = _hitBallVo.clone();
    Vector2D dir = ball->velocityClone();
    if (finite(dir) && (dir.x != 0 || dir.y != 0)) {
        dir.normalise();
        stroke.velocity = dir;
    }
    // Four routes: recorded data and an online opponent already have their record, so the cue's
    // wave is just stopped; a local game stores this stroke as the record first; the own online
    // shot goes to the server.
    if (g->isFromData()) {
        send(F::HITTING_BALL_STOP_WAVE);
    } else if (g->isLocalGame()) {
        _finalRecord = stroke.clone();
        send(F::HITTING_BALL_STOP_WAVE);
    } else if (g->currPlayer() != 0) {
        send(F::HITTING_BALL_STOP_WAVE);
    } else {
        sendOnline(stroke);
    }
}

// Sends the own shot to the server and, if that happened at once, plays it here without waiting.
// startHitBall has already checked the game and the cue ball, which are used untested here.
void TableMediator::sendOnline(HittingBallVo stroke) {
    auto* g = game();
    auto& svc = MatchServices::current();
    stroke.guideBallPosition = _world.guideBall->positionClone();
    stroke.plyaerId = 0;
    const bool atOnce = g->onlineGameCountDown() > 7;
    // Converted before it is copied into the message and the own record, so that both carry the
    // same power.
    stroke.power = playedPower(stroke.power);
    ServerHittingBallVo vo;
    vo.userId = svc.selfUserId();
    vo.ballHittingCount = g->getTotalHittingBallCount();
    vo.guideBallPointX = stroke.guideBallPoint.x;
    vo.guideBallPointY = stroke.guideBallPoint.y;
    vo.guideBallPositionX = stroke.guideBallPosition.x;
    vo.guideBallPositionY = stroke.guideBallPosition.y;
    vo.velocityX = stroke.velocity.x;
    vo.velocityY = stroke.velocity.y;
    vo.power = stroke.power;
    const bool sent = svc.sendHitBall(vo, atOnce);
    if (atOnce && sent) {
        HittingBallVo own = stroke.clone();
        // Comes to 16, because startHitBall takes this route only when seat 0 is playing.
        own.plyaerId = 16 + static_cast<std::int32_t>(g->currPlayer());
        _finalRecord = own;
        send(F::HITTING_BALL_STOP_WAVE);
    } else if (auto* cue = currentCue()) {
        // The server's echo of the shot makes the stroke.
        cue->startCueWaveInTween(stroke.power);
    }
}

// Makes the strike. The early returns rule out a paused local game, a finished game, balls still
// moving, a repeated online strike, and a missing, powerless or invalid record; after them the
// shot is saved, the cue ball struck and the loop started.
void TableMediator::hittingBall() {
    auto* g = game();
    auto& svc = MatchServices::current();
    if (_inPause && g && g->isLocalGame()) {
        _pendingStrike = _hitBallVo.clone();
        return;
    }
    if (_isGameOver) {
        if (_cuesView) _cuesView->resetCues();
        _aimsView.setAimLayerVisible(false);
        if (_gameTop) _gameTop->hideVeloMicro();
        return;
    }
    const int total = g ? g->getTotalHittingBallCount() : 0;
    if (isMoveTimerRunning()) {
        logError("isMoveTimerRunning :" + std::to_string(total) + " , " + svc.selfUserId());
        return;
    }
    if (g && !g->isLocalGame()) {
        if (_lastHitBallCount == total) return;  // a second strike in one online turn
        // Marked before the record is examined, so a strike that is turned down below also uses up
        // this hit count.
        _lastHitBallCount = total;
    }
    HittingBallVo record;
    // The committed record comes first. Only a game against a local friend may fall back on the
    // shot being aimed; elsewhere, without a record, nothing is struck.
    if (_finalRecord)
        record = _finalRecord->clone();
    else if (g && g->isLocalVsFriend())
        record = _hitBallVo.clone();
    else
        return;
    if (record.power <= 0) return;
    const auto& cueBall = _world.guideBall;
    if (!cueBall) return;
    // Records come from other players and saved games: a broken one never reaches the stepper.
    std::string why;
    if (!GameUtils::isValidShot(record, &why)) {
        logError("shot refused: " + why);
        return;
    }

    send(F::SAVE_HITTING_VO, record);
    if (g) {
        g->setCurrHitVo(record);
        if (g->isLocalGame()) {
            // The shooter's seat, which a resumed save replays the shot for.
            HittingBallVo saved = record;
            saved.plyaerId = static_cast<std::int32_t>(g->currPlayer());
            svc.saveHitBallVo(saved);
        }
        if (g->currPlayer() == 0 && !g->usedAimToolThisRound()) svc.useCurrCue();
    }
    if (auto* cue = currentCue()) cue->startMoveCueFromTableTween(0.6);
    _aimsView.setCueAlpha(1);
    _aimsView.setAimLayerVisible(false);
    if (g) g->setCurrHittingBallVo(record);
    // Dividing by 100.0 keeps the fraction: power 45 plays at 0.45.
    if (_sounds) _sounds->playHitCueBall(record.power / 100.0);

    // The start comes from the record, not from where the ball stands here, so a shot from another
    // player or a save begins at the point it was made from.
    cueBall->setPositionWithPoint(record.guideBallPosition);
    cueBall->updateVisualBall();
    CollisionEngine::strikeCueBall(_world, *cueBall, record, record.power);
    if (g) g->clearLastRoundData();
    // The struck velocity becomes the direction in which the next turn's aim opens.
    _lastDirection = cueBall->velocityClone();
    // Kept for BALL_MOVED_FINISH, so the end of the run names the hit count it was struck in.
    _strikeCount = total;
    startMoveTimer();
    if (g) g->setInBallMoving(true);
    send(F::UPDATE_REVIEW_LEFT_SHOTS);
}

// Takes the cue off the table when a turn runs out. Role 0 is the own seat, whose input is removed
// too, even if no cue view is set.
void TableMediator::endHitBall(int role) {
    if (_cuesView) {
        if (role == 0) {
            send(F::REMOVE_HIT_BALL_EVENT);
            _cuesView->seat1CueView().startMoveCueFromTableTween(0.3);
        } else {
            _cuesView->seat2CueView().startMoveCueFromTableTween(0.3);
            _aimsView.setCueAlpha(1);
        }
    } else if (role == 0) {
        send(F::REMOVE_HIT_BALL_EVENT);
    }
    _aimsView.updateCuePosition();
}

void TableMediator::moveGuideBallPosition(const Vector2D& target) {
    auto* g = game();
    const auto& ball = _world.guideBall;
    // Placement is allowed in a free-ball round or from recorded data, and only until the balls
    // start moving.
    if (!g || !ball || !(g->currRoundIsFreeBall() || g->isFromData()) || !g->canMoveBall()) return;
    // The point comes from another player's record: never put the cue ball off the table.
    bool onTable = finite(target);
    if (onTable && _world.tableConfig)
        onTable = uitls::BallUtils::isBallInRangeWithPosition(_world, target.x, target.y);
    if (!onTable) {
        logError("cue-ball placement at " + pointText(target) + " refused: off the table");
        return;
    }
    // One glide at a time: two would both write the ball's position.
    stopGlide();
    const Vector2D from = ball->positionClone();
    // The tween writes through a raw pointer to this float; the update callback's copy of `ratio`
    // keeps it alive as long as the tween holds the callback.
    auto ratio = std::make_shared<float>(0.f);
    auto tween = std::make_shared<platform::Tween>(this, GLIDE_SEC, platform::Ease::Linear);
    tween->animate(platform::TweenProperty::member(ratio.get()), 1.f);
    // The callbacks hold the ball itself, so the glide finishes on the same one even if the
    // world's cue ball is replaced.
    BallPtr moving = ball;
    tween->onUpdate([this, moving, from, target, ratio] {
        const double t = *ratio;
        // Straight-line interpolation from the start: x going from 100 to 200 stands at 125 when t
        // is 0.25.
        moving->setPosition(from.x + (target.x - from.x) * t, from.y + (target.y - from.y) * t);
        moving->setLast_position();
        moving->updateVisualBall();
        if (_gameTop) _gameTop->setGuideBallHandSpPosition(moving->positionX(), moving->positionY());
    });
    tween->onComplete([this, moving, target] {
        _glide.reset();
        // Sets the exact target, so no rounding from the float ratio remains in the final
        // position.
        moving->setPositionWithPoint(target);
        moving->setLast_position();
        moving->updateVisualBall();
        _aimsView.updateCuePosition();
        if (_gameTop) _gameTop->updateHandCompPosition();
    });
    _glide = _juggler.add(tween);
    // The aim is drawn from the ball's position, so it is redrawn after the glide's length. This
    // timer is separate from the tween, which is why stopGlide has to cancel both.
    _glideRedraw = _loop.timers().setTimeout(static_cast<std::int64_t>(GLIDE_SEC * 1000), [this] {
        _glideRedraw = 0;
        updateCueViews();
    });
}

// Ends the glide and leaves the ball where it has got to; the completion step that places it on
// the target is not run here.
void TableMediator::stopGlide() {
    if (_glide) _juggler.remove(_glide);
    _glide.reset();
    _loop.timers().cancel(_glideRedraw);
    _glideRedraw = 0;
}

void TableMediator::moveGuideBallEnd() {
    const auto& ball = _world.guideBall;
    if (!ball) return;
    // First, because the hand, the aim and the position sent at the end are all taken from the
    // corrected place.
    uitls::BallUtils::moveBallVaildPosition(_world, *ball);
    if (_gameTop) _gameTop->updateHandCompPosition();
    updateCueViews();
    if (_gameTop) _gameTop->setVeloMicroPosition();
    if (auto* view = ball->ballView()) view->setBallAlpha(1);
    ball->updateVisualBall();
    send(F::UPDATE_GUIDE_BALL_POSITION, ball->positionClone());
}

void TableMediator::turnCue(const Vector2D& point, double durationSec, bool final) {
    // A real turn of the cue ends the idle aiming, which would otherwise start turning the same
    // cue again.
    stopEmuRotation();
    auto* cue = currentCue();
    if (!cue) return;
    if (final)
        cue->startCueRotationTweenFinal(durationSec, point);
    else
        cue->startCueRotationTween(durationSec, point);
}

void TableMediator::updateCueType(bool self, const std::string& cueId) {
    if (_cuesView) (self ? _cuesView->seat1CueView() : _cuesView->seat2CueView()).setCueType(cueId);
    auto* g = game();
    // The cue's picture changes for either seat, but limits and contact point only when that seat
    // is playing: seat 0 for self, seat 1 for the opponent.
    if (!g || g->currPlayer() != (self ? 0u : 1u)) return;
    g->setCueDatas(cueId);
    send(F::SET_MAX_SPIN, g->maxSpin());
    send(F::SET_MAX_POW, g->maxPow());
    // Back to the centre, so a contact point chosen under the former cue's spin limit is not
    // carried over.
    _hitBallVo.guideBallPoint = {0, 0};
}

// --- the computer's idle aiming in an online room ---

void TableMediator::startEmuRotation() {
    // Raised before emuWait, which does nothing without it. From there emuWait and emuTurn set
    // each other's timers until stopEmuRotation or until no ball is left to aim at.
    _emuWaiting = true;
    auto* g = game();
    _emuGroup = g ? g->getCurrPlayerBallType() : -1;
    _emuExclude.clear();
    _emuCount = 0;
    emuWait();
}

void TableMediator::stopEmuRotation() {
    _emuWaiting = false;
    _loop.timers().cancel(_emuTimer);
    _emuTimer = 0;
}

void TableMediator::emuWait() {
    if (!_emuWaiting) return;
    // Waits 1000 to 1500 ms. With the 2000 to 3000 ms after a turn, the cue moves about once in 3
    // to 4.5 s.
    const auto ms = static_cast<std::int64_t>(common::Math2::random(1500, 1000));
    _emuTimer = _loop.timers().setTimeout(ms, [this] {
        _emuTimer = 0;
        emuTurn();
    });
}

void TableMediator::emuTurn() {
    const auto& cueBall = _world.guideBall;
    if (!cueBall) return stopEmuRotation();
    BallPtr target = uitls::BallUtils::getNearestBall(_world, *cueBall, _emuGroup, false, &_emuExclude);
    if (!target) return stopEmuRotation();  // nothing left to aim at
    // Up to 24 off the ball's centre on either axis, so repeated turns toward one ball do not land
    // on the same line.
    const Vector2D aim{target->positionX() + common::Math2::random(24, -24),
                       target->positionY() + common::Math2::random(24, -24)};
    // The offset point could fall on the cue ball's centre, which gives no direction; that turn is
    // skipped and the timer below still keeps the cycle going.
    if (auto dir = directionTo(cueBall->positionClone(), aim); dir && currentCue())
        currentCue()->startCueRotationTween(0.6,
                                            {cueBall->positionX() + dir->x, cueBall->positionY() + dir->y});
    const auto ms = static_cast<std::int64_t>(common::Math2::random(3000, 2000));
    _emuTimer = _loop.timers().setTimeout(ms, [this] {
        _emuTimer = 0;
        emuWait();
    });
    // After turns 3, 6, 9 and so on, the ball just aimed at is left out of later searches. In time
    // none remains, and the idle aiming ends by itself.
    if (++_emuCount % 3 == 0) _emuExclude.push_back(target->number());
}

}  // namespace billiard
