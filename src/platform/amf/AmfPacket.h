#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/amf/Amf3Codec.h"
#include "platform/amf/AmfValue.h"

namespace platform {

struct AmfPacketHeader {
    std::string name;
    bool mustUnderstand = false;
    AmfValue value;
};

// One message of a packet: where it goes ("null" for a remoting call, "/1/onResult" for its
// answer), the URI the answer must name ("/1"), and its body.
struct AmfPacketMessage {
    std::string targetUri;
    std::string responseUri;
    AmfValue body;
};

struct AmfPacketLimits {
    size_t maxHeaders = 16;
    size_t maxMessages = 16;
    // Items of one strict array.
    size_t maxItems = 1024;
    // AMF3 sections in the whole packet; each starts fresh reference tables.
    size_t maxSwitches = 64;
    AmfDecodeLimits amf3;
};

// The AMF0 remoting packet POSTed as "application/x-amf": a version, headers and messages whose
// values switch to AMF3 for the records. A dense array at the top of a header or body travels as
// an AMF0 strict array whose items switch to AMF3 one by one (the form of a call's body); every
// other value is one AMF3 section. Nothing else of AMF0 is written or accepted. Every AMF3
// section starts new reference tables, on writing and on reading.
class AmfPacket {
  public:
    static constexpr uint16_t VERSION = 3;
    static constexpr const char* CONTENT_TYPE = "application/x-amf";

    uint16_t version = VERSION;
    std::vector<AmfPacketHeader> headers;
    std::vector<AmfPacketMessage> messages;

    std::vector<uint8_t> encode() const;

    // Reads untrusted bytes. Any fault (another version, a cut field, a count or length past the
    // end, a value that never switches to AMF3 where a record belongs, a value past a limit) gives
    // nothing and an error text ending in the byte offset; nothing is thrown.
    static std::optional<AmfPacket> decode(const uint8_t* data, size_t size, std::string* error = nullptr,
                                           const AmfPacketLimits& limits = {});
    static std::optional<AmfPacket> decode(const std::vector<uint8_t>& bytes, std::string* error = nullptr,
                                           const AmfPacketLimits& limits = {}) {
        return decode(bytes.data(), bytes.size(), error, limits);
    }
};

}  // namespace platform
