#pragma once

#include <memory>
#include <string>

#include "billiard/model/data/server/DailyAwardVo.h"
#include "billiard/model/data/server/InviteAwardVo.h"
#include "billiard/model/data/server/UserInfoVo.h"

namespace billiard {

// The answer of the award check and collection (alias "zdv.billards.vo.AwardVo").
struct AwardVo {
    static constexpr const char* ALIAS = "zdv.billards.vo.AwardVo";
    std::shared_ptr<DailyAwardVo> dailyAwardVo;
    std::shared_ptr<InviteAwardVo> inviteAwardVo;
    std::string trickAwardStr;  // "type,count;type,count"
    UserInfoVoPtr userinfoVo;
};

}  // namespace billiard
