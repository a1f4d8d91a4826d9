#pragma once

#include <optional>
#include <string>

#include "platform/amf/AmfPacket.h"
#include "platform/amf/AmfPacketMessages.h"

namespace platform {

// The packets of one remote call and of its answer: the call is one message to "null" whose
// body is the remoting message (inside a strict array, as the framework's clients send it); the
// answer is one message to the call's response URI followed by "/onResult" with an acknowledge
// message, or by "/onStatus" with an error message.
class AmfPacketRemoting {
  public:
    static constexpr const char* REQUEST_TARGET = "null";
    static constexpr const char* ON_RESULT = "/onResult";
    static constexpr const char* ON_STATUS = "/onStatus";

    struct Request {
        std::string responseUri;
        AmfRemotingMessage message;
    };
    struct Reply {
        bool isError = false;
        AmfAcknowledgeMessage result;
        AmfErrorMessage error;
    };

    static AmfPacket request(const AmfRemotingMessage& message, const std::string& responseUri);
    // Nothing (and the reason) unless the packet holds exactly one remoting message.
    static std::optional<Request> readRequest(const AmfPacket& packet, std::string* error = nullptr);

    static AmfPacket result(const std::string& responseUri, const AmfAcknowledgeMessage& ack);
    static AmfPacket fault(const std::string& responseUri, const AmfErrorMessage& error);
    // Nothing (and the reason) unless the packet holds exactly one answer to that response URI.
    static std::optional<Reply> readReply(const AmfPacket& packet, const std::string& responseUri,
                                          std::string* error = nullptr);
};

}  // namespace platform
