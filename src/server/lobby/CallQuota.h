#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/core/Clock.h"
#include "server/lobby/LobbyDatabase.h"

namespace server {

// Daily counters by key ("session:…", "device:…", "address:…"): a thing is let through while
// every one of its keys is below the limit, and then counts on all of them.
class CallQuota {
  public:
    CallQuota(LobbyDatabase& db, const platform::Clock& wallClock) : _db(db), _clock(wallClock) {}

    bool take(const std::string& what, const std::vector<std::string>& keys, int64_t perDay);

  private:
    LobbyDatabase& _db;
    const platform::Clock& _clock;
};

}  // namespace server
