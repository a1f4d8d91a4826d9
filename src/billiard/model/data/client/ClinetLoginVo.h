#pragma once

#include <cstdint>
#include <string>

#include "billiard/model/data/client/RoomVo.h"

namespace billiard {

// The body of "MOBILE_LOGIN": the kind of log-in asked for, the room the player chose before
// having to log in (entered after a successful log-in; null for none) and whether the attempt
// keeps quiet. The type values are also the stored last log-in type and the analytics label.
struct ClinetLoginVo {
    static constexpr int32_t LOGIN_TYPE_FACEBOOK_SDK = 1;  // token from the social SDK
    static constexpr int32_t LOGIN_TYPE_FACEBOOK_WEB = 2;  // token from the web-view log-in
    static constexpr int32_t LOGIN_TYPE_DEVICE = 3;        // device identity (guest)
    static constexpr int32_t LOGIN_TYPE_WEIBO = 4;         // stored Weibo token or OAuth code
    static constexpr int32_t LOGIN_TYPE_QQ = 5;            // QQ open id and open key

    explicit ClinetLoginVo(int32_t type = LOGIN_TYPE_DEVICE, RoomVoPtr room = nullptr, bool silent = false)
        : loginType(type), data(std::move(room)), isSilent(silent) {}
    int32_t loginType;
    RoomVoPtr data;
    bool isSilent;

    bool isFacebook() const {
        return loginType == LOGIN_TYPE_FACEBOOK_SDK || loginType == LOGIN_TYPE_FACEBOOK_WEB;
    }
    // "{[ClinetLoginVo]3 , room}" for the track log (no credential is part of it)
    std::string toString() const {
        return "{[ClinetLoginVo]" + std::to_string(loginType) + " , " + (data ? data->roomType : "null") +
               "}";
    }
};

}  // namespace billiard
