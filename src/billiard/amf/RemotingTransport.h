#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "billiard/amf/RemoteValue.h"

namespace billiard {

// The transport's fault report: an HTTP status (0 when none), a type ("timeOut" for the client's
// own time-out) and details.
struct RemotingFault {
    std::string type = "fault";
    int statusCode = 0;
    std::string details;
};

// An answer as the transport decoded it: the server's CommVo envelope when there was one.
struct RemotingAnswer {
    bool isEnvelope = true;
    int32_t command = 0;
    RemoteValue message;  // the envelope's payload, or the bare answer when there was no envelope
};

// Sends one call to an endpoint. The AMF3-over-HTTP client and the tests' scripted double implement
// it. Exactly one of the callbacks runs, later, never inside send(); after cancel() neither runs.
class RemotingTransport {
  public:
    using CallId = uint64_t;  // 0: refused at once
    virtual ~RemotingTransport() = default;
    virtual CallId send(const std::string& endpointUrl, const std::string& destination,
                        const std::string& method, const std::vector<RemoteValue>& params,
                        std::function<void(RemotingAnswer)> onResult,
                        std::function<void(RemotingFault)> onFault) = 0;
    virtual void cancel(CallId id) = 0;
};

}  // namespace billiard
