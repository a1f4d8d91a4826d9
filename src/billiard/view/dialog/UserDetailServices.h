#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "billiard/model/data/server/UserInfoVo.h"

namespace billiard {

// What the player detail dialogs use of the player model, the configuration and the other
// dialogs; game() reads the registered ones, tests give their own.
struct UserDetailServices {
    // Ends in "GET_USER_DETAIL_SUCCESS" or "GET_USER_DETAIL_FAILT".
    std::function<void(const std::string& userId)> getUserDetail;
    std::function<UserInfoVoPtr()> self;
    std::function<bool()> supportLogin;
    // Asks whether a merge is possible; "CAN_MERGE_USER" answers yes.
    std::function<void()> checkMerge;
    std::function<void()> showMergeDialog;
    std::function<bool()> isMaxHeart;
    std::function<int64_t()> heartRecoverLeftMs;
    std::function<void(const std::string&)> showTopTips;

    static std::shared_ptr<UserDetailServices> game();
};

using UserDetailServicesPtr = std::shared_ptr<UserDetailServices>;

}  // namespace billiard
