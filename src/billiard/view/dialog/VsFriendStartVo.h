#pragma once

#include <string>
#include <utility>

namespace billiard {

// A create or join request of a vs-friend room: how a creator pays, the code a joiner types.
struct VsFriendStartVo {
    explicit VsFriendStartVo(bool pay = false, int price = 0, std::string code = {})
        : useDiamonds(pay), payDiamonds(price), entryCode(std::move(code)) {}
    bool useDiamonds = false;
    int payDiamonds = 0;
    std::string entryCode;  // the room's six digits for a join; empty for a create
};

}  // namespace billiard
