/*
 * Runs frames that read the clock once for their time step, then walk the phases in enum order.
 * Due timers and frame callbacks run at the start of their phases, before the hooks added there.
 * Hooks, timers and frame callbacks share one error handler, and the current loop is a plain
 * pointer that owns nothing.
 */
#include "platform/core/MainLoop.h"

#include <algorithm>

namespace platform {

namespace {
MainLoop* g_current = nullptr;
}

// The timers keep using the clock held here, so _clock must stay declared before _timers.
MainLoop::MainLoop(std::shared_ptr<Clock> clock)
    : _clock(clock ? std::move(clock) : std::make_shared<SteadyClock>()), _timers(*_clock) {}

MainLoop::~MainLoop() {
    // Keeps instance() from returning a destroyed loop; its next call falls back to the real one.
    if (g_current == this) g_current = nullptr;
}

MainLoop& MainLoop::instance() {
    if (!g_current) {
        static MainLoop realLoop;
        g_current = &realLoop;
    }
    return *g_current;
}

void MainLoop::setInstance(MainLoop* loop) {
    g_current = loop;
}

void MainLoop::setErrorHandler(std::function<void(std::exception_ptr)> handler) {
    _onError = handler;
    _timers.setErrorHandler(handler);
    _frames.setErrorHandler(std::move(handler));
}

MainLoop::HookId MainLoop::addHook(FramePhase phase, Hook fn) {
    HookId id = _nextHook++;
    _hooks[static_cast<size_t>(phase)].push_back({id, std::move(fn)});
    return id;
}

void MainLoop::removeHook(HookId id) {
    // Ids are unique across phases, so the caller need not say which list holds the hook.
    for (auto& list : _hooks) {
        std::erase_if(list, [id](const HookEntry& e) { return e.id == id; });
    }
}

void MainLoop::runFrame() {
    const int64_t now = _clock->nowMs();
    // The first frame has no predecessor and gets a step of 0.
    const int64_t dt = _lastFrameMs < 0 ? 0 : now - _lastFrameMs;
    _lastFrameMs = now;
    for (size_t p = 0; p < _hooks.size(); ++p) {
        if (static_cast<FramePhase>(p) == FramePhase::Timers) _timers.runDue();
        if (static_cast<FramePhase>(p) == FramePhase::Tweens) _frames.run(dt);
        // A hook may add or remove hooks: walk a copy, and skip one removed since the copy was
        // taken (its owner may be gone). Hooks added now run from the next frame.
        const auto hooks = _hooks[p];
        for (const auto& h : hooks) {
            const auto& live = _hooks[p];
            if (!h.fn ||
                std::none_of(live.begin(), live.end(), [&](const HookEntry& e) { return e.id == h.id; }))
                continue;
            // Here an exception ends the frame at once: later hooks and phases are skipped and the
            // frame is not counted.
            if (!_onError) {
                h.fn();
                continue;
            }
            try {
                h.fn();
            } catch (...) {
                _onError(std::current_exception());
            }
        }
    }
    ++_frameCount;
}

void MainLoop::run() {
    // A quit() made before run() is forgotten; one made during a frame takes effect when that
    // frame ends.
    _quit = false;
    while (!_quit) runFrame();
}

void MainLoop::advance(int64_t ms, int64_t frameMs) {
    auto* vc = dynamic_cast<VirtualClock*>(_clock.get());
    if (!vc) return;
    if (frameMs < 1) frameMs = 1;
    while (ms > 0) {
        // The last step is cut to fit: advance(40) steps 16, 16 and 8 ms, giving three frames.
        int64_t step = std::min(ms, frameMs);
        vc->advance(step);
        ms -= step;
        runFrame();
    }
}

}  // namespace platform
