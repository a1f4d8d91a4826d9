/*
 * Builds outgoing frames for the match connection. The genMsg builders turn their arguments into
 * body bytes, some directly and some through a SocketBytes buffer, then hand them to frame, which
 * checks the size and writes the head. appendDigest works on a body instead, so it has to run
 * before that body is framed.
 */
#include "billiard/utils/socket/SocketUtils.h"

#include <nlohmann/json.hpp>

#include "billiard/model/data/server/Md5.h"
#include "billiard/utils/socket/SocketBytes.h"

namespace billiard {

SocketUtils::Bytes SocketUtils::frame(int code, const std::uint8_t* body, std::size_t len) {
    // Subtracting on the limit side keeps the test free of wrap-around for a huge len, and it
    // guarantees that total fits the two length bytes.
    if (len > MAX_FRAME_LENGTH - HEAD_LENGTH) return {};
    Bytes out;
    out.reserve(len + HEAD_LENGTH);
    const std::size_t total = len + HEAD_LENGTH;
    out.push_back(static_cast<std::uint8_t>(code & 0xFF));
    // A 300-byte body gives total 303 (0x012F), sent as 0x01 then 0x2F.
    out.push_back(static_cast<std::uint8_t>(total >> 8));
    out.push_back(static_cast<std::uint8_t>(total & 0xFF));
    if (len) out.insert(out.end(), body, body + len);
    return out;
}

SocketUtils::Bytes SocketUtils::genMsgSigle(int code) {
    return frame(code, nullptr, 0);
}

SocketUtils::Bytes SocketUtils::genMsgOneByte(int code, int byte) {
    const std::uint8_t b = static_cast<std::uint8_t>(byte & 0xFF);
    return frame(code, &b, 1);
}

SocketUtils::Bytes SocketUtils::genMsgTwoBytes(int code, int byte1, int byte2) {
    const std::uint8_t b[2] = {static_cast<std::uint8_t>(byte1 & 0xFF),
                               static_cast<std::uint8_t>(byte2 & 0xFF)};
    return frame(code, b, 2);
}

SocketUtils::Bytes SocketUtils::genMsgByteAndPoint(int code, int byte, double x, double y) {
    SocketBytes body;
    body.writeByte(byte);
    body.writeDouble(x);
    body.writeDouble(y);
    return frame(code, body.bytes().data(), body.size());
}

SocketUtils::Bytes SocketUtils::genMsgByteArray(int code, const Bytes& data, std::size_t len) {
    // Clamped so that frame does not read past the end of data.
    if (len > data.size()) len = data.size();
    return frame(code, data.data(), len);
}

SocketUtils::Bytes SocketUtils::genMsgStr(int code, const std::optional<std::string>& text) {
    if (!text) return frame(code, nullptr, 0);
    return frame(code, reinterpret_cast<const std::uint8_t*>(text->data()), text->size());
}

SocketUtils::Bytes SocketUtils::genMsgObj(int code, const nlohmann::json& object) {
    // Invalid UTF-8 in a text is replaced rather than thrown: a frame is always made.
    return genMsgStr(code, object.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace));
}

SocketUtils::Bytes SocketUtils::genMsgTwoBytesAndStr(int code, int byte1, int byte2, std::string_view text) {
    SocketBytes body;
    body.writeByte(byte1);
    body.writeByte(byte2);
    body.writeText(text);
    return frame(code, body.bytes().data(), body.size());
}

std::string SocketUtils::md5Hex(const std::uint8_t* data, std::size_t len) {
    return Md5::hex(std::string(reinterpret_cast<const char*>(data), len));
}

void SocketUtils::appendDigest(Bytes& body) {
    // Taken before the length bytes go in, so the digest covers neither them nor itself.
    const std::string digest = md5Hex(body);
    // High byte of the 16-bit length; the 32 digits fit in the low byte.
    body.push_back(0);
    body.push_back(static_cast<std::uint8_t>(digest.size()));
    body.insert(body.end(), digest.begin(), digest.end());
}

}  // namespace billiard
