#pragma once

#include <cstdint>
#include <functional>
#include <vector>

namespace platform {

// The clock that everything on a display list animates by: advanced once per drawn frame with the
// milliseconds since the last one. Listeners added or removed while it runs take effect next time.
class FrameClock {
  public:
    using Id = uint64_t;
    Id add(std::function<void(int64_t dtMs)> fn);
    void remove(Id id);
    void advance(int64_t dtMs);
    int64_t elapsedMs() const { return _elapsed; }
    uint64_t frames() const { return _frames; }
    size_t size() const;

  private:
    struct Entry {
        Id id;
        std::function<void(int64_t)> fn;
    };
    std::vector<Entry> _items;
    Id _next = 1;
    int64_t _elapsed = 0;
    uint64_t _frames = 0;
};

}  // namespace platform
