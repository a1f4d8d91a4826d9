/*
 * Keeps a list of callbacks under growing ids and calls them in the order they were added, on the
 * caller's thread. The list may change while emit runs: emit walks a copy but checks each entry
 * against the current list before calling it.
 */
#include "platform/device/LifecycleEvents.h"

#include <algorithm>

namespace platform {

const char* lifecycleEventName(LifecycleEvent ev) {
    switch (ev) {
        case LifecycleEvent::Activate:
            return "activate";
        case LifecycleEvent::Deactivate:
            return "deactivate";
        case LifecycleEvent::NetworkChange:
            return "networkChange";
        case LifecycleEvent::Exiting:
            return "exiting";
        case LifecycleEvent::Suspend:
            return "suspend";
        case LifecycleEvent::UserIdle:
            return "userIdle";
        case LifecycleEvent::UserPresent:
            return "userPresent";
    }
    return "unknown";
}

// Ids start at 1 and are not reused after a removal, which lets emit recognise a listener by id
// alone.
LifecycleEvents::ListenerId LifecycleEvents::addListener(Listener fn) {
    ListenerId id = _nextId++;
    _listeners.push_back({id, std::move(fn)});
    return id;
}

void LifecycleEvents::removeListener(ListenerId id) {
    _listeners.erase(
        std::remove_if(_listeners.begin(), _listeners.end(), [id](const Entry& e) { return e.id == id; }),
        _listeners.end());
}

void LifecycleEvents::emit(LifecycleEvent ev) {
    // Copy first: a listener may unsubscribe itself or others during delivery.
    std::vector<Entry> snapshot = _listeners;
    for (const Entry& e : snapshot) {
        // If the first listener removes the second, the second is skipped although the copy still
        // holds it. One added during delivery waits for the next event.
        bool live =
            std::any_of(_listeners.begin(), _listeners.end(), [&](const Entry& x) { return x.id == e.id; });
        if (live && e.fn) e.fn(ev);
    }
}

}  // namespace platform
