#pragma once

namespace billiard {

// How the creator of a vs-friend room pays for it.
struct VsFriendStartVo {
    bool useDiamonds = false;
    int payDiamonds = 0;
};

}  // namespace billiard
