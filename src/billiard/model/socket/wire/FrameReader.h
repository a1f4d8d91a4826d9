#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "billiard/model/socket/wire/SocketMessage.h"

namespace billiard {

// Cuts the bytes of a match connection into frames: one code byte, a 16-bit big-endian total
// length that counts the 3-byte head, then the body. Bytes of a frame that is not whole yet are
// kept for the next read, so a frame split by the network is delivered once, when its last byte
// arrives; at most one unfinished frame is ever held. A length field below 3 means a frame of
// the head alone.
//
// The side that reads decides which codes are legal: the client reads server codes (odd) and
// drops everything held and read at an even one, which can only be garbage or an echo.
class FrameReader {
  public:
    static constexpr int HEAD_LENGTH = 3;
    // Fault kinds, reported as 2000 + kind.
    static constexpr int FAULT_SHORT_FRAME = 101;
    static constexpr int FAULT_WRONG_CODE = 102;

    struct Fault {
        int kind = 0;
        int code = 0;
        int bodyLength = 0;
        int readBytes = 0;     // bytes of the read that found it
        int bytesLeft = 0;     // unread bytes at the fault, the failing frame's head included
        int framesBefore = 0;  // frames delivered from this read before it
        int previousCode = 0;  // code of the frame before it, 0 when none
        std::string rest;      // the dropped bytes as text, for the log (at most 256 bytes)
        // "code,bodyLength,readBytes,bytesLeft,framesBefore,previousCode"
        std::string data() const;
    };
    struct Result {
        std::vector<SocketMessage> frames;  // whole frames in arrival order
        std::optional<Fault> fault;
    };

    // Which codes this reader takes; a frame with any other drops every held and unread byte.
    enum class Accept { OddCodes, EvenCodes, AnyCode };
    explicit FrameReader(Accept accept = Accept::OddCodes) : _accept(accept) {}

    Result feed(const std::uint8_t* data, std::size_t size);
    Result feed(const std::vector<std::uint8_t>& bytes) { return feed(bytes.data(), bytes.size()); }
    // Bytes held of an unfinished frame.
    std::size_t held() const { return _held.size(); }
    void clear() { _held.clear(); }

  private:
    bool accepts(int code) const;
    Accept _accept;
    std::vector<std::uint8_t> _held;
};

}  // namespace billiard
