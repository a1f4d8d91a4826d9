#pragma once

#include <string>

namespace billiard {

// One friend of the social network, as the friend list keeps it.
struct BuddyVo {
    std::string userId;         // the friend's game user id ("100..." for the social network)
    std::string origionUserId;  // the friend's id on the social network
    std::string imgUrl;         // profile picture address
    std::string username;
};

}  // namespace billiard
