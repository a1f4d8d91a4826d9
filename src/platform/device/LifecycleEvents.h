#pragma once

#include <cstdint>
#include <functional>
#include <vector>

namespace platform {

// Runtime events of the application's lifetime. Only the first three drive the game; the others are
// delivered so listeners can log them.
enum class LifecycleEvent { Activate, Deactivate, NetworkChange, Exiting, Suspend, UserIdle, UserPresent };

const char* lifecycleEventName(LifecycleEvent ev);

// Dispatcher of lifecycle events. The platform adapter (SDL on the desktop and phones) calls emit;
// tests call it directly. Listeners may add or remove listeners while an event is delivered.
class LifecycleEvents {
  public:
    using Listener = std::function<void(LifecycleEvent)>;
    using ListenerId = uint64_t;

    ListenerId addListener(Listener fn);
    void removeListener(ListenerId id);
    size_t listenerCount() const { return _listeners.size(); }
    void emit(LifecycleEvent ev);

  private:
    struct Entry {
        ListenerId id;
        Listener fn;
    };
    std::vector<Entry> _listeners;
    ListenerId _nextId = 1;
};

}  // namespace platform
