/*
 * Steps a cue stick through its states with timers and notices alone. The arrival timer or an
 * early aim or power request leads to arrive(), which opens WAIT_HIT, the state from which aim and
 * power notices are sent. Strikes run on their own timers, apart from the arrival. A request that
 * does not fit the current state mostly leaves it unchanged.
 */
#include "billiard/view/game/NullCueSiteComp.h"

#include <memory>

#include "billiard/VarevedGameFacade.h"

namespace billiard {

namespace {
using F = VarevedGameFacade;
// The drawn stick's states.
constexpr unsigned STAND_BY = 0, MOVE_TO_TABLE = 1, WAIT_HIT = 2, POW_UPDATE = 3, POW_UPDATED = 4,
                   ROTATION = 5, WAVE_IN = 6, WAVE_OUT = 7, HITTING = 8, MOVE_FROM_TABLE = 9;
}  // namespace

NullCueSiteComp::NullCueSiteComp(platform::TimerService& timers, Notify notify)
    : _timers(timers), _notify(std::move(notify)) {}

// The timer callbacks capture this, so the pending arrival and the strikes still waiting are
// cancelled before the object goes.
NullCueSiteComp::~NullCueSiteComp() {
    _timers.cancel(_arrival);
    for (auto id : _strikes) _timers.cancel(id);
}

void NullCueSiteComp::send(const std::string& name, std::any body) {
    if (_notify) _notify(name, std::move(body));
}

void NullCueSiteComp::resetCue() {
    // As the drawn stick: a running glide is left alone.
    _state = STAND_BY;
    _pow = 0;
}

void NullCueSiteComp::clearCue() {
    resetCue();
    _cueType.clear();
}

// Cancels the arrival only: pending strikes still fire, and the state stays as it was. A stick
// left in MOVE_TO_TABLE arrives on the next aim or power request.
void NullCueSiteComp::stopAndClearTweens() {
    _timers.cancel(_arrival);
    _arrival = 0;
}

void NullCueSiteComp::startMoveCubToTable(double tx, double ty, double trotation) {
    (void)tx;
    (void)ty;
    (void)trotation;
    _isWaveTween = true;
    if (_state == MOVE_FROM_TABLE) _state = STAND_BY;
    if (_state != STAND_BY) return;
    _state = MOVE_TO_TABLE;
    // After resetCue() during a glide the old timer may still be pending; cancelling it keeps a
    // single arrival.
    _timers.cancel(_arrival);
    _arrival = _timers.setTimeout(ARRIVAL_MS, [this] {
        _arrival = 0;
        arrive();
    });
}

// Cancelling the timer matters when a request forces the arrival early, or the completion notice
// would go out a second time.
void NullCueSiteComp::arrive() {
    _timers.cancel(_arrival);
    _arrival = 0;
    _state = WAIT_HIT;
    _pow = 0;
    send(F::CUE_MOVE_TO_TABLE_COMPLETE);
}

void NullCueSiteComp::aimTo(const common::Vector2D& tp) {
    // The animation ends at once: only its last point is sent.
    send(F::UPDATE_CUE_VELOCITY_WITH_POSITION, tp);
}

void NullCueSiteComp::startCueRotationTween(double durationSec, const common::Vector2D& tp) {
    (void)durationSec;
    if (_finalRotation) return;
    if (_state == MOVE_TO_TABLE || _state == STAND_BY) arrive();
    if (_state == ROTATION) _state = WAIT_HIT;
    if (_state == WAIT_HIT) aimTo(tp);
}

// Unlike the plain aim, this one also takes the stick out of the power states. The flag then
// blocks plain aims until the stick leaves the table.
void NullCueSiteComp::startCueRotationTweenFinal(double durationSec, const common::Vector2D& tp) {
    (void)durationSec;
    _finalRotation = true;
    if (_state == MOVE_TO_TABLE || _state == STAND_BY) arrive();
    if (_state == ROTATION || _state == POW_UPDATE || _state == POW_UPDATED) _state = WAIT_HIT;
    if (_state == WAIT_HIT) aimTo(tp);
}

void NullCueSiteComp::startCuePowTween(int pow) {
    if (_state == MOVE_TO_TABLE || _state == STAND_BY) arrive();
    if (_state == ROTATION || _state == POW_UPDATE || _state == POW_UPDATED) _state = WAIT_HIT;
    if (_state != WAIT_HIT) return;
    send(F::UPDATE_CUE_POWER_AND_VIEW, pow);
    _state = POW_UPDATED;
    _pow = pow;
}

void NullCueSiteComp::startCueWaveInTween(double val) {
    _pow = val;
    if (_state == POW_UPDATE) _state = POW_UPDATED;
    if (_state == WAIT_HIT || _state == POW_UPDATED || _state == WAVE_OUT) _state = WAVE_IN;
}

void NullCueSiteComp::setIsWaveTween(bool val) {
    _isWaveTween = val;
    if (val) return;
    // The stop request: a waiting stroke that does not swing ends at once, so every request
    // strikes now.
    hittingBall();
}

void NullCueSiteComp::hittingBall() {
    _state = HITTING;
    // The callback needs its own id to leave the set, but the id exists only once setTimeout
    // returns, so both share it through the holder.
    auto holder = std::make_shared<platform::TimerId>(0);
    *holder = _timers.setTimeout(STRIKE_MS, [this, holder] {
        _strikes.erase(*holder);
        _pow = 0;
        send(F::HITTING_BALL);
    });
    _strikes.insert(*holder);
}

void NullCueSiteComp::startMoveCueFromTableTween(double delaySec) {
    (void)delaySec;
    if (_state == STAND_BY) return;
    _finalRotation = false;
    _timers.cancel(_arrival);
    _arrival = 0;
    _pow = 0;
    // The glide back ends at once.
    _state = STAND_BY;
}

}  // namespace billiard
