#pragma once

#include <cstddef>
#include <cstdint>
#include <nlohmann/json_fwd.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace billiard {

// The frames of the match connection. Each builder returns the whole frame (code, 16-bit
// big-endian total length with the 3-byte head, body), ready to write; single bytes are the low
// 8 bits of the value. A body that cannot fit a frame (more than 65,532 bytes) gives an empty
// result, which the sender treats as nothing to send.
class SocketUtils {
  public:
    static constexpr int HEAD_LENGTH = 3;
    static constexpr std::size_t MAX_FRAME_LENGTH = 65535;
    // The shot record's bytes before its digest trailer.
    static constexpr std::size_t HIT_BALL_VO_LEN = 50;
    static constexpr int DIGEST_LENGTH = 32;

    using Bytes = std::vector<std::uint8_t>;

    static Bytes genMsgSigle(int code);
    static Bytes genMsgOneByte(int code, int byte);
    static Bytes genMsgTwoBytes(int code, int byte1, int byte2);
    static Bytes genMsgByteAndPoint(int code, int byte, double x, double y);
    // The first len bytes of data (all of them when len is larger).
    static Bytes genMsgByteArray(int code, const Bytes& data, std::size_t len);
    static Bytes genMsgByteArray(int code, const Bytes& data) {
        return genMsgByteArray(code, data, data.size());
    }
    // An absent text is written as an empty one: a frame of the head alone.
    static Bytes genMsgStr(int code, const std::optional<std::string>& text);
    // The object's compact JSON text.
    static Bytes genMsgObj(int code, const nlohmann::json& object);
    static Bytes genMsgTwoBytesAndStr(int code, int byte1, int byte2, std::string_view text);

    // The 32 lower-case hexadecimal digits of the MD5 digest of bytes [0, len).
    static std::string md5Hex(const std::uint8_t* data, std::size_t len);
    static std::string md5Hex(const Bytes& data) { return md5Hex(data.data(), data.size()); }
    // Appends the digest trailer over every byte of `body` so far: 16-bit length 32, then the text.
    static void appendDigest(Bytes& body);

  private:
    static Bytes frame(int code, const std::uint8_t* body, std::size_t len);
};

}  // namespace billiard
