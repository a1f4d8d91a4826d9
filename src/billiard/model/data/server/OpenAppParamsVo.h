#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "billiard/amf/RemoteValue.h"

namespace billiard {

// How the app was opened; travels to the lobby server with the log-in and the link posts
// (alias "zdv.billards.vo.OpenAppParamsVo").
struct OpenAppParamsVo {
    static constexpr const char* ALIAS = "zdv.billards.vo.OpenAppParamsVo";
    std::string url;
    std::string actionId;
    std::string reason;
    int32_t requestType = -1;  // 1 a social-network app request, 2 a link of the game's own
    std::optional<std::vector<std::string>> requestIds;
    std::optional<std::string> trickId;
    std::optional<std::string> reviewId;

    RemoteValue toAmf() const;
};

}  // namespace billiard
