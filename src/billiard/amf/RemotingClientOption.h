#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "billiard/amf/RemoteValue.h"
#include "billiard/amf/RemotingTransport.h"

namespace billiard {

// What a fault callback receives: a negative envelope code, the transport's report, or nothing
// (the second delivery after the callback failed on the code).
struct RemotingFaultValue {
    enum class Kind { Code, Report, None };
    Kind kind = Kind::None;
    int32_t code = 0;
    RemotingFault report;

    static RemotingFaultValue ofCode(int32_t c) { return {Kind::Code, c, {}}; }
    static RemotingFaultValue ofReport(RemotingFault r) { return {Kind::Report, 0, std::move(r)}; }
    bool isCode(int32_t c) const { return kind == Kind::Code && code == c; }
    // -2: the session is being renewed; callers stay silent.
    bool isSessionRenewal() const { return isCode(-2); }
    std::string text() const;
};

// One queued call.
struct RemotingClientOption {
    std::string destination;
    std::string method;
    std::optional<std::vector<RemoteValue>> params;  // none: a call without arguments
    bool inSecure = false;
    // The arguments carry credentials, keys or receipts (the log-ins, secure and payment calls):
    // every text form shows them as "***".
    bool hideParams = false;
    std::function<void(const RemoteValue&)> resultFunc;
    std::function<void(const RemotingFaultValue&)> faultFunc;

    // "{RemotingClientOption : method : destination : a,b,c}"
    std::string toString() const;
    // "a,b,c", or "***" for hidden arguments; empty without arguments.
    std::string paramsText() const;
};

}  // namespace billiard
