#pragma once

#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

namespace billiard {

// One received frame: its code and its body (absent for a frame of the head alone).
struct SocketMessage {
    SocketMessage(int code, std::optional<std::vector<std::uint8_t>> body)
        : code(code), msg(std::move(body)) {}
    int code = 0;  // 0..255
    std::optional<std::vector<std::uint8_t>> msg;
};

}  // namespace billiard
