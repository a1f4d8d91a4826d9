#pragma once

#include <any>
#include <cstdint>

namespace billiard {

// The body of "MOBILE_LOGIN": the kind of log-in asked for (3: device identity), the room to
// enter after it (none at start-up) and whether the attempt keeps quiet.
struct ClinetLoginVo {
    static constexpr int32_t LOGIN_TYPE_FACEBOOK_SDK = 1;
    static constexpr int32_t LOGIN_TYPE_FACEBOOK_WEB = 2;
    static constexpr int32_t LOGIN_TYPE_DEVICE = 3;
    static constexpr int32_t LOGIN_TYPE_WEIBO = 4;
    static constexpr int32_t LOGIN_TYPE_QQ = 5;

    ClinetLoginVo(int32_t type = LOGIN_TYPE_DEVICE, std::any room = {}, bool silent = false)
        : loginType(type), data(std::move(room)), isSilent(silent) {}
    int32_t loginType;
    std::any data;
    bool isSilent;
};

}  // namespace billiard
