#pragma once

#include <cstdint>
#include <exception>
#include <functional>
#include <map>
#include <vector>

#include "platform/core/Clock.h"

namespace platform {

using TimerId = uint64_t;  // 0 is never a live timer

// One-shot and repeating timers with millisecond delays, fired from the main loop's timer phase in
// order of due time (ties in order of creation). A callback may add or cancel timers, itself
// included.
class TimerService {
  public:
    // Longer delays are cut to this (about 31 years).
    static constexpr int64_t kMaxDelayMs = 1000000000000LL;

    explicit TimerService(const Clock& clock) : _clock(&clock) {}

    TimerId setTimeout(int64_t delayMs, std::function<void()> fn);
    // A repeating timer fires every delayMs (at least 1 ms) until cancelled; repeatCount > 0 stops
    // it after that many firings.
    TimerId setInterval(int64_t delayMs, std::function<void()> fn, int repeatCount = 0);
    // Safe on ids that already fired, were cancelled, or are 0.
    void cancel(TimerId id);
    bool isActive(TimerId id) const;
    size_t activeCount() const { return _timers.size(); }
    // Due time of the next timer, or -1 when none is set.
    int64_t nextDueMs() const;

    // Fires every timer due at the clock's current time. A repeating timer that fell behind fires
    // once for each period it missed, so a virtual clock moved by a large step sees every tick;
    // one more than five seconds (and ten periods) behind fires once and restarts its period
    // from now.
    void runDue();

    void setClock(const Clock& clock) { _clock = &clock; }
    const Clock& clock() const { return *_clock; }
    // An error thrown by a timer's callback goes here and the next timer runs; with no handler
    // it goes back to the caller of runDue.
    void setErrorHandler(std::function<void(std::exception_ptr)> handler) { _onError = std::move(handler); }

  private:
    struct Timer {
        int64_t due;
        int64_t delay;
        bool repeat;
        int remaining;  // firings left for a counted repeat, 0 = unlimited
        std::function<void()> fn;
    };
    TimerId add(int64_t delay, bool repeat, int count, std::function<void()> fn);

    const Clock* _clock;
    std::function<void(std::exception_ptr)> _onError;
    TimerId _nextId = 1;
    std::map<TimerId, Timer> _timers;
};

// Callbacks run once per frame with the milliseconds since the previous frame.
class FrameCallbacks {
  public:
    using Id = uint64_t;
    Id add(std::function<void(int64_t dtMs)> fn);
    void remove(Id id);
    size_t size() const { return _items.size(); }
    void run(int64_t dtMs);
    // As TimerService::setErrorHandler, for frame callbacks.
    void setErrorHandler(std::function<void(std::exception_ptr)> handler) { _onError = std::move(handler); }

  private:
    std::function<void(std::exception_ptr)> _onError;
    Id _nextId = 1;
    std::vector<std::pair<Id, std::function<void(int64_t)>>> _items;
};

}  // namespace platform
