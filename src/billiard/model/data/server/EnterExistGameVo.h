/*
 * Groups the shot, ball-rest, start and next-round records of one game with its users and foul
 * data, and can describe them all as text.
 */
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "billiard/model/data/server/BallMoveFinishVo.h"
#include "billiard/model/data/server/NextRoundVo.h"
#include "billiard/model/data/server/ServerHittingBallVo.h"
#include "billiard/model/data/server/StartGameVo.h"
#include "billiard/model/data/server/UserInfoVo.h"

namespace billiard {

// Registered for the servers (alias "zdv.billards.vo.EnterExistGameVo"); no code of the client
// fills or reads it.
struct EnterExistGameVo {
    static constexpr const char* ALIAS = "zdv.billards.vo.EnterExistGameVo";
    std::string userId;
    int32_t roomState = 0;
    // This and the next three pointers start out null, which keeps an absent record distinct from
    // one holding default values. Test them before use, as toString does.
    std::shared_ptr<ServerHittingBallVo> hittingBallVo;
    std::shared_ptr<BallMoveFinishVo> ballMoveFinishVo;
    std::shared_ptr<StartGameVo> startGameVo;
    std::shared_ptr<NextRoundVo> nextRoundVo;
    // toString takes only the size and never follows these pointers.
    std::vector<UserInfoVoPtr> users;
    std::map<std::string, std::vector<int>> faultDatas;

    std::string toString() const;
};

}  // namespace billiard
