#include "billiard/amf/Remoting.h"

#include "billiard/configs/CC.h"

namespace billiard {

RemotingClient::CallHandle Remoting::call(RemotingClientOption option) {
    RemotingClient* rc = RemotingClient::rc();
    if (!rc) {
        // No client yet: there is nobody to send it; the caller's failure path runs.
        if (option.faultFunc) {
            RemotingFault f;
            f.type = "noClient";
            option.faultFunc(RemotingFaultValue::ofReport(f));
        }
        return 0;
    }
    return rc->callRemoting(std::move(option));
}

RemotingClient::CallHandle Remoting::make(const char* destination, const char* method,
                                          std::optional<std::vector<RemoteValue>> params, bool secure,
                                          ResultFn result, FaultFn fault) {
    RemotingClientOption o;
    o.destination = destination;
    o.method = method;
    o.params = std::move(params);
    o.inSecure = secure;
    o.resultFunc = std::move(result);
    o.faultFunc = std::move(fault);
    return call(std::move(o));
}

RemotingClient::CallHandle Remoting::postSyncDatas(std::vector<RemoteValue> datas, ResultFn result,
                                                   FaultFn fault) {
    return make(_DESTINATION_OTHER_REMOTING, "postSyncDatas191",
                std::vector<RemoteValue>{makeRemoteList(std::move(datas))}, false, std::move(result),
                std::move(fault));
}

RemotingClient::CallHandle Remoting::checkUserHeart(ResultFn result, FaultFn fault) {
    return make(_DESTINATION_OTHER_REMOTING, "checkUserHeart", std::nullopt, false, std::move(result),
                std::move(fault));
}

RemotingClient::CallHandle Remoting::getSelf(ResultFn result) {
    return make(_DESTINATION_OTHER_REMOTING, "getSelf", std::nullopt, false, std::move(result), nullptr);
}

RemotingClient::CallHandle Remoting::getUserDetailVo(const std::string& userId, ResultFn result,
                                                     FaultFn fault) {
    return make(_DESTINATION_OTHER_REMOTING, "getUserDetailVo", std::vector<RemoteValue>{RemoteValue(userId)},
                false, std::move(result), std::move(fault));
}

RemotingClient::CallHandle Remoting::canMerge(ResultFn result, FaultFn fault) {
    return make(_DESTINATION_OTHER_REMOTING, "canMerge", std::nullopt, false, std::move(result),
                std::move(fault));
}

RemotingClient::CallHandle Remoting::postBallMoveBigError1175(int32_t errorType, RemoteValue roomType,
                                                              int32_t hitCount, RemoteValue otherData,
                                                              RemoteValue ballDatas, RemoteValue hitDatas,
                                                              int32_t deviceType, int32_t engineVer,
                                                              const std::string& serverStr, ResultFn result,
                                                              FaultFn fault) {
    std::vector<RemoteValue> args{RemoteValue(errorType),  std::move(roomType),    RemoteValue(hitCount),
                                  std::move(otherData),    std::move(ballDatas),   std::move(hitDatas),
                                  RemoteValue(deviceType), RemoteValue(engineVer), RemoteValue(serverStr)};
    return make(_DESTINATION_OTHER_REMOTING, "postBallMoveBigError1175", std::move(args), false,
                std::move(result), std::move(fault));
}

RemotingClient::CallHandle Remoting::facebookUserLogout(const std::string& uuid,
                                                        const std::string& capabilities,
                                                        const std::string& clientVer, ResultFn result,
                                                        FaultFn fault) {
    return make(
        _DESTINATION_LOGIN_REMOTING, "fbUserLogout",
        std::vector<RemoteValue>{RemoteValue(uuid), RemoteValue(capabilities), RemoteValue(clientVer)}, true,
        std::move(result), std::move(fault));
}

RemotingClient::CallHandle Remoting::getShopVo1502(RemoteValue syncDatas, ResultFn result, FaultFn fault) {
    return make(_DESTINATION_SHOP_REMOTING, "getShopVo1502", std::vector<RemoteValue>{std::move(syncDatas)},
                false, std::move(result), std::move(fault));
}

RemotingClient::CallHandle Remoting::getSelfCoin(ResultFn result, FaultFn fault) {
    return make(_DESTINATION_LOBBY_REMOTING, "getSelfCoin", std::nullopt, false, std::move(result),
                std::move(fault));
}

RemotingClient::CallHandle Remoting::enterRoomByType1701(const std::string& roomType, ResultFn result,
                                                         FaultFn fault) {
    return make(_DESTINATION_GAME_REMOTING, "enterRoomByType1701",
                std::vector<RemoteValue>{RemoteValue(roomType), RemoteValue(CC::clientFullVerStr())}, false,
                std::move(result), std::move(fault));
}

RemotingClient::CallHandle Remoting::returnRoom1102(ResultFn result, FaultFn fault) {
    return make(_DESTINATION_GAME_REMOTING, "returnRoom1102", std::nullopt, false, std::move(result),
                std::move(fault));
}

RemotingClient::CallHandle Remoting::createVsFriendRoom1701(bool useDiamonds, ResultFn result,
                                                            FaultFn fault) {
    return make(_DESTINATION_GAME_REMOTING, "createVsFriendRoom1701",
                std::vector<RemoteValue>{RemoteValue(useDiamonds), RemoteValue(CC::clientFullVerStr())},
                false, std::move(result), std::move(fault));
}

RemotingClient::CallHandle Remoting::joinVsFriendRoom1701(const std::string& entryCode, ResultFn result,
                                                          FaultFn fault) {
    return make(_DESTINATION_GAME_REMOTING, "joinVsFriendRoom1701",
                std::vector<RemoteValue>{RemoteValue(entryCode), RemoteValue(CC::clientFullVerStr())}, false,
                std::move(result), std::move(fault));
}

// On the secure endpoint: the answer shapes what the player is shown, so it must not be
// readable or changeable on the way.
RemotingClient::CallHandle Remoting::isAdminUser(ResultFn result) {
    return make(_DESTINATION_ADMIN_REMOTING, "isAdminUser", std::nullopt, true, std::move(result), nullptr);
}

RemotingClient::CallHandle Remoting::postErr(const std::string& errMsg, const std::string& capabilities,
                                             const std::string& fullVer, int32_t width, int32_t height,
                                             int32_t dpi, const std::string& os, ResultFn result,
                                             FaultFn fault) {
    std::vector<RemoteValue> args{RemoteValue(errMsg), RemoteValue(capabilities), RemoteValue(fullVer),
                                  RemoteValue(width),  RemoteValue(height),       RemoteValue(dpi),
                                  RemoteValue(os)};
    return make(_DESTINATION_LOGIN_REMOTING, "postErr", std::move(args), false, std::move(result),
                std::move(fault));
}

RemotingClient::CallHandle Remoting::didLogin1301(const std::string& uuid, const std::string& capabilities,
                                                  const std::string& clientVer, RemoteValue syncDatas,
                                                  RemoteValue openParams, bool relocated, ResultFn result,
                                                  FaultFn fault) {
    std::vector<RemoteValue> args{RemoteValue(uuid),    RemoteValue(capabilities), RemoteValue(clientVer),
                                  std::move(syncDatas), std::move(openParams),     RemoteValue(relocated)};
    return make(_DESTINATION_LOGIN_REMOTING, "didLogin1301", std::move(args), true, std::move(result),
                std::move(fault));
}

}  // namespace billiard
