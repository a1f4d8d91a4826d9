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
// destination, method names and argument order are the server's wire protocol. Typed records
// (sync records, launch parameters, a purchase) are passed in their AMF form (RegServerClass::
// write); "none" arguments are null values. The device id, client version and capabilities the
// social log-ins send, the client version of the room and invitation calls and the capabilities of
// the feedback come from the client's values (RemotingClient::setClientValues). The log-ins, the
// other secure calls and the payment calls hide their arguments from every log line.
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
    using Handle = RemotingClient::CallHandle;
    using Texts = std::vector<std::string>;

    // The device report's values after its id (see postAns1).
    struct DeviceProfile {
        int32_t screenWidth = 0;
        int32_t screenHeight = 0;
        int32_t dpi = 0;
        std::string os;
        std::string postfix;        // the device class's display-class postfix
        std::string secondPostfix;  // and its second one
        std::string ballRadius;     // the ball radius on screen, as text
        std::string tableScale;
        std::string fullScale;
        std::string otherScale;
        bool isPad = false;
        std::string offsetX;  // the game scenes' offsets, as text
        std::string offsetY;
    };

    // Hands an option to the client. Without a client (before start-up made it) the call is
    // dropped and its fault callback told so at once: a deferred notice could outlive its caller.
    static Handle call(RemotingClientOption option);

    // ---- loginRemoting (all secure except postErr)
    static Handle didLogin1301(const std::string& uuid, const std::string& capabilities,
                               const std::string& clientVer, RemoteValue syncDatas, RemoteValue openParams,
                               bool relocated, ResultFn result, FaultFn fault);
    static Handle mobileFacebookLogin1301(const std::string& accessToken, RemoteValue syncDatas,
                                          RemoteValue openParams, bool relocated, ResultFn result,
                                          FaultFn fault);
    static Handle weiboLoginByAccessToken1301(const std::string& accessToken, const std::string& weiboUid,
                                              RemoteValue syncDatas, RemoteValue openParams, bool relocated,
                                              ResultFn result, FaultFn fault);
    static Handle weiboLoginByCode1301(const std::string& code, RemoteValue syncDatas, RemoteValue openParams,
                                       ResultFn result, FaultFn fault);
    static Handle qqMobileLogin1501(const std::string& openId, const std::string& openKey,
                                    RemoteValue syncDatas, RemoteValue openParams, bool relocated,
                                    ResultFn result, FaultFn fault);
    static Handle facebookCanvasLogin1301(const std::string& accessToken, const Texts& requestIds,
                                          const std::string& entryCode, bool relocated, ResultFn result,
                                          FaultFn fault);
    static Handle qqCanvasLogin1501(const std::string& openId, const std::string& openKey,
                                    const std::string& pf, const std::string& pfKey, bool relocated,
                                    ResultFn result, FaultFn fault);
    static Handle facebookUserLogout(const std::string& uuid, const std::string& capabilities,
                                     const std::string& clientVer, ResultFn result, FaultFn fault);
    // The report of an uncaught error.
    static Handle postErr(const std::string& errMsg, const std::string& capabilities,
                          const std::string& fullVer, int32_t width, int32_t height, int32_t dpi,
                          const std::string& os, ResultFn result, FaultFn fault);
    // The device report: a new report id, then the client version and the profile's values.
    static Handle postAns1(const std::string& uuid, const DeviceProfile& profile, ResultFn result);
    static Handle postAns2(const std::string& uuid, const std::string& data, ResultFn result);

    // ---- lobbyRemoting
    static Handle getSelfCoin(ResultFn result, FaultFn fault);
    static Handle startInviteUsers(const std::string& requestId, const Texts& friendIds);
    static Handle checkAwards(bool withDailyAward, ResultFn result, FaultFn fault);
    static Handle getAwards(bool daily, bool invite, bool trickShot, ResultFn result, FaultFn fault);
    static Handle updateWeiboUserInfo(const std::string& accessToken, const std::string& weiboUid);

    // ---- gameRemoting
    static Handle startPlayGameInviteFacebookUsers(const std::string& requestId,
                                                   const std::string& vfRequestId, const Texts& friendIds);
    static Handle postRequestIds(RemoteValue openParams, bool inGame, ResultFn result, FaultFn fault);
    static Handle postInvoke(RemoteValue openParams);
    static Handle enterRoomByType1701(const std::string& roomType, ResultFn result, FaultFn fault);
    static Handle returnRoom1102(ResultFn result, FaultFn fault);
    static Handle createVsFriendRoom1701(bool useDiamonds, ResultFn result, FaultFn fault);
    static Handle joinVsFriendRoom1701(const std::string& entryCode, ResultFn result, FaultFn fault);
    static Handle getRankStrsByType(int32_t rankType, int32_t start, int32_t count, ResultFn result,
                                    FaultFn fault);
    static Handle getRankUserPositions(ResultFn result, FaultFn fault);
    static Handle getBuddysRankDetail(int32_t rankType, const Texts& friendIds, ResultFn result,
                                      FaultFn fault);

    // ---- otherRomting
    static Handle postSyncDatas(std::vector<RemoteValue> datas, ResultFn result, FaultFn fault);
    // The screenshot is a JPEG byte array, or null.
    static Handle postFeedback(int32_t feedType, const std::string& text, const std::string& version,
                               RemoteValue img, ResultFn result, FaultFn fault);
    static Handle postBallMoveBigError1175(int32_t errorType, RemoteValue roomType, int32_t hitCount,
                                           RemoteValue otherData, RemoteValue ballDatas, RemoteValue hitDatas,
                                           int32_t deviceType, int32_t engineVer,
                                           const std::string& serverStr, ResultFn result, FaultFn fault);
    static Handle canMerge(ResultFn result, FaultFn fault);
    static Handle mergeUser(ResultFn result, FaultFn fault);
    static Handle getOfferWallDiamonds(ResultFn result, FaultFn fault);
    static Handle buyShopItemNew(RemoteValue buyAtShopVo, const std::string& version, ResultFn result,
                                 FaultFn fault);
    static Handle getUserDetailVo(const std::string& userId, ResultFn result, FaultFn fault);
    static Handle checkUserHeart(ResultFn result, FaultFn fault);
    static Handle checkLevelUpAward(ResultFn result, FaultFn fault);
    static Handle getSelf(ResultFn result);

    // ---- shopRomting (the receipt, payment and offer-wall calls hide their arguments)
    static Handle getShopVo1502(RemoteValue syncDatas, ResultFn result, FaultFn fault);
    static Handle buyCue(const std::string& productId, ResultFn result, FaultFn fault);
    static Handle fixCueInShop(const std::string& productId, ResultFn result, FaultFn fault);
    static Handle getCueShopItemVos(const Texts& productIds, ResultFn result, FaultFn fault = nullptr);
    // The product detail is a text or null.
    static Handle validGooglePlayReceipt(const std::string& receipt, RemoteValue productDetail,
                                         ResultFn result, FaultFn fault);
    static Handle startFacebookPay(const std::string& productId, ResultFn result, FaultFn fault);
    static Handle facebookBuySuccess(const std::string& requestId, const std::string& paymentId,
                                     ResultFn result, FaultFn fault);
    static Handle startTrialpay(ResultFn result, FaultFn fault);
    static Handle collectTrialpayReward(ResultFn result, FaultFn fault);

    // ---- trickshotRemoting
    static Handle getRankListByType(int32_t listType, bool reversed, int32_t start, int32_t count,
                                    ResultFn result, FaultFn fault);
    static Handle getUnReviewTrickList(ResultFn result, FaultFn fault);
    static Handle getTrickFriendsTricks(const Texts& friendIds, ResultFn result, FaultFn fault);
    static Handle getTrickRankCount(ResultFn result, FaultFn fault);
    static Handle getMyTrickList1601(ResultFn result, FaultFn fault);
    static Handle getMyTrickInfoStr1109(ResultFn result, FaultFn fault);
    static Handle getPlayedTrickList(const Texts& trickIds, ResultFn result, FaultFn fault);
    static Handle getTrickServerInfoById1109(int32_t trickId, ResultFn result, FaultFn fault);
    static Handle playTrickshot1502(int32_t trickId, int32_t trickType, bool firstPlay, ResultFn result,
                                    FaultFn fault);
    static Handle watchReview1109(int32_t trickId, ResultFn result, FaultFn fault);
    static Handle setEditorState(int32_t trickId, int32_t rateVal, int32_t rateCount, ResultFn result);
    static Handle getBallStrShotsStrToEdit(int32_t trickId, ResultFn result, FaultFn fault);
    static Handle copyInGameTrickshot(int32_t trickId, ResultFn result, FaultFn fault);

    // ---- gameReviewRemoting
    static Handle getMyRecordVos(uint32_t start, uint32_t count, ResultFn result, FaultFn fault);
    static Handle countMyRecordVos(ResultFn result);
    static Handle getMySharedVos(uint32_t start, uint32_t count, ResultFn result, FaultFn fault);
    static Handle countMyShared(ResultFn result);
    static Handle getRecordDetailToShow(uint32_t reviewId, ResultFn result, FaultFn fault);
    static Handle addShareGameReview(uint32_t sourceId, const std::string& gameDatas,
                                     const std::string& specDatas, ResultFn result, FaultFn fault);

    // ---- adminRemoting
    static Handle isAdminUser(ResultFn result);

    // How an unsigned argument travels: an integer when it fits, else a number.
    static RemoteValue unsignedValue(uint32_t v);
    static RemoteValue textList(const Texts& texts);

  private:
    enum class Args { Shown, Hidden };
    static Handle make(const char* destination, const char* method,
                       std::optional<std::vector<RemoteValue>> params, bool secure, ResultFn result,
                       FaultFn fault, Args args = Args::Shown);
    // The client's own values; empty without a client.
    static std::string deviceId();
    static std::string clientVersion();
    static std::string capabilities();
};

}  // namespace billiard
