#include "billiard/game/CueStickMachine.h"

#include <cmath>
#include <memory>
#include <numbers>

#include "billiard/VarevedGameFacade.h"

namespace billiard {

namespace {
using F = VarevedGameFacade;
using common::Vector2D;

bool finite(const Vector2D& v) {
    return std::isfinite(v.x) && std::isfinite(v.y);
}

// A duration or delay as given by a caller, kept usable.
double seconds(double s) {
    return std::isfinite(s) && s > 0 ? s : 0;
}
}  // namespace

CueStickMachine::CueStickMachine(Host& host, platform::TimerService& timers, Notify notify, Place rest,
                                 Log log)
    : _host(host),
      _timers(timers),
      _notify(std::move(notify)),
      _log(std::move(log)),
      _origion(rest),
      _final(rest) {}

CueStickMachine::~CueStickMachine() {
    _timers.cancel(_hittingTimer);
    for (auto id : _strikes) _timers.cancel(id);
}

void CueStickMachine::send(const std::string& name, std::any body) {
    if (_notify) _notify(name, std::move(body));
}

void CueStickMachine::stop() {
    _host.stopAnimation();
}

void CueStickMachine::stopSafety() {
    _timers.cancel(_hittingTimer);
    _hittingTimer = 0;
}

void CueStickMachine::resetCue() {
    // The running tween goes too: a glide back still running would otherwise end inside the next
    // turn and put the stick to rest in the middle of the aim.
    stop();
    stopSafety();
    // So does a stroke still on its way to the ball: a table reset over it (a game over, a game
    // laid out again from the server's snapshot) would otherwise be struck with the old shot.
    for (auto id : _strikes) _timers.cancel(id);
    _strikes.clear();
    _host.setPlace(_origion);
    _host.setDrawnBack(0);
    _state = _STATE_STAND_BY;
}

void CueStickMachine::stopAndClearTweens() {
    stop();
}

void CueStickMachine::glideTo(double delaySec, Place to, std::function<void()> end) {
    auto from = std::make_shared<std::optional<Place>>();
    _host.animate(
        delaySec, GLIDE_SEC,
        [this, from, to](double r) {
            // The start is read when the delay has passed, as a display tween reads it.
            if (!*from) *from = _host.place();
            const Place& a = **from;
            const double turn = std::remainder(to.rotation - a.rotation, 2 * std::numbers::pi);
            _host.setPlace({a.x + (to.x - a.x) * r, a.y + (to.y - a.y) * r, a.rotation + turn * r});
        },
        std::move(end));
}

void CueStickMachine::startMoveCubToTable(double tx, double ty, double trotation) {
    _host.swapWithOther();
    _isWaveTween = true;
    if (_state == _STATE_MOVE_FROM_TABLE) {
        stop();
        _state = _STATE_STAND_BY;
    }
    if (_state != _STATE_STAND_BY) return;
    if (!std::isfinite(tx) || !std::isfinite(ty) || !std::isfinite(trotation)) {
        if (_log) _log("move to the table at a place that is not finite ignored");
        return;
    }
    _state = _STATE_MOVE_TO_TABLE;
    _final = {tx, ty, trotation};
    glideTo(MOVE_IN_DELAY_SEC, _final, [this] { arrive(); });
}

void CueStickMachine::arrive() {
    _state = _STATE_WAIT_HIT;
    _keptPow = 0;
    _host.setPlace(_final);
    send(F::CUE_MOVE_TO_TABLE_COMPLETE);
}

bool CueStickMachine::acceptAimPoint(const Vector2D& tp) const {
    if (finite(tp)) return true;
    if (_log) _log("aim animation to a point that is not finite ignored");
    return false;
}

void CueStickMachine::rotate(double durationSec, const Vector2D& tp) {
    const auto aim = _host.cueBallAim();
    _sourcePoint =
        aim ? Vector2D{aim->position.x + aim->direction.x, aim->position.y + aim->direction.y} : tp;
    _targetPoint = tp;
    _state = _STATE_ROTATION;
    const Vector2D from = _sourcePoint;
    const std::optional<Vector2D> centre = aim ? std::optional<Vector2D>(aim->position) : std::nullopt;
    _host.animate(
        0, seconds(durationSec),
        [this, from, tp, centre](double r) {
            if (r >= 1) return;  // the end sends the target itself
            _sourcePoint = {from.x + (tp.x - from.x) * r, from.y + (tp.y - from.y) * r};
            // Between nearly opposite aims the chord passes the cue ball's centre, where the
            // direction is undefined: those frames are skipped and the table keeps the last one.
            if (!finite(_sourcePoint)) return;
            if (centre && std::hypot(_sourcePoint.x - centre->x, _sourcePoint.y - centre->y) < MIN_AIM_RADIUS)
                return;
            send(F::UPDATE_CUE_VELOCITY_WITH_POSITION, _sourcePoint);
        },
        [this, tp] {
            _sourcePoint = tp;
            _state = _STATE_WAIT_HIT;
            send(F::UPDATE_CUE_VELOCITY_WITH_POSITION, tp);
        });
}

void CueStickMachine::startCueRotationTween(double durationSec, const Vector2D& tp) {
    if (_finalRotation) return;
    if (!acceptAimPoint(tp)) return;
    if (_state == _STATE_MOVE_TO_TABLE || _state == _STATE_STAND_BY) {
        stop();
        arrive();
    }
    if (_state == _STATE_ROTATION) {
        stop();
        _state = _STATE_WAIT_HIT;
    }
    if (_state == _STATE_WAIT_HIT) rotate(durationSec, tp);
}

void CueStickMachine::startCueRotationTweenFinal(double durationSec, const Vector2D& tp) {
    if (!acceptAimPoint(tp)) return;
    _finalRotation = true;
    if (_state == _STATE_MOVE_TO_TABLE || _state == _STATE_STAND_BY) {
        stop();
        arrive();
    }
    // A power animation still running ends at its power: the turn must not leave the relayed
    // power half applied.
    finishPow();
    if (_state == _STATE_ROTATION || _state == _STATE_POW_UPDATED) {
        stop();
        _state = _STATE_WAIT_HIT;
    }
    if (_state == _STATE_WAIT_HIT) rotate(durationSec, tp);
}

void CueStickMachine::finishPow() {
    if (_state != _STATE_POW_UPDATE) return;
    stop();
    _keptPow = _powTarget;
    _state = _STATE_POW_UPDATED;
    send(F::UPDATE_CUE_POWER_AND_VIEW, static_cast<int>(_powTarget));
    _host.setDrawnBack(_powTarget);
}

void CueStickMachine::finishRotation() {
    if (_state != _STATE_ROTATION) return;
    stop();
    _sourcePoint = _targetPoint;
    _state = _STATE_WAIT_HIT;
    send(F::UPDATE_CUE_VELOCITY_WITH_POSITION, _targetPoint);
}

void CueStickMachine::startCuePowTween(int pow) {
    if (_state == _STATE_ROTATION) {
        // The aim under way ends on its target first: the power does not leave the stick turned
        // part of the way.
        finishRotation();
    } else if (_state == _STATE_POW_UPDATE || _state == _STATE_POW_UPDATED) {
        stop();
        _state = _STATE_WAIT_HIT;
    } else if (_state == _STATE_MOVE_TO_TABLE || _state == _STATE_STAND_BY) {
        stop();
        arrive();
    }
    if (_state != _STATE_WAIT_HIT) return;
    _pow = pow;
    _powTarget = pow;
    _state = _STATE_POW_UPDATE;
    auto from = std::make_shared<std::optional<double>>();
    const double to = pow;
    _host.animate(
        0, POW_TWEEN_SEC,
        [this, from, to](double r) {
            if (!*from) *from = _keptPow;
            _keptPow = r >= 1 ? to : **from + (to - **from) * r;
            send(F::UPDATE_CUE_POWER_AND_VIEW, static_cast<int>(_keptPow));
        },
        [this, pow] {
            _keptPow = pow;
            _state = _STATE_POW_UPDATED;
            _host.setDrawnBack(pow);
        });
}

void CueStickMachine::updatePowPosition(double pow) {
    if (!std::isfinite(pow)) return;
    _pow = pow;
    _host.setDrawnBack(pow);
}

void CueStickMachine::startCueWaveInTween(double val) {
    if (!std::isfinite(val)) return;
    _pow = val;
    if (_state == _STATE_POW_UPDATE) {
        stop();
        _keptPow = val;
        _state = _STATE_POW_UPDATED;
        _host.setDrawnBack(val);
    }
    if (_state != _STATE_WAIT_HIT && _state != _STATE_POW_UPDATED && _state != _STATE_WAVE_OUT) return;
    stop();
    _state = _STATE_WAVE_IN;
    _host.setDrawnBack(val);
    auto from = std::make_shared<std::optional<double>>();
    _host.animate(
        0, WAVE_HALF_SEC,
        [this, from](double r) {
            if (!*from) *from = _host.drawnBack();
            _host.setDrawnBack(**from * (1 - r));
        },
        [this] {
            _host.setDrawnBack(0);
            backwardHalf();
        });
}

void CueStickMachine::backwardHalf() {
    if (_state != _STATE_WAVE_IN) return;
    _state = _STATE_WAVE_OUT;
    auto from = std::make_shared<std::optional<double>>();
    const double to = _pow;
    _host.animate(
        0, WAVE_HALF_SEC,
        [this, from, to](double r) {
            if (!*from) *from = _host.drawnBack();
            _host.setDrawnBack(**from + (to - **from) * r);
        },
        [this, to] {
            _host.setDrawnBack(to);
            if (_isWaveTween)
                startCueWaveInTween(to);
            else
                hittingBall();
        });
}

void CueStickMachine::setIsWaveTween(bool val) {
    _isWaveTween = val;
    if (val) return;
    // A stick at rest, already striking or gliding back has struck this turn: a late or repeated
    // stop request must not give the cue ball a second strike.
    if (_state == _STATE_STAND_BY || _state == _STATE_HITTING || _state == _STATE_MOVE_FROM_TABLE) return;
    stopSafety();
    _hittingTimer = _timers.setTimeout(SAFETY_MS, [this] {
        _hittingTimer = 0;
        onSafety();
    });
    if (_state != _STATE_WAVE_IN && _state != _STATE_WAVE_OUT) hittingBall();
}

void CueStickMachine::onSafety() {
    if (_state == _STATE_WAVE_IN || _state == _STATE_WAVE_OUT) stop();
    hittingBall();
}

void CueStickMachine::hittingBall() {
    stopSafety();
    // The stroke is the stick's last act at the table: no glide, aim or power animation may end
    // after it and put the stick back to aiming.
    stop();
    _state = _STATE_HITTING;
    auto holder = std::make_shared<platform::TimerId>(0);
    *holder = _timers.setTimeout(STRIKE_DELAY_MS, [this, holder] {
        _strikes.erase(*holder);
        _host.setDrawnBack(0);
        send(F::HITTING_BALL);
    });
    _strikes.insert(*holder);
}

void CueStickMachine::startMoveCueFromTableTween(double delaySec) {
    if (_state == _STATE_STAND_BY) return;
    _finalRotation = false;
    _state = _STATE_MOVE_FROM_TABLE;
    stop();
    _host.setDrawnBack(0);
    glideTo(seconds(delaySec), _origion, [this] {
        _state = _STATE_STAND_BY;
        _host.setPlace(_origion);
    });
}

void CueStickMachine::setState(unsigned value) {
    if (value > _STATE_MOVE_FROM_TABLE) {
        if (_log) _log("cue stick state " + std::to_string(value) + " ignored");
        return;
    }
    _state = value;
}

}  // namespace billiard
