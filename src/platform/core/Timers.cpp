#include "platform/core/Timers.h"

#include <algorithm>
#include <atomic>
#include <limits>

namespace platform {

namespace {
// Ids are unique across every timer service of the process, not only within one: callers keep
// ids (some in long-lived places) and cancel them later, and an id left over from a loop that
// is gone must never name a live timer of the loop that replaced it.
std::atomic<TimerId> g_nextTimerId{1};
}  // namespace

TimerId TimerService::add(int64_t delay, bool repeat, int count, std::function<void()> fn) {
    if (delay < 0) delay = 0;
    if (repeat && delay < 1) delay = 1;    // a zero-period repeat would never let the frame end
    delay = std::min(delay, kMaxDelayMs);  // due times stay far from overflowing
    // This service's own count follows the shared one, so its ids still rise in creation order.
    _nextId = g_nextTimerId.fetch_add(1, std::memory_order_relaxed) + 1;
    const TimerId id = _nextId - 1;
    _timers.emplace(id, Timer{_clock->nowMs() + delay, delay, repeat, std::max(count, 0), std::move(fn)});
    return id;
}

TimerId TimerService::setTimeout(int64_t delayMs, std::function<void()> fn) {
    return add(delayMs, false, 0, std::move(fn));
}

TimerId TimerService::setInterval(int64_t delayMs, std::function<void()> fn, int repeatCount) {
    return add(delayMs, true, repeatCount, std::move(fn));
}

void TimerService::cancel(TimerId id) {
    _timers.erase(id);
}

bool TimerService::isActive(TimerId id) const {
    return _timers.count(id) != 0;
}

int64_t TimerService::nextDueMs() const {
    int64_t best = -1;
    for (const auto& [id, t] : _timers) {
        if (best < 0 || t.due < best) best = t.due;
    }
    return best;
}

void TimerService::runDue() {
    const int64_t now = _clock->nowMs();
    // Bound the work of one call: a huge clock jump over a 1 ms repeat must not hang a frame.
    constexpr int kMaxFirings = 100000;
    constexpr int64_t kMaxCatchUpMs = 5000;
    for (int fired = 0; fired < kMaxFirings; ++fired) {
        TimerId pick = 0;
        int64_t due = std::numeric_limits<int64_t>::max();
        for (const auto& [id, t] : _timers) {
            if (t.due <= now && t.due < due) {
                due = t.due;
                pick = id;
            }
        }
        if (pick == 0) return;
        auto it = _timers.find(pick);
        std::function<void()> fn;
        if (it->second.repeat) {
            Timer& t = it->second;
            t.due += t.delay;
            // Far behind (the app was suspended, the machine slept): fire once and take the period
            // up again from now instead of replaying every missed tick in one frame.
            if (now - t.due > std::max(kMaxCatchUpMs, 10 * t.delay)) t.due = now + t.delay;
            if (t.remaining > 0 && --t.remaining == 0) {
                fn = std::move(t.fn);
                _timers.erase(it);
            } else {
                fn = t.fn;
            }
        } else {
            fn = std::move(it->second.fn);
            _timers.erase(it);
        }
        if (!fn) continue;
        if (!_onError) {
            fn();
            continue;
        }
        try {
            fn();
        } catch (...) {
            _onError(std::current_exception());
        }
    }
}

FrameCallbacks::Id FrameCallbacks::add(std::function<void(int64_t)> fn) {
    Id id = _nextId++;
    _items.emplace_back(id, std::move(fn));
    return id;
}

void FrameCallbacks::remove(Id id) {
    for (auto& item : _items) {
        if (item.first == id) item.second = nullptr;  // erased after the current run
    }
    std::erase_if(_items, [](const auto& item) { return !item.second; });
}

void FrameCallbacks::run(int64_t dtMs) {
    // Snapshot the ids: callbacks may add or remove others while we walk.
    std::vector<Id> ids;
    ids.reserve(_items.size());
    for (const auto& item : _items) ids.push_back(item.first);
    for (Id id : ids) {
        auto it =
            std::find_if(_items.begin(), _items.end(), [id](const auto& item) { return item.first == id; });
        if (it == _items.end() || !it->second) continue;
        auto fn = it->second;  // keep it alive if it removes itself
        if (!_onError) {
            fn(dtMs);
            continue;
        }
        try {
            fn(dtMs);
        } catch (...) {
            _onError(std::current_exception());
        }
    }
}

}  // namespace platform
