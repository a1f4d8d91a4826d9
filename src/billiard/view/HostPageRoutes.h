#pragma once

#include <string>
#include <vector>

namespace platform::mvc {
class Notification;
}

namespace billiard {

// The main mediator's routes to the PC edition's host page: calls by name from dialog buttons,
// invites, the friend list and feed posts, and the end of a post on any edition.
class HostPageRoutes {
  public:
    static std::vector<std::string> interests();
    // True when the notification is one of these routes (handled or refused).
    static bool handle(const platform::mvc::Notification& note);
    // The sync record type of a feed post: 400 plus the feed id.
    static constexpr int FEED_SYNC_TYPE_BASE = 400;
};

}  // namespace billiard
