#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/amf/AmfValue.h"

namespace platform {

// Class names of the remoting message set, as both ends of the wire spell them.
inline constexpr const char* kAmfRemotingMessage = "flex.messaging.messages.RemotingMessage";
inline constexpr const char* kAmfAcknowledgeMessage = "flex.messaging.messages.AcknowledgeMessage";
inline constexpr const char* kAmfErrorMessage = "flex.messaging.messages.ErrorMessage";
inline constexpr const char* kAmfAsyncMessage = "flex.messaging.messages.AsyncMessage";
inline constexpr const char* kAmfCommandMessage = "flex.messaging.messages.CommandMessage";
inline constexpr const char* kAmfHttpMessage = "flex.messaging.messages.HTTPMessage";
inline constexpr const char* kAmfSoapMessage = "flex.messaging.messages.SOAPMessage";
inline constexpr const char* kAmfMessagePerformanceInfo = "flex.messaging.messages.MessagePerformanceInfo";
inline constexpr const char* kAmfConfigMap = "flex.messaging.config.ConfigMap";
inline constexpr const char* kAmfArrayList = "flex.messaging.io.ArrayList";
// The compact forms of the acknowledge, asynchronous and command messages.
inline constexpr const char* kAmfAcknowledgeMessageSmall = "DSK";
inline constexpr const char* kAmfAsyncMessageSmall = "DSA";
inline constexpr const char* kAmfCommandMessageSmall = "DSC";

// One remote call: a destination, an operation and its arguments in order.
struct AmfRemotingMessage {
    std::string destination;
    std::string operation;
    std::string source;
    std::string messageId;
    std::string clientId;
    std::vector<AmfValue> body;
    AmfValue headers;
    double timestamp = 0;
    double timeToLive = 0;

    AmfValue toAmf() const;
    // Nothing (and the reason) unless the value is a remoting message with an operation.
    static std::optional<AmfRemotingMessage> fromAmf(const AmfValue& v, std::string* error = nullptr);
};

// The answer to one call: its body is the result.
struct AmfAcknowledgeMessage {
    std::string messageId;
    std::string correlationId;
    std::string clientId;
    std::string destination;
    AmfValue body;
    AmfValue headers;
    double timestamp = 0;
    double timeToLive = 0;

    AmfValue toAmf() const;
    static std::optional<AmfAcknowledgeMessage> fromAmf(const AmfValue& v, std::string* error = nullptr);
};

// A failed call, as the server's remoting layer reports it.
struct AmfErrorMessage : AmfAcknowledgeMessage {
    std::string faultCode;
    std::string faultString;
    std::string faultDetail;
    AmfValue rootCause;
    AmfValue extendedData;

    AmfValue toAmf() const;
    static std::optional<AmfErrorMessage> fromAmf(const AmfValue& v, std::string* error = nullptr);
};

}  // namespace platform
