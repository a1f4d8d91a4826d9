#pragma once

#include <any>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "platform/core/Timers.h"

namespace common {

// Pooled timers addressed by handle strings ("<ms since start>_<0..999>"), running on the main
// loop's timer service. A handle is unique for the whole run, so a released handle stays dead
// even after its timer object has been reused under a new one.
class TimerUtils {
  public:
    using Params = std::optional<std::vector<std::any>>;  // none: called with no arguments
    using Callback = std::function<void(const std::vector<std::any>& args)>;
    using Handle = std::optional<std::string>;  // none stands for a null handle

    // Calls func(params) once after `time` ms, then releases the handle. An exception from
    // func is caught and written to the debug trace; the timer still goes back to the pool.
    static std::string delay(double time, Callback func, Params params = std::nullopt);
    static std::string delay(double time, std::function<void()> func);

    // Calls timerFunc every delayTime ms; with count > 0 the count-th tick is followed by
    // completeFunc and the handle's release. With count 0 it runs until released. Exceptions
    // from these callbacks are not caught.
    static std::string getTimerByCount(uint32_t delayTime, uint32_t count, Callback timerFunc,
                                       Params timerParams = std::nullopt, Callback completeFunc = {},
                                       Params completeParams = std::nullopt);

    // Null, released and unknown handles are ignored.
    static void releaseTimer(const Handle& timerHash);

    static size_t liveCount();
    static size_t idleCount();
    static size_t poolSize();  // every timer object made so far, live or idle
    static bool isLive(const std::string& handle);

    // The random part of handles (0..999); tests replace it to force collisions.
    static void setRandomSource(std::function<uint32_t()> source);
    // Releases every live timer; for tests that swap the main loop.
    static void releaseAll();

  private:
    struct Slot {
        platform::TimerId platformId = 0;
        uint64_t generation = 0;
        uint32_t count = 0;
        uint32_t ticks = 0;
        Callback tick;
        Params tickParams;
        Callback complete;
        Params completeParams;
        std::string handle;
        bool live = false;
    };
    struct State;
    static State& state();
    static Slot* take();
    static std::string drawHandle();
    static void releaseSlot(Slot* slot);
    static void onDelayDone(Slot* slot, uint64_t generation);
    static void onTick(Slot* slot, uint64_t generation);
};

}  // namespace common
