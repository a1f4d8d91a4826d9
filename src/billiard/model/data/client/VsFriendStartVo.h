#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <utility>

namespace billiard {

// A request to create or join an online vs-friend room.
struct VsFriendStartVo {
    explicit VsFriendStartVo(bool pay = false, int32_t price = 0, std::string code = {})
        : useDiamonds(pay), payDiamonds(price), entryCode(std::move(code)) {}
    bool useDiamonds = false;  // create the room by paying diamonds
    int32_t payDiamonds = 0;   // the price of that room
    std::string entryCode;     // the room to join; empty for a create
};

using VsFriendStartVoPtr = std::shared_ptr<VsFriendStartVo>;

}  // namespace billiard
