/*
 * Keeps due times in a heap and callbacks in a map under the same id. The map decides what is
 * live: a heap entry without a callback is dropped when it reaches the top.
 */
#include "server/match/TimerQueue.h"

#include <algorithm>

namespace server {

TimerQueue::Id TimerQueue::setTimeout(int64_t delayMs, std::function<void()> fn) {
    const Id id = _nextId++;
    _heap.push({_clock.nowMs() + std::max<int64_t>(0, delayMs), id});
    _live.emplace(id, std::move(fn));
    // Cancelled entries wait in the heap until their time; rebuild it when they outnumber the rest.
    if (_heap.size() > 2 * _live.size() + 1024) {
        // With 10 live timers this starts above 1044 heap entries.
        std::vector<Entry> keep;
        while (!_heap.empty()) {
            if (_live.count(_heap.top().id)) keep.push_back(_heap.top());
            _heap.pop();
        }
        _heap = decltype(_heap)(std::greater<Entry>(), std::move(keep));
    }
    return id;
}

void TimerQueue::cancel(Id id) {
    // The heap entry stays behind, as a heap cannot remove from its middle cheaply.
    _live.erase(id);
}

void TimerQueue::dropCancelledHead() {
    while (!_heap.empty() && !_live.count(_heap.top().id)) _heap.pop();
}

int64_t TimerQueue::nextDueMs() {
    dropCancelledHead();
    return _heap.empty() ? -1 : _heap.top().due;
}

void TimerQueue::runDue() {
    const int64_t now = _clock.nowMs();
    for (;;) {
        dropCancelledHead();
        if (_heap.empty() || _heap.top().due > now) return;
        const Id id = _heap.top().id;
        _heap.pop();
        auto it = _live.find(id);
        // The callback is moved out and its entry erased before the call, so it may change the map
        // or cancel itself without harm.
        std::function<void()> fn = std::move(it->second);
        _live.erase(it);
        if (fn) fn();
    }
}

}  // namespace server
