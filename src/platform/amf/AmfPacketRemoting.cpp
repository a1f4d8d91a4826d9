/*
 * Wraps remoting messages in packets of exactly one message and unwraps them again. A call carries
 * a response URI; the answer is addressed to that URI plus a suffix, and the suffix alone tells a
 * result from a fault. Readers return nothing and fill the optional error text when the packet
 * does not fit.
 */
#include "platform/amf/AmfPacketRemoting.h"

#include "platform/amf/Amf3Codec.h"

namespace platform {

namespace {
bool failWith(std::string* error, std::string why) {
    if (error) *error = std::move(why);
    return false;
}
}  // namespace

AmfPacket AmfPacketRemoting::request(const AmfRemotingMessage& message, const std::string& responseUri) {
    AmfPacket p;
    // The one-element array matters: the packet encoder writes it as a strict array with a count
    // of 1. Answers carry their object bare instead.
    p.messages.push_back({REQUEST_TARGET, responseUri, AmfValue(makeAmfArray({message.toAmf()}))});
    return p;
}

std::optional<AmfPacketRemoting::Request> AmfPacketRemoting::readRequest(const AmfPacket& packet,
                                                                         std::string* error) {
    if (packet.messages.size() != 1) {
        failWith(error, "a call packet holds " + std::to_string(packet.messages.size()) + " messages");
        return std::nullopt;
    }
    const AmfPacketMessage& m = packet.messages.front();
    AmfValue body = m.body;
    if (body.type() == AmfValue::Type::Array && body.asArray()) {
        const auto& items = body.asArray()->dense;
        // Exactly one dense item and no named entries are accepted. A body that is no array skips
        // this step and is tried as the message itself.
        if (items.size() != 1 || !body.asArray()->associative.empty()) {
            failWith(error, "a call body holds " + std::to_string(items.size()) + " values");
            return std::nullopt;
        }
        body = items.front();
    }
    auto message = AmfRemotingMessage::fromAmf(body, error);
    if (!message) return std::nullopt;
    // The response URI is handed on because result() and fault() need it to address the answer.
    return Request{m.responseUri, std::move(*message)};
}

AmfPacket AmfPacketRemoting::result(const std::string& responseUri, const AmfAcknowledgeMessage& ack) {
    AmfPacket p;
    p.messages.push_back({responseUri + ON_RESULT, "", ack.toAmf()});
    return p;
}

AmfPacket AmfPacketRemoting::fault(const std::string& responseUri, const AmfErrorMessage& error) {
    AmfPacket p;
    p.messages.push_back({responseUri + ON_STATUS, "", error.toAmf()});
    return p;
}

std::optional<AmfPacketRemoting::Reply> AmfPacketRemoting::readReply(const AmfPacket& packet,
                                                                     const std::string& responseUri,
                                                                     std::string* error) {
    if (packet.messages.size() != 1) {
        failWith(error, "an answer packet holds " + std::to_string(packet.messages.size()) + " messages");
        return std::nullopt;
    }
    const AmfPacketMessage& m = packet.messages.front();
    Reply r;
    // The whole target must match, so an answer to another call is refused: one addressed to "/2"
    // plus the suffix fails when responseUri is "/1".
    if (m.targetUri == responseUri + ON_RESULT) {
        auto ack = AmfAcknowledgeMessage::fromAmf(m.body, error);
        if (!ack) return std::nullopt;
        r.result = std::move(*ack);
        return r;
    }
    if (m.targetUri == responseUri + ON_STATUS) {
        auto err = AmfErrorMessage::fromAmf(m.body, error);
        if (!err) return std::nullopt;
        r.isError = true;
        r.error = std::move(*err);
        return r;
    }
    failWith(error,
             "an answer to " + printableName(m.targetUri) + " where one to " + responseUri + " belongs");
    return std::nullopt;
}

}  // namespace platform
