#pragma once

#include <any>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "billiard/amf/RemoteValue.h"
#include "billiard/model/data/server/SyncDatasVo.h"
#include "billiard/model/data/server/UserInfoVo.h"

namespace billiard {

// The answer of every log-in call and of the log-out (alias "zdv.billards.vo.LoginVo"). The fields
// the log-in flow reads beyond the user record and the sync replies stay as raw values here.
struct LoginVo {
    static constexpr const char* ALIAS = "zdv.billards.vo.LoginVo";
    UserInfoVoPtr userinfoVo;
    RemoteValue enterGameVo;
    std::vector<SyncDatasVoPtr> syncDatas;
    RemoteValue trickRoomInfoVo;
    bool supportOnlineRooms = false;
    bool useHttpsAll = false;
    int32_t loginAwardBetween = 0;
    std::optional<double> serverNow;
    std::string domain;
    std::string weiboUid;
    std::string weiboAccessToken;
    std::string roomConfigs;
    std::string otherConfigs;
    // client side
    std::any clientLoginVo;  // the request of the attempt (a ClinetLoginVo), none without one
    std::vector<std::string> postIds;
    int32_t trickinfoId = 0;
    uint32_t reviewId = 0;

    static std::shared_ptr<LoginVo> fromAmf(const RemoteValue& v);
};

}  // namespace billiard
