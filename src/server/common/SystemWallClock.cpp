/*
 * Reads the system clock and cuts its time since the epoch to whole milliseconds.
 */
#include "server/common/SystemWallClock.h"

#include <chrono>

namespace server {

int64_t SystemWallClock::nowMs() const {
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::system_clock::now().time_since_epoch())
        .count();
}

}  // namespace server
