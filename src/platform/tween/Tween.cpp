/*
 * Carries a tween through its delay, start, rounds and completion. advance() adds up time and
 * calls begin() once when the delay has passed, which fixes the start values and distances. Each
 * step then writes eased values through apply(). Time left over at the end of a round flows into
 * the next, so long frames do not slow repeating tweens.
 */
#include "platform/tween/Tween.h"

#include <cmath>
#include <numbers>

#include "platform/display/DisplayObject.h"

namespace platform {

// The accessors hold the raw object pointer, so the object must outlive the tween or the tween
// must be removed first. A null object gives an empty property, which animate() ignores.
TweenProperty TweenProperty::of(DisplayObject* o, const std::string& n) {
    if (!o) return {};
    if (n == "x") return {[o] { return o->x(); }, [o](float v) { o->setX(v); }};
    if (n == "y") return {[o] { return o->y(); }, [o](float v) { o->setY(v); }};
    if (n == "scaleX") return {[o] { return o->scaleX(); }, [o](float v) { o->setScaleX(v); }};
    if (n == "scaleY") return {[o] { return o->scaleY(); }, [o](float v) { o->setScaleY(v); }};
    // Only one value can be read back, so the tween starts from scaleX.
    if (n == "scale") return {[o] { return o->scaleX(); }, [o](float v) { o->setScale(v); }};
    if (n == "alpha") return {[o] { return o->alpha(); }, [o](float v) { o->setAlpha(v); }};
    if (n == "rotation") return {[o] { return o->rotation(); }, [o](float v) { o->setRotation(v); }, true};
    if (n == "pivotX") return {[o] { return o->pivotX(); }, [o](float v) { o->setPivotX(v); }};
    if (n == "pivotY") return {[o] { return o->pivotY(); }, [o](float v) { o->setPivotY(v); }};
    if (n == "width") return {[o] { return o->width(); }, [o](float v) { o->setWidth(v); }};
    if (n == "height") return {[o] { return o->height(); }, [o](float v) { o->setHeight(v); }};
    return {};
}

// A negative, infinite or NaN duration becomes 0, and such a tween jumps to its end once the delay
// has passed.
Tween::Tween(const void* target, double durationSec, Ease ease)
    : _target(target),
      _duration(durationSec > 0 && std::isfinite(durationSec) ? durationSec : 0),
      _ease(ease) {}

Tween& Tween::animate(TweenProperty prop, float endValue) {
    if (prop) _props.push_back({std::move(prop), 0, endValue, 0, false});
    return *this;
}

Tween& Tween::fromTo(TweenProperty prop, float startValue, float endValue) {
    if (!prop) return *this;
    prop.set(startValue);
    // The final true marks the start as known, so begin() does not read the property again after
    // the delay.
    _props.push_back({std::move(prop), startValue, endValue, 0, true});
    return *this;
}

Tween& Tween::animate(const std::string& name, float endValue) {
    // The target key is the display object itself.
    return animate(
        TweenProperty::of(const_cast<DisplayObject*>(static_cast<const DisplayObject*>(_target)), name),
        endValue);
}

Tween& Tween::setRepeat(int count, bool reverse, double repeatDelaySec) {
    // A negative count means a single round, since 0 is taken for endless repetition.
    _repeat = count < 0 ? 1 : count;
    _reverse = reverse;
    _repeatDelay = repeatDelaySec > 0 ? repeatDelaySec : 0;
    return *this;
}

// Measures the current round in time, without easing or reversal. During a repeat delay the
// quotient is negative and is clamped to 0.
float Tween::progress() const {
    if (!_started) return 0;
    if (_duration <= 0) return 1;
    double t = (_elapsed - _delay) / _duration;
    return static_cast<float>(t < 0 ? 0 : (t > 1 ? 1 : t));
}

void Tween::begin() {
    _started = true;
    for (auto& p : _props) {
        if (!p.hasStart) p.start = p.p.get();
        float d = p.end - p.start;
        if (p.p.angle) {
            constexpr float kPi = std::numbers::pi_v<float>;
            // Reduces the turn to at most half a circle: from 3.0 to -3.0 the difference of -6
            // becomes about 0.283.
            d = std::fmod(d, 2 * kPi);
            if (d > kPi) d -= 2 * kPi;
            if (d < -kPi) d += 2 * kPi;
        }
        p.delta = d;
    }
    if (_onStart) _onStart();
}

void Tween::apply(float ratio) {
    float r = applyEase(_ease, _backwards ? 1 - ratio : ratio);
    for (auto& p : _props) {
        // Land exactly on the end value rather than on start + delta's rounding.
        float v = r >= 1 ? p.start + p.delta : p.start + p.delta * r;
        // Angles are left out because their end value may be whole turns away from start plus
        // delta, and writing it would make the angle jump.
        if (r >= 1 && !p.p.angle) v = p.end;
        if (r <= 0) v = p.start;
        p.p.set(v);
    }
}

bool Tween::advance(double dt) {
    if (_done) return true;
    // Written this way, the test turns NaN into 0 as well as negative steps.
    if (!(dt > 0)) dt = 0;
    _elapsed += dt;
    if (_elapsed < _delay) return false;
    if (!_started) begin();
    for (;;) {
        double t = _duration > 0 ? (_elapsed - _delay) / _duration : 1;
        float ratio = static_cast<float>(t >= 1 ? 1 : t);
        apply(ratio);
        if (_onUpdate) _onUpdate();
        if (t < 1) return false;
        // One round is over.
        if (_repeat == 1) break;
        // _repeat counts the rounds left, this one included; 0 is never lowered and so repeats
        // endlessly.
        if (_repeat > 1) --_repeat;
        // With a duration of 1, a repeat delay of 0.5 and 2.7 seconds elapsed, 1.7 carries over.
        // That covers the pause and a second round, leaving 0.2 of the next pause.
        double over = _elapsed - _delay - _duration;
        _delay = _repeatDelay;
        _elapsed = over;
        if (_reverse) _backwards = !_backwards;
        if (_elapsed < _delay) return false;
        if (_duration <= 0) {
            if (_repeat == 0) return false;  // a zero-length endless loop must not spin
        }
    }
    _done = true;
    if (_onComplete) {
        // The callback is moved out and _done is already set, so it may install another callback
        // or call advance() without completing twice.
        auto fn = std::move(_onComplete);
        fn();
    }
    return true;
}

}  // namespace platform
