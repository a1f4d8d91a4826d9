#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "billiard/amf/RemoteValue.h"
#include "billiard/amf/RemotingClient.h"

namespace billiard {

// The table of lobby remote calls. Each operation builds one option and hands it to the client;
// destination, method names and argument order are the server's wire protocol.
class Remoting {
  public:
    static constexpr const char* _DESTINATION_LOGIN_REMOTING = "loginRemoting";
    static constexpr const char* _DESTINATION_LOBBY_REMOTING = "lobbyRemoting";
    static constexpr const char* _DESTINATION_GAME_REMOTING = "gameRemoting";
    static constexpr const char* _DESTINATION_OTHER_REMOTING = "otherRomting";
    static constexpr const char* _DESTINATION_SHOP_REMOTING = "shopRomting";
    static constexpr const char* _DESTINATION_TRICKSHOT_REMOTING = "trickshotRemoting";
    static constexpr const char* _DESTINATION_REVIEW_REMOTING = "gameReviewRemoting";
    static constexpr const char* _DESTINATION_ADMIN_REMOTING = "adminRemoting";

    using ResultFn = std::function<void(const RemoteValue&)>;
    using FaultFn = std::function<void(const RemotingFaultValue&)>;

    // Hands an option to the client. Without a client (before start-up made it) the call is
    // dropped and its fault callback told so at once: a deferred notice could outlive its caller.
    static RemotingClient::CallHandle call(RemotingClientOption option);

    // otherRomting
    static RemotingClient::CallHandle postSyncDatas(std::vector<RemoteValue> datas, ResultFn result,
                                                    FaultFn fault);
    static RemotingClient::CallHandle checkUserHeart(ResultFn result, FaultFn fault);
    static RemotingClient::CallHandle getSelf(ResultFn result);
    static RemotingClient::CallHandle getUserDetailVo(const std::string& userId, ResultFn result,
                                                      FaultFn fault);
    static RemotingClient::CallHandle canMerge(ResultFn result, FaultFn fault);
    static RemotingClient::CallHandle postBallMoveBigError1175(int32_t errorType, RemoteValue roomType,
                                                               int32_t hitCount, RemoteValue otherData,
                                                               RemoteValue ballDatas, RemoteValue hitDatas,
                                                               int32_t deviceType, int32_t engineVer,
                                                               const std::string& serverStr, ResultFn result,
                                                               FaultFn fault);
    // loginRemoting: the report of an uncaught error (plain unless every call goes secure).
    static RemotingClient::CallHandle postErr(const std::string& errMsg, const std::string& capabilities,
                                              const std::string& fullVer, int32_t width, int32_t height,
                                              int32_t dpi, const std::string& os, ResultFn result,
                                              FaultFn fault);
    // loginRemoting (secure): the log-in by device identity, carrying the pending sync records
    // (null for none) and the launch parameters (null for none).
    static RemotingClient::CallHandle didLogin1301(const std::string& uuid, const std::string& capabilities,
                                                   const std::string& clientVer, RemoteValue syncDatas,
                                                   RemoteValue openParams, bool relocated, ResultFn result,
                                                   FaultFn fault);
    // loginRemoting (secure)
    static RemotingClient::CallHandle facebookUserLogout(const std::string& uuid,
                                                         const std::string& capabilities,
                                                         const std::string& clientVer, ResultFn result,
                                                         FaultFn fault);
    // shopRomting
    static RemotingClient::CallHandle getShopVo1502(RemoteValue syncDatas, ResultFn result, FaultFn fault);
    // lobbyRemoting
    static RemotingClient::CallHandle getSelfCoin(ResultFn result, FaultFn fault);
    // gameRemoting: a seat in an online room (room type, client version); a ServerEnterGameVo or
    // null.
    static RemotingClient::CallHandle enterRoomByType1701(const std::string& roomType, ResultFn result,
                                                          FaultFn fault);
    // gameRemoting: the player's unfinished online room with a new token, or null.
    static RemotingClient::CallHandle returnRoom1102(ResultFn result, FaultFn fault);
    // gameRemoting: a new vs-friend room (pay with diamonds, client version).
    static RemotingClient::CallHandle createVsFriendRoom1701(bool useDiamonds, ResultFn result,
                                                             FaultFn fault);
    // gameRemoting: the vs-friend room of an entry code (entry code, client version).
    static RemotingClient::CallHandle joinVsFriendRoom1701(const std::string& entryCode, ResultFn result,
                                                           FaultFn fault);
    // adminRemoting (secure): the player's administrator roles; failures are dropped.
    static RemotingClient::CallHandle isAdminUser(ResultFn result);

  private:
    static RemotingClient::CallHandle make(const char* destination, const char* method,
                                           std::optional<std::vector<RemoteValue>> params, bool secure,
                                           ResultFn result, FaultFn fault);
};

}  // namespace billiard
