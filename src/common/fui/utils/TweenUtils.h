/*
 * Offers one-shot tweens, which return a handle to pass to stop, and looping effects, which return
 * nothing and are ended through their target. Targets are plain pointers that callbacks use later,
 * so a target must outlive its tweens or have them killed first.
 */
#pragma once

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "platform/display/DisplayObject.h"
#include "platform/tween/Juggler.h"

namespace common {

// Delayed calls and display-object tweens on the 2D animation clock; durations and delays in
// seconds, quadratic ease-out.
class TweenUtils {
  public:
    using Props = std::vector<std::pair<std::string, float>>;
    static platform::Juggler& juggler();
    // Tests drive their own juggler; null goes back to the main one.
    static void setJuggler(platform::Juggler* j);

    static platform::TweenPtr delayedCall(double delay, std::function<void()> fn);
    // Cancelling covers the target's tweens on all properties, not just those named here; pass
    // false to let a move and a fade run side by side.
    static platform::TweenPtr to(platform::DisplayObject* target, double duration, const Props& end,
                                 bool cancel = true);
    static platform::TweenPtr from(platform::DisplayObject* target, double duration, const Props& start,
                                   bool cancel = true);
    static platform::TweenPtr fromTo(platform::DisplayObject* target, double duration, const Props& start,
                                     const Props& end, bool cancel = true);
    // Returns the fade out tween; stopping it leaves the fade in running and the target shown.
    static platform::TweenPtr showAndHideByAlpha(platform::DisplayObject* target, double fadeIn, double hold,
                                                 double fadeOut, float alpha = 0.8f, bool visibility = true);
    // The fade out time comes first in the arguments although the fade in plays first.
    static void startFlash(platform::DisplayObject* target, double fadeOut, double fadeIn, int times = 0);
    static void stopFlash(platform::DisplayObject* target);
    static void killAllTween(platform::DisplayObject* target);
    static void startWave(platform::DisplayObject* target, double outward, double inward, float distance,
                          int direction);
    // The callback is run only when stop is true.
    static void hideAlphaDisplayObject(platform::DisplayObject* target, double duration,
                                       std::function<void()> callback = {}, bool stop = true);
    static void stop(const platform::TweenPtr& t);
};

}  // namespace common
