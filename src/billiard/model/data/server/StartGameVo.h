#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "billiard/model/data/server/NextRoundVo.h"
#include "billiard/model/data/server/UserInfoVo.h"
#include "billiard/vo/BallSimpleDataVo.h"

namespace billiard {

// A new game or the snapshot of a running one, from the two parts of the start frames (alias
// "zdv.billards.vo.StartGameVo").
struct StartGameVo {
    static constexpr const char* ALIAS = "zdv.billards.vo.StartGameVo";
    std::vector<UserInfoVoPtr> users;  // the two players
    std::string fullname;
    int32_t robotLevel = 0;
    std::optional<std::string> entryCode;
    std::optional<std::string> vfRequestId;
    std::optional<std::vector<std::string>> ballsSide;
    std::shared_ptr<NextRoundVo> nextRoundVo;
    std::vector<BallSimpleDataVo> balls;
    std::optional<std::string> sourceHash255;
    std::optional<std::string> targetHash255;
    std::optional<std::string> sourceHash254;
    std::optional<std::string> targetHash254;
};

}  // namespace billiard
