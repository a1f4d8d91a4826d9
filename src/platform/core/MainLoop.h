#pragma once

#include <array>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <vector>

#include "platform/core/Clock.h"
#include "platform/core/Timers.h"

namespace platform {

// The one main loop: a frame runs its phases in this fixed order.
enum class FramePhase { Events, Input, Timers, Network, Tweens, Render, Present, Count };

class MainLoop {
  public:
    // Without a clock the loop uses a steady real clock.
    explicit MainLoop(std::shared_ptr<Clock> clock = nullptr);
    ~MainLoop();

    // The loop the game runs on; created on first use with the real clock.
    static MainLoop& instance();
    // Installs a loop as the current one (tests install one over a VirtualClock).
    static void setInstance(MainLoop* loop);

    Clock& clock() { return *_clock; }
    int64_t nowMs() const { return _clock->nowMs(); }
    TimerService& timers() { return _timers; }
    FrameCallbacks& frames() { return _frames; }  // run in the Tweens phase

    using Hook = std::function<void()>;
    using HookId = uint64_t;
    HookId addHook(FramePhase phase, Hook fn);
    void removeHook(HookId id);

    // One frame: every phase in order. Timers due by now fire in the Timers phase; frame
    // callbacks get the time since the previous frame.
    void runFrame();
    uint64_t frameCount() const { return _frameCount; }

    // Runs frames until quit(); pacing is the Present hook's business (vsync or a sleep).
    void run();
    void quit() { _quit = true; }
    bool quitting() const { return _quit; }

    // Where an error that escapes a callback of the loop goes (a hook, a timer, a frame
    // callback): the handler gets it and the frame goes on with the next callback. Without a
    // handler the error leaves runFrame.
    void setErrorHandler(std::function<void(std::exception_ptr)> handler);

    // Virtual-clock helper for tests: advances the clock in frame-sized steps, running a frame
    // after each, until ms have passed.
    void advance(int64_t ms, int64_t frameMs = 16);

  private:
    std::shared_ptr<Clock> _clock;
    TimerService _timers;
    FrameCallbacks _frames;
    struct HookEntry {
        HookId id;
        Hook fn;
    };
    std::array<std::vector<HookEntry>, static_cast<size_t>(FramePhase::Count)> _hooks;
    HookId _nextHook = 1;
    std::function<void(std::exception_ptr)> _onError;
    int64_t _lastFrameMs = -1;
    uint64_t _frameCount = 0;
    bool _quit = false;
};

}  // namespace platform
