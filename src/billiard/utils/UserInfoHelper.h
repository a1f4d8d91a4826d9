#pragma once

#include <cstdint>
#include <string>

#include "billiard/model/data/server/UserInfoVo.h"
#include "billiard/utils/IUserInfoPanel.h"

namespace billiard {

// Fills a player panel from a player record, by the parts the panel offers.
class UserInfoHelper {
  public:
    // Empties the picture container (the panel's default picture shows through), then
    // showUserinfo. A null record changes nothing.
    static void showUserinfoWithPhoto(const UserInfoVoPtr& record, IUserInfoPanel& panel);
    // The name as plain text cut to its label, the level text, the badge's visibility.
    static void showUserinfo(const UserInfoVo& record, IUserInfoPanel& panel);
    // Logged in with a social-network account: the own record's user source is 1.
    static bool isFacebookUser(bool isLogin, const UserInfoVoPtr& self);
    // levelPrefix followed by the level of the experience.
    static std::string levelText(std::int32_t exp);
};

}  // namespace billiard
