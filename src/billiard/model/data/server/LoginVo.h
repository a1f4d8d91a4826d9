#pragma once

#include <any>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "billiard/amf/RemoteValue.h"
#include "billiard/model/data/server/ServerEnterGameVo.h"
#include "billiard/model/data/server/SyncDatasVo.h"
#include "billiard/model/data/server/TrickRoomInfoVo.h"
#include "billiard/model/data/server/UserInfoVo.h"

namespace billiard {

// The answer of every log-in call and of the log-out (alias "zdv.billards.vo.LoginVo").
struct LoginVo {
    static constexpr const char* ALIAS = "zdv.billards.vo.LoginVo";
    UserInfoVoPtr userinfoVo;  // null: the log-in did not succeed
    std::shared_ptr<ServerEnterGameVo> enterGameVo;
    std::vector<SyncDatasVoPtr> syncDatas;
    std::shared_ptr<TrickRoomInfoVo> trickRoomInfoVo;
    bool supportOnlineRooms = false;
    bool useHttpsAll = false;
    int32_t loginAwardBetween = 0;  // ms between two daily log-in awards
    std::optional<double> serverNow;
    std::string domain;  // with no user: the lobby host to use instead
    std::string weiboUid;
    std::string weiboAccessToken;
    std::string roomConfigs;
    std::string otherConfigs;
    // client side, never on the wire
    std::any clientLoginVo;  // the request of the attempt (a ClinetLoginVo), none without one
    std::vector<std::string> postIds;
    int32_t trickinfoId = 0;
    uint32_t reviewId = 0;

    // Null unless the value is a typed object of this alias.
    static std::shared_ptr<LoginVo> fromAmf(const RemoteValue& v);
};

}  // namespace billiard
