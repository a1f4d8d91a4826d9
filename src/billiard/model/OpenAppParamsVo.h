#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/amf/AmfValue.h"

namespace billiard {

// How the app was opened; travels to the lobby server with the log-in.
struct OpenAppParamsVo {
    static constexpr const char* ALIAS = "zdv.billards.vo.OpenAppParamsVo";
    std::string url;
    std::string actionId;
    std::string reason;
    int32_t requestType = -1;
    std::optional<std::vector<std::string>> requestIds;
    std::optional<std::string> trickId;
    std::optional<std::string> reviewId;

    platform::AmfValue toAmf() const;
};

// What a launch link asks for.
struct ProcessOpenParamsVo {
    bool needLogin = false;
    std::shared_ptr<OpenAppParamsVo> openAppParamsVo;
};

}  // namespace billiard
