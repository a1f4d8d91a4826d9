#pragma once

#include <cstdint>
#include <functional>
#include <set>

#include "platform/core/Timers.h"

namespace billiard {

// The delayed steps of the game in progress (the next turn after a rest, a resumed shot's
// replay, the turn-start tips and sounds, the steps of a shot playback). All run on the main
// loop's timers; a game over or the end of the game data cancels every one still pending, so
// nothing of a finished game fires into the next.
class MatchSchedule {
  public:
    static platform::TimerId delay(std::int64_t ms, std::function<void()> fn);
    // Cancels one step (a no-op when it already ran).
    static void cancel(platform::TimerId id);
    static void cancelAll();
    static std::size_t pendingCount();

  private:
    static std::set<platform::TimerId>& pending();
};

}  // namespace billiard
