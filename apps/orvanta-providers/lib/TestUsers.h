#pragma once

#include <string>
#include <vector>

namespace providers {

// The stand-ins' made-up people. Every one has an account on each network, with that network's
// id: a social-network id, a micro-blog user id and a QQ open id, all plain digits.
struct TestUser {
    std::string key;  // what --signed-in and the pickers name
    std::string name;
    std::string socialId;
    std::string weiboUid;
    std::string qqOpenId;
    unsigned rgb;  // the colour of the profile picture
};

class TestUsers {
  public:
    static const std::vector<TestUser>& all();
    // Pairs of keys; friendship goes both ways and is the same on every network.
    static const std::vector<std::pair<std::string, std::string>>& friendships();
};

}  // namespace providers
