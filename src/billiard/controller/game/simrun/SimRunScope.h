#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "billiard/model/game/MatchServices.h"
#include "common/math/SeededRandom.h"
#include "platform/core/Clock.h"
#include "platform/core/MainLoop.h"

namespace billiard {

// The process-wide pieces one headless run takes over, put back when it ends: this thread's main
// loop (on a virtual clock from 0), the random source, the game's facade, the match services, the
// shot facts and the table data with the standard table and balls. With an `errorLine`, the
// models' logged errors go to it for the run's report instead of the log.
//
// It must never live while a game runs in the same process.
class SimRunScope {
  public:
    SimRunScope(MatchServices& services, std::function<void(const std::string&)> errorLine,
                std::uint64_t seed = 1);
    ~SimRunScope();
    SimRunScope(const SimRunScope&) = delete;
    SimRunScope& operator=(const SimRunScope&) = delete;

    platform::MainLoop& loop() { return _loop; }
    platform::VirtualClock& clock() { return *_clock; }
    std::int64_t nowMs() const { return _clock->nowMs(); }

  private:
    std::shared_ptr<platform::VirtualClock> _clock;
    platform::MainLoop _loop;
    platform::MainLoop* _previousLoop;
    MatchServices* _previousServices;
    common::SeededRandom _rnd;
    bool _ownsLog = false;
};

}  // namespace billiard
