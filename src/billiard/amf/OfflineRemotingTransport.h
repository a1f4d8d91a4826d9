#pragma once

#include "billiard/amf/RemotingTransport.h"

namespace billiard {

// The transport of a build without the lobby server's AMF3-over-HTTP client: it refuses every
// call, which the remote-call client reports to the caller's fault function from the next timer
// phase, so every remote call fails at once.
class OfflineRemotingTransport final : public RemotingTransport {
  public:
    CallId send(const std::string&, const std::string&, const std::string&, const std::vector<RemoteValue>&,
                std::function<void(RemotingAnswer)>, std::function<void(RemotingFault)>) override {
        ++refused;
        return 0;
    }
    void cancel(CallId) override {}
    int refused = 0;
};

}  // namespace billiard
