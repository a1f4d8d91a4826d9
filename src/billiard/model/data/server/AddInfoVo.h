#pragma once

#include "billiard/amf/RemoteValue.h"
#include "billiard/model/data/server/UserInfoVo.h"

namespace billiard {

// The answer of the level-up award (alias "zdv.billards.vo.AddInfoVo").
struct AddInfoVo {
    static constexpr const char* ALIAS = "zdv.billards.vo.AddInfoVo";
    UserInfoVoPtr userinfoVo;
    RemoteValue addInfo;  // for the level-up award: "type,count,type,count"
};

}  // namespace billiard
