#pragma once

#include <cstdint>
#include <functional>
#include <queue>
#include <unordered_map>
#include <vector>

#include "platform/core/Clock.h"

namespace server {

// One-shot timers for thousands of rooms and connections: a heap by due time, so finding the
// next timer and firing the due ones costs a logarithm of their number, not a pass over all of
// them. Timers fire in order of due time, ties in order of creation; a callback may set and
// cancel timers, itself included.
class TimerQueue {
  public:
    using Id = std::uint64_t;  // 0 is never a live timer

    explicit TimerQueue(const platform::Clock& clock) : _clock(clock) {}

    Id setTimeout(int64_t delayMs, std::function<void()> fn);
    // Safe on ids that fired, were cancelled, or are 0.
    void cancel(Id id);
    bool isActive(Id id) const { return _live.count(id) != 0; }
    size_t size() const { return _live.size(); }
    // Due time of the next live timer, or -1 when none is set.
    int64_t nextDueMs();
    // Fires every timer due at the clock's current time (those a callback sets due by then too).
    void runDue();
    const platform::Clock& clock() const { return _clock; }

  private:
    struct Entry {
        int64_t due;
        Id id;
        bool operator>(const Entry& o) const { return due != o.due ? due > o.due : id > o.id; }
    };
    void dropCancelledHead();

    const platform::Clock& _clock;
    std::priority_queue<Entry, std::vector<Entry>, std::greater<Entry>> _heap;
    std::unordered_map<Id, std::function<void()>> _live;
    Id _nextId = 1;
};

}  // namespace server
