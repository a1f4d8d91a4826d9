#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "platform/tween/Tween.h"

namespace platform {

class MainLoop;
class FrameClock;

// Runs tweens and delayed calls, advanced once per frame. Tweens added while it runs start with
// the next frame; a tween removed is never advanced again and never completes.
class Juggler {
  public:
    ~Juggler();
    // The juggler of the game's main loop (attached to MainLoop::instance() on first use).
    static Juggler& main();

    TweenPtr add(TweenPtr tween);
    // Convenience: a tween of a display object's named properties.
    TweenPtr tween(DisplayObject* target, double durationSec,
                   std::vector<std::pair<std::string, float>> props, Ease ease = Ease::QuadOut,
                   double delaySec = 0);
    // Calls fn once after delaySec; the handle may be removed to cancel it.
    TweenPtr delayedCall(double delaySec, std::function<void()> fn, const void* target = nullptr);
    void remove(const TweenPtr& tween);
    // Removes the target's tweens; withWaiting false keeps tweens still waiting for their delay.
    void removeTweens(const void* target, bool withWaiting = true);
    void removeAll();
    bool containsTweens(const void* target) const;
    size_t size() const;

    void advance(int64_t dtMs);
    // Drives this juggler from a main loop's frame callbacks or a display list's frame clock.
    void attach(MainLoop& loop);
    void attach(FrameClock& clock);
    void detach();

  private:
    std::vector<TweenPtr> _tweens;
    MainLoop* _loop = nullptr;
    uint64_t _loopId = 0;
    FrameClock* _clock = nullptr;
    uint64_t _clockId = 0;
};

}  // namespace platform
