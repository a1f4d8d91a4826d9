#pragma once

#include <memory>

#include "billiard/model/data/server/OpenAppParamsVo.h"

namespace billiard {

// What a launch link asks for.
struct ProcessOpenParamsVo {
    bool needLogin = false;
    std::shared_ptr<OpenAppParamsVo> openAppParamsVo;
};

}  // namespace billiard
