#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace server {

// Follows the frame heads of a client's byte stream, reads cut anywhere, and catches a length
// field below the 3 bytes of the head itself. The game's frame reader takes such a head as a
// frame of the head alone; no client writes one, so the server refuses it.
class FrameHeadCheck {
  public:
    static constexpr std::size_t HEAD = 3;

    // False from the first short head on.
    bool feed(const std::uint8_t* data, std::size_t size);
    bool ok() const { return !_bad; }

  private:
    std::size_t _bodyLeft = 0;  // bytes of the current frame's body still to come
    std::array<std::uint8_t, HEAD> _head{};
    std::size_t _headHave = 0;
    bool _bad = false;
};

}  // namespace server
