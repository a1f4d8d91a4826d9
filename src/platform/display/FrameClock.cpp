#include "platform/display/FrameClock.h"

#include <algorithm>

namespace platform {

FrameClock::Id FrameClock::add(std::function<void(int64_t)> fn) {
    Id id = _next++;
    _items.push_back({id, std::move(fn)});
    return id;
}

void FrameClock::remove(Id id) {
    for (auto& e : _items) {
        if (e.id == id) e.fn = nullptr;
    }
}

size_t FrameClock::size() const {
    return static_cast<size_t>(
        std::count_if(_items.begin(), _items.end(), [](const Entry& e) { return e.fn != nullptr; }));
}

void FrameClock::advance(int64_t dtMs) {
    if (dtMs < 0) dtMs = 0;  // a clock that went back must not run animations backwards
    _elapsed += dtMs;
    ++_frames;
    size_t n = _items.size();
    for (size_t i = 0; i < n; ++i) {
        if (_items[i].fn) {
            auto fn = _items[i].fn;  // the entry may be removed from inside
            fn(dtMs);
        }
    }
    std::erase_if(_items, [](const Entry& e) { return !e.fn; });
}

}  // namespace platform
