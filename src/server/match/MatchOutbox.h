#pragma once

#include <cstdint>
#include <vector>

namespace server {

using ConnectionId = std::uint64_t;  // 0 is never a connection

// Where the match logic's bytes go: the TCP connections of MatchServer, or a recorder in tests.
class MatchOutbox {
  public:
    virtual ~MatchOutbox() = default;
    virtual void send(ConnectionId id, std::vector<std::uint8_t> bytes) = 0;
    // Closes once the bytes queued before it are written.
    virtual void close(ConnectionId id) = 0;
    // Drops the connection at once, queued bytes and all, as a lost network would.
    virtual void abort(ConnectionId id) = 0;
};

}  // namespace server
