/*
 * Runs a game against a countdown: a one-second timer takes time off, pots add time and points,
 * and the tick that finds no time left ends the game. While the balls roll, targetBallInPocket and
 * guideBallInPocket note what fell; moveFinish then turns those notes into multiplier, combo,
 * score and rack, and opens the next stroke. Time, score, multiplier and combo are changed through
 * setters that also send a notification. init has to come before startGame, since it supplies the
 * time limit and lifts the game-over flag of the previous game.
 */
#include "billiard/model/game/time/TimeModeGameDataProxy.h"

#include <algorithm>
#include <cmath>

#include "billiard/GameTable.h"
#include "billiard/VarevedGameFacade.h"
#include "billiard/model/game/MatchSchedule.h"
#include "billiard/model/game/MatchServices.h"
#include "billiard/model/game/time/TimeModeGameOverVo.h"
#include "common/math/Math2.h"
#include "platform/core/MainLoop.h"

namespace billiard {

// _proxy is the game in progress, set by init and dropped by clearGameDataNow; _instance is the
// registered object and stays from construction to destruction.
TimeModeGameDataProxy* TimeModeGameDataProxy::_proxy = nullptr;
TimeModeGameDataProxy* TimeModeGameDataProxy::_instance = nullptr;

namespace {
using F = VarevedGameFacade;
platform::TimerService& timers() {
    return platform::MainLoop::instance().timers();
}
}  // namespace

// The configuration may still be null here; init looks it up again, and later uses test for null.
TimeModeGameDataProxy::TimeModeGameDataProxy(TimeModeConfigProxy* config)
    : AbstractGameDataProxy(NAME), _config(config ? config : TimeModeConfigProxy::proxy()) {
    _instance = this;
}

TimeModeGameDataProxy::~TimeModeGameDataProxy() {
    // The timer's callback holds a bare this, so it must be cancelled before the object goes.
    stopTimer();
    if (_proxy == this) _proxy = nullptr;
    if (_instance == this) _instance = nullptr;
    if (AbstractGameDataProxy::proxy() == this) AbstractGameDataProxy::clearCurrProxy();
}

bool TimeModeGameDataProxy::initGameData(const EnterGameVo& vo) {
    // Read before init runs, because init sets _proxy itself.
    bool fresh = _proxy == nullptr;
    if (!fresh) MatchServices::current().logError("TimeModeGameDataProxy", "initGameData proxy != null");
    if (_instance) _instance->init(vo);
    return fresh;
}

void TimeModeGameDataProxy::init(const EnterGameVo& vo) {
    AbstractGameDataProxy::init(vo);
    // A timer left from the previous game would make startGame return early.
    stopTimer();
    if (!_config) _config = TimeModeConfigProxy::proxy();
    _passTime = 0;
    _isGameOver = false;
    _leftBalls = _TOTAL_BALLS;
    _hitCount = 0;
    _inPocketHitCount = 0;
    _currHitInPocket.clear();
    _rack = 1;
    _inPocketBalls = 0;
    _comboHit = 0;
    _maxComboHit = 1;
    _maxMultiple = 1;
    // Set ahead of the setters below, so proxy() already answers when their notifications go out.
    _proxy = this;
    _guideInPocket = false;
    setLeftTime(_config ? _config->timeLimit() : 0);
    setScore(0);
    setMultiple(1);
    setComboIn(0);
}

// Raising _isGameOver turns startGame, pauseGame and restoreGame into no-ops until the next init.
void TimeModeGameDataProxy::clearGameDataNow() {
    MatchServices::current().calls.push_back("info clearGameData");
    _isGameOver = true;
    stopTimer();
    _proxy = nullptr;
}

void TimeModeGameDataProxy::stopTimer() {
    if (_timer) timers().cancel(_timer);
    _timer = 0;
}

void TimeModeGameDataProxy::startGame() {
    // A second interval would take two seconds off per second, so a running timer is left alone.
    if (_isGameOver || _timer) return;
    _timer = timers().setInterval(1000, [this] { tick(); });
}

void TimeModeGameDataProxy::pauseGame() {
    if (_isGameOver) return;
    stopTimer();
}

void TimeModeGameDataProxy::restoreGame() {
    if (_isGameOver) return;
    startGame();
}

// _passTime counts ticks, while the left time also moves with pots and penalties, so the two need
// not add up to the time limit.
void TimeModeGameDataProxy::tick() {
    ++_passTime;
    setLeftTime(_leftTime - 1);
    if (_leftTime <= 0) {
        stopTimer();
        // tick is public and can be called after the end; the flag keeps GAME_OVER to one per
        // game.
        if (!_isGameOver) {
            _isGameOver = true;
            setGameOver();
            sendNotification(F::GAME_OVER, TimeModeGameOverVo{});
        }
    }
}

// Reaching 0 here does not end the game, tick does: with 3 seconds left a penalty of 5 gives 0,
// and a pot before the next tick can still add time.
void TimeModeGameDataProxy::setLeftTime(int v) {
    _leftTime = std::max(0, v);
    sendNotification(F::UPDATE_TIMEMODE_TIME, _leftTime);
}

void TimeModeGameDataProxy::setScore(int v) {
    _score = v;
    sendNotification(F::UPDATE_TIMEMODE_SCOER, _score);
}

void TimeModeGameDataProxy::setMultiple(double v) {
    _multiple = std::max(1.0, v);
    if (_multiple > _maxMultiple) _maxMultiple = _multiple;
    sendNotification(F::UPDATE_TIMEMODE_MULTIPLE, _multiple);
}

void TimeModeGameDataProxy::setComboIn(int v) {
    _comboIn = v;
    sendNotification(F::UPDATE_TIMEMODE_COMBO, _comboIn);
}

// The penalty applies at once, so pots of the same stroke are scored in moveFinish with the
// lowered multiplier.
void TimeModeGameDataProxy::guideBallInPocket(const BallInPocketVo& vo) {
    const int subM = _config ? _config->guideSubM() : 0;
    const int subT = _config ? _config->guideSubT() : 0;
    setMultiple(std::max(1.0, _multiple - subM));
    setLeftTime(std::max(0, _leftTime - subT));
    _guideInPocket = true;
    sendNotification(F::UPDATE_TIMEMODE_GUIDE_BALL_IN_POCKET, vo);
}

// Time is granted per ball at once; points wait for moveFinish, because the multiplier depends on
// how many balls the stroke potted.
void TimeModeGameDataProxy::targetBallInPocket(const BallInPocketVo& vo) {
    _currHitInPocket.push_back(vo);
    setLeftTime(_leftTime + (_config ? _config->addTime() : 0));
    sendNotification(F::UPDATE_TIMEMODE_TARGET_BALL_IN_POCKET, vo);
}

void TimeModeGameDataProxy::useAimTool(int type) {
    // Tells a newly accepted tool from a repeat of the one in use, which earns no time.
    const int before = usedAimToolThisRoundId();
    AbstractGameDataProxy::useAimTool(type);
    // The base refuses a tool no better than the one in use, or one the player lacks.
    if (usedAimToolThisRoundId() == type && before != type)
        setLeftTime(_leftTime + (_config ? _config->useAimAddT() : 0));
}

// Settles the stroke after the balls rest. The multiplier is raised before scoring, so a stroke
// profits from its own bonus: with sameInOverBalls 3, pointBase 10 and multiplier 1, three plain
// balls give 1 + 2 = 3 and 30 * 3 = 90 points.
void TimeModeGameDataProxy::moveFinish() {
    ++_hitCount;
    addHittingBallCount(0);
    const bool potted = !_currHitInPocket.empty();
    if (potted) {
        const int n = static_cast<int>(_currHitInPocket.size());
        if (_config && n >= _config->sameInOverBalls()) {
            setMultiple(_multiple + (n - 1));
        } else {
            // A smaller pot moves the combo on by one per stroke, not per ball; at comboMCount it
            // starts over and pays comboMAdd.
            setComboIn(_comboIn + 1);
            if (_config && _comboIn >= _config->comboMCount()) {
                setComboIn(0);
                setMultiple(_multiple + _config->comboMAdd());
            }
        }
        int points = 0;
        for (const auto& b : _currHitInPocket) {
            points += _config ? _config->pointBase() : 0;
            if (b.withStar && _config) points += _config->pointWithStar();
            if (b.withOtherBall && _config) points += _config->pointWithBall();
        }
        setScore(_score + common::Math2::toInt(points * _multiple));
        ++_comboHit;
        ++_inPocketHitCount;
        _inPocketBalls += n;
        // _leftBalls is unsigned, so 2 left minus 3 potted would wrap to a huge number; it stops
        // at 0.
        _leftBalls = _leftBalls > static_cast<unsigned>(n) ? _leftBalls - static_cast<unsigned>(n) : 0;
        _currHitInPocket.clear();
        if (_config && static_cast<int>(_leftBalls) <= _config->restoreBalls()) {
            resetTimeModeBalls();
            sendNotification(F::RESET_ALL_BALL_AT_TIMEMODE);
            _leftBalls = _TOTAL_BALLS;
            ++_rack;
        }
    } else {
        // The finished run is recorded before _comboHit is cleared.
        _maxComboHit = std::max(_maxComboHit, _comboHit);
        setComboIn(0);
        _comboHit = 0;
    }
    resetCueData();
    sendNotification(F::BEGIN_HITTING_BALL, 0);
    auto& svc = MatchServices::current();
    if (_hitCount == 1) {
        const std::string tip = svc.text("roundEndStart");
        MatchSchedule::delay(100, [this, tip] { sendNotification(F::SHOW_TABLE_TIPS, tip); });
        svc.playSound("StartGame");
    } else {
        svc.playSound("MyTurn");
        if (potted && !_guideInPocket) sendNotification(F::SHOW_TABLE_TIPS, svc.text("roundEndContinute"));
    }
    // Cleared last, since the tip above still reads it.
    _guideInPocket = false;
}

void TimeModeGameDataProxy::updateAllDataView() {
    sendNotification(F::UPDATE_TIMEMODE_COMBO, _comboIn);
    sendNotification(F::UPDATE_TIMEMODE_TIME, _leftTime);
    sendNotification(F::UPDATE_TIMEMODE_SCOER, _score);
    sendNotification(F::UPDATE_TIMEMODE_MULTIPLE, _multiple);
}

// Each pass racks the balls that are not in play, then takes off balls in play that overlap
// another. Those taken off join the rack on the next pass, until a pass removes none.
void TimeModeGameDataProxy::resetTimeModeBalls() {
    auto& balls = gameTable().balls;
    const double R = gameTable().ballConfig ? gameTable().ballConfig->RADIUS : 12;
    const size_t objects = std::min<size_t>(15, balls.size());
    const double root3 = std::sqrt(3.0);
    for (int guard = 0; guard < 64; ++guard) {
        int slot = 0;
        for (size_t i = 0; i < objects; ++i) {
            auto& b = balls[i];
            if (!b || b == gameTable().guideBall || b->state() == BallData::nSTATE_IN_PLAY) continue;
            // Finds row r and place c in the triangle: slot 4 gives r = 2 and c = 4 - 3 = 1, the
            // middle ball of the third row, at y 189.
            int r = 0;
            while ((r + 1) * (r + 2) / 2 <= slot) ++r;
            const int c = slot - r * (r + 1) / 2;
            ++slot;
            b->resetThisBall();
            b->setState(BallData::nSTATE_IN_NONE);
            b->stopMoving();
            // Rows lie R * root3 apart and balls in a row 2 * R, so neighbours just touch.
            double x = 455 + r * R * root3;
            if (r == 4) x += common::Math2::randomSource().next() * 0.00001;
            b->setPosition(x, 189 + r * R - c * 2 * R);
            b->setLast_position();
        }
        bool tookOff = false;
        for (auto& b : balls) {
            if (!b || b->state() != BallData::nSTATE_IN_PLAY) continue;
            double best = -1;
            for (auto& o : balls) {
                // The guide ball is no neighbour here, but as b it is tested too, and comes off
                // when it stands within the rack.
                if (!o || o == b || o == gameTable().guideBall) continue;
                const double dx = o->positionX() - b->positionX(), dy = o->positionY() - b->positionY();
                const double d = std::sqrt(dx * dx + dy * dy);
                if (best < 0 || d < best) best = d;
            }
            if (best >= 0 && best < 2 * R) {
                b->setState(BallData::nSTATE_POCKETED);
                tookOff = true;
            }
        }
        if (!tookOff) return;
    }
}

}  // namespace billiard
