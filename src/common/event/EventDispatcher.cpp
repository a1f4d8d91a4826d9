/*
 * Keeps listeners in lists by event type and calls them in order on the dispatching thread.
 * Entries are shared between the live list and the copy a dispatch walks, so the alive flag
 * reaches both.
 */
#include "common/event/EventDispatcher.h"

#include <algorithm>

namespace common {

EventDispatcher::ListenerId EventDispatcher::addEventListener(const std::string& type, Listener listener) {
    // Real ids start at 1, which leaves 0 to mean that nothing was registered.
    if (!listener) return 0;
    auto entry = std::make_shared<Entry>(Entry{_nextId++, std::move(listener)});
    _listeners[type].push_back(entry);
    return entry->id;
}

void EventDispatcher::removeEventListener(const std::string& type, ListenerId id) {
    auto it = _listeners.find(type);
    if (it == _listeners.end()) return;
    auto& list = it->second;
    for (auto& e : list)
        if (e->id == id) e->alive = false;
    list.erase(std::remove_if(list.begin(), list.end(), [](const auto& e) { return !e->alive; }), list.end());
    if (list.empty()) _listeners.erase(it);
}

bool EventDispatcher::hasEventListener(const std::string& type) const {
    auto it = _listeners.find(type);
    return it != _listeners.end() && !it->second.empty();
}

void EventDispatcher::dispatchEvent(const Event& event) {
    auto it = _listeners.find(event.type());
    if (it == _listeners.end()) return;
    // Listeners may add or remove others while running; walking the live list would then use
    // invalid iterators.
    const auto snapshot = it->second;
    for (const auto& e : snapshot) {
        if (!e->alive) continue;
        Listener fn = e->fn;
        fn(event);
    }
}

}  // namespace common
