#pragma once

namespace extensions {

// The status codes the micro-blog's extension sends (QQ's are the same seven).
struct WeiboEvent {
    static constexpr const char* STATUS = "status";
    static constexpr const char* LOGIN_SUCCESS = "LOGIN_SUCCESS";
    static constexpr const char* LOGIN_CANCLE = "LOGIN_CANCLE";
    static constexpr const char* LOGIN_FAIL = "LOGIN_FAIL";
    static constexpr const char* LOGIN_FAIL_NEED_CLIENT = "LOGIN_FAIL_NEED_CLIENT";
    static constexpr const char* SHARED_SUCCESS = "SHARED_SUCCESS";
    static constexpr const char* SHARED_CANCLE = "SHARED_CANCLE";
    static constexpr const char* SHARED_FAIL = "SHARED_FAIL";
    // A log line of the native side; never passed on.
    static constexpr const char* LOGGING = "LOGGING";
};

}  // namespace extensions
