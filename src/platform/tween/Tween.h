#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/tween/Easing.h"

namespace platform {

class DisplayObject;

// One animatable float: how to read and write it. `angle` makes a tween take the short way round
// (radians).
struct TweenProperty {
    std::function<float()> get;
    std::function<void(float)> set;
    bool angle = false;

    static TweenProperty member(float* value) {
        return {[value] { return *value; }, [value](float v) { *value = v; }, false};
    }
    static TweenProperty accessor(std::function<float()> g, std::function<void(float)> s,
                                  bool angle = false) {
        return {std::move(g), std::move(s), angle};
    }
    // "x", "y", "scaleX", "scaleY", "scale", "alpha", "rotation", "pivotX", "pivotY", "width",
    // "height" of a display object; an empty property for any other name.
    static TweenProperty of(DisplayObject* obj, const std::string& name);
    explicit operator bool() const { return get && set; }
};

// Moves properties of a target from their values at the start (read when the delay has passed)
// to end values over a duration in seconds. The target is only a key for removal; a tween with no
// properties is a delayed call.
class Tween : public std::enable_shared_from_this<Tween> {
  public:
    Tween(const void* target, double durationSec, Ease ease = Ease::QuadOut);

    Tween& animate(TweenProperty prop, float endValue);
    // Sets the property to `startValue` at once and tweens it to `endValue`.
    Tween& fromTo(TweenProperty prop, float startValue, float endValue);
    Tween& animate(const std::string& name, float endValue);  // target must be a DisplayObject
    Tween& setDelay(double sec) {
        _delay = sec;
        return *this;
    }
    Tween& setEase(Ease e) {
        _ease = e;
        return *this;
    }
    // 0 repeats for ever; reverse plays every second round backwards.
    Tween& setRepeat(int count, bool reverse = false, double repeatDelaySec = 0);
    Tween& onStart(std::function<void()> fn) {
        _onStart = std::move(fn);
        return *this;
    }
    Tween& onUpdate(std::function<void()> fn) {
        _onUpdate = std::move(fn);
        return *this;
    }
    Tween& onComplete(std::function<void()> fn) {
        _onComplete = std::move(fn);
        return *this;
    }

    const void* target() const { return _target; }
    double duration() const { return _duration; }
    double delay() const { return _delay; }
    double elapsed() const { return _elapsed; }
    // Still waiting for its delay (and not yet started).
    bool waiting() const { return !_started; }
    float progress() const;
    bool finished() const { return _done; }

    // Advances by dt seconds; returns true once finished (the complete callback has run).
    bool advance(double dtSec);

  private:
    struct Prop {
        TweenProperty p;
        float start = 0, end = 0, delta = 0;
        bool hasStart = false;
    };
    void begin();
    void apply(float ratio);

    const void* _target;
    double _duration, _delay = 0, _elapsed = 0, _repeatDelay = 0;
    Ease _ease;
    int _repeat = 1;
    bool _reverse = false, _started = false, _done = false, _backwards = false;
    std::vector<Prop> _props;
    std::function<void()> _onStart, _onUpdate, _onComplete;
};

using TweenPtr = std::shared_ptr<Tween>;

}  // namespace platform
