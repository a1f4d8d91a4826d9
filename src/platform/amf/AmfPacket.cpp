/*
 * Turns an AmfPacket into bytes and back, with integers high byte first. Encoding appends to one
 * buffer: putSized leaves room for a length, putValue picks the form, and putSection hands the
 * AMF3 part to an encoder. Decoding moves a single cursor over the input: sized() fixes where a
 * value may end, value() tells a strict array from a plain section, and section() runs a decoder
 * on that slice and advances by what it used. The first fault sets the error text, and false
 * travels up to decode(), which drops the partly filled packet.
 */
#include "platform/amf/AmfPacket.h"

namespace platform {

namespace {

constexpr uint8_t kAmf0StrictArray = 0x0A;
constexpr uint8_t kAmf0SwitchToAmf3 = 0x11;
// A header or message whose length is not known in advance.
constexpr uint32_t kUnknownLength = 0xFFFFFFFFu;

void putU16(std::vector<uint8_t>& out, uint16_t v) {
    out.push_back(uint8_t(v >> 8));
    out.push_back(uint8_t(v));
}

void putU32(std::vector<uint8_t>& out, uint32_t v) {
    for (int s = 24; s >= 0; s -= 8) out.push_back(uint8_t(v >> s));
}

void putText(std::vector<uint8_t>& out, const std::string& s) {
    // Names and URIs longer than a 16-bit length are cut: no caller makes one.
    const size_t n = std::min<size_t>(s.size(), 0xFFFF);
    putU16(out, uint16_t(n));
    out.insert(out.end(), s.begin(), s.begin() + ptrdiff_t(n));
}

void putSection(std::vector<uint8_t>& out, const AmfValue& v) {
    out.push_back(kAmf0SwitchToAmf3);
    // A fresh encoder for each section: a shared one could write references to strings or objects
    // of an earlier section, which the new decoder in section() could not resolve.
    Amf3Encoder enc;
    enc.writeValue(v);
    const auto& b = enc.bytes();
    out.insert(out.end(), b.begin(), b.end());
}

void putValue(std::vector<uint8_t>& out, const AmfValue& v) {
    // A strict array carries only a count and items, so an array with named entries goes out whole
    // as one AMF3 section. An empty array takes this branch too and becomes the marker and a count
    // of 0.
    if (v.type() == AmfValue::Type::Array && v.asArray() && v.asArray()->associative.empty()) {
        const auto& items = v.asArray()->dense;
        out.push_back(kAmf0StrictArray);
        putU32(out, uint32_t(items.size()));
        for (const auto& item : items) putSection(out, item);
        return;
    }
    putSection(out, v);
}

// Writes the value behind a 32-bit length that is filled in once the value is written.
void putSized(std::vector<uint8_t>& out, const AmfValue& v) {
    // An index rather than a pointer, because the buffer may reallocate while the value is
    // appended.
    const size_t at = out.size();
    putU32(out, 0);
    putValue(out, v);
    // The length field does not count itself: with at = 10 and a 2-byte value the buffer ends at
    // 16, so the length is 16 - 10 - 4 = 2.
    const size_t len = out.size() - at - 4;
    for (int i = 0; i < 4; ++i) out[at + size_t(i)] = uint8_t(uint32_t(len) >> (24 - 8 * i));
}

class PacketReader {
  public:
    // Null data counts as size 0, so it ends in a truncated version error and is not dereferenced.
    PacketReader(const uint8_t* data, size_t size, const AmfPacketLimits& limits)
        : _data(data), _size(data ? size : 0), _limits(limits) {}

    bool read(AmfPacket& p) {
        uint16_t version = 0;
        if (!u16(version, "version")) return false;
        if (version != AmfPacket::VERSION) {
            return failAt(0, "unsupported packet version " + std::to_string(version));
        }
        p.version = version;
        uint16_t headerCount = 0;
        if (!u16(headerCount, "header count")) return false;
        if (headerCount > _limits.maxHeaders)
            return fail("more than " + std::to_string(_limits.maxHeaders) + " headers");
        // every header needs at least its name length, flag, length and one value byte
        if (size_t(headerCount) * 8 > remaining()) return fail("header count past the end");
        for (uint16_t i = 0; i < headerCount; ++i) {
            AmfPacketHeader h;
            uint8_t flag = 0;
            if (!text(h.name, "header name") || !u8(flag, "header flag")) return false;
            h.mustUnderstand = flag != 0;
            if (!sized(h.value, "header")) return false;
            p.headers.push_back(std::move(h));
        }
        uint16_t messageCount = 0;
        if (!u16(messageCount, "message count")) return false;
        if (messageCount > _limits.maxMessages)
            return fail("more than " + std::to_string(_limits.maxMessages) + " messages");
        // Two 2-byte text lengths, a 4-byte body length and one value byte make 9, so a count of 3
        // needs at least 27 bytes left. An impossible count is refused before the loop starts.
        if (size_t(messageCount) * 9 > remaining()) return fail("message count past the end");
        for (uint16_t i = 0; i < messageCount; ++i) {
            AmfPacketMessage m;
            if (!text(m.targetUri, "target URI") || !text(m.responseUri, "response URI")) return false;
            if (!sized(m.body, "message body")) return false;
            p.messages.push_back(std::move(m));
        }
        if (_pos != _size) return fail("trailing bytes after the last message");
        return true;
    }

    const std::string& error() const { return _error; }

  private:
    size_t remaining() const { return _size - _pos; }

    bool fail(const std::string& why) { return failAt(_pos, why); }
    bool failAt(size_t at, const std::string& why) {
        if (_error.empty()) _error = why + " at byte " + std::to_string(at);
        return false;
    }

    bool u8(uint8_t& v, const char* what) {
        if (remaining() < 1) return fail(std::string("truncated ") + what);
        v = _data[_pos++];
        return true;
    }
    bool u16(uint16_t& v, const char* what) {
        if (remaining() < 2) return fail(std::string("truncated ") + what);
        v = uint16_t((_data[_pos] << 8) | _data[_pos + 1]);
        _pos += 2;
        return true;
    }
    bool u32(uint32_t& v, const char* what) {
        if (remaining() < 4) return fail(std::string("truncated ") + what);
        v = 0;
        for (int i = 0; i < 4; ++i) v = (v << 8) | _data[_pos++];
        return true;
    }
    bool text(std::string& s, const char* what) {
        uint16_t n = 0;
        if (!u16(n, what)) return false;
        if (n > remaining()) return fail(std::string(what) + " length past the end");
        if (!isValidUtf8(reinterpret_cast<const char*>(_data + _pos), n))
            return fail(std::string("invalid UTF-8 in ") + what);
        s.assign(reinterpret_cast<const char*>(_data + _pos), n);
        _pos += n;
        return true;
    }

    // A value behind its 32-bit length; the value must fill that length exactly.
    bool sized(AmfValue& out, const char* what) {
        uint32_t len = 0;
        if (!u32(len, (std::string(what) + " length").c_str())) return false;
        // With an unknown length the value may run up to the end of the packet and stops where its
        // own encoding does.
        size_t end = _size;
        if (len != kUnknownLength) {
            if (len > remaining()) return fail(std::string(what) + " length past the end");
            end = _pos + len;
        }
        const size_t start = _pos;
        if (!value(out, end, what)) return false;
        // The value is read within end, so a mismatch means leftover bytes: a length of 10 around
        // an 8-byte value leaves 2. Letting that pass would make the next field start inside the
        // leftovers.
        if (len != kUnknownLength && _pos != end)
            return failAt(start, std::string(what) + " shorter than its length");
        return true;
    }

    bool value(AmfValue& out, size_t end, const char* what) {
        if (_pos >= end) return fail(std::string("truncated ") + what);
        const uint8_t marker = _data[_pos];
        if (marker == kAmf0SwitchToAmf3) return section(out, end);
        if (marker != kAmf0StrictArray) return fail(std::string(what) + " does not switch to AMF3");
        ++_pos;
        uint32_t count = 0;
        // u32() checks against the end of the packet only; this keeps the count inside the
        // declared length of the value.
        if (end - _pos < 4) return fail("truncated strict array count");
        if (!u32(count, "strict array count")) return false;
        if (count > _limits.maxItems)
            return fail("strict array of more than " + std::to_string(_limits.maxItems) + " items");
        // every item is at least a switch marker and one AMF3 marker
        if (size_t(count) * 2 > end - _pos) return fail("strict array count past the end");
        auto arr = makeAmfArray();
        arr->dense.reserve(count);
        for (uint32_t i = 0; i < count; ++i) {
            // Items vary in size, so a count that passed the minimum check can still run out: 3
            // items in 6 bytes fail here when the first takes all 6.
            if (_pos >= end) return fail("truncated strict array");
            if (_data[_pos] != kAmf0SwitchToAmf3) return fail("strict array item does not switch to AMF3");
            AmfValue item;
            if (!section(item, end)) return false;
            arr->dense.push_back(std::move(item));
        }
        out = AmfValue(arr);
        return true;
    }

    bool section(AmfValue& out, size_t end) {
        // Counted over the whole packet, array items included. With a limit of 64 the 64th section
        // passes and the 65th fails.
        if (++_switches > _limits.maxSwitches)
            return fail("more than " + std::to_string(_limits.maxSwitches) + " AMF3 sections");
        ++_pos;  // the switch marker
        const size_t start = _pos;
        // The decoder gets only the bytes up to end, so a damaged value cannot draw on the fields
        // behind it. It may stop earlier, and position() tells where.
        Amf3Decoder dec(_data + start, end - start, _limits.amf3);
        if (!dec.readValue(out)) {
            // the decoder's offset is within the section; name it within the packet
            return failAt(start + dec.errorOffset(), "AMF3: " + stripOffset(dec.error()));
        }
        _pos = start + dec.position();
        return true;
    }

    static std::string stripOffset(const std::string& e) {
        // Searches from the back, so just the trailing offset goes. A fault at offset 5 of a
        // section that starts at 40 is then reported once, as byte 45.
        const size_t at = e.rfind(" at byte ");
        return at == std::string::npos ? e : e.substr(0, at);
    }

    const uint8_t* _data;
    size_t _size;
    size_t _pos = 0;
    const AmfPacketLimits& _limits;
    size_t _switches = 0;
    std::string _error;
};

}  // namespace

std::vector<uint8_t> AmfPacket::encode() const {
    std::vector<uint8_t> out;
    putU16(out, version);
    // The count and the loop share the cap of 65535, so the count on the wire matches the headers
    // written. Messages follow the same rule.
    putU16(out, uint16_t(std::min<size_t>(headers.size(), 0xFFFF)));
    for (size_t i = 0; i < headers.size() && i < 0xFFFF; ++i) {
        putText(out, headers[i].name);
        out.push_back(headers[i].mustUnderstand ? 1 : 0);
        putSized(out, headers[i].value);
    }
    putU16(out, uint16_t(std::min<size_t>(messages.size(), 0xFFFF)));
    for (size_t i = 0; i < messages.size() && i < 0xFFFF; ++i) {
        putText(out, messages[i].targetUri);
        putText(out, messages[i].responseUri);
        putSized(out, messages[i].body);
    }
    return out;
}

std::optional<AmfPacket> AmfPacket::decode(const uint8_t* data, size_t size, std::string* error,
                                           const AmfPacketLimits& limits) {
    PacketReader reader(data, size, limits);
    AmfPacket p;
    if (!reader.read(p)) {
        if (error) *error = reader.error();
        return std::nullopt;
    }
    return p;
}

}  // namespace platform
