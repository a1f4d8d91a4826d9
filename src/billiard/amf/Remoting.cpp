/*
 * Turns each typed remote method into one RemotingClientOption and hands it to the current
 * remote-call client. A wrapper packs its arguments into a positional list, names a destination
 * and a method, and goes through make(), which fills the option, and call(), which sends it or
 * reports that there is no client. Methods without arguments pass no list at all. The shared state
 * is the client behind RemotingClient::rc(), which also supplies the device id, client version and
 * capabilities; until it exists these read as empty text.
 */
#include "billiard/amf/Remoting.h"

namespace billiard {

namespace {
using V = RemoteValue;
using ArgList = std::vector<RemoteValue>;
// Names for make()'s bool, so a call shows which kind it is. kSecure also hides the arguments in
// the option's text form.
constexpr bool kSecure = true;
constexpr bool kPlain = false;
}  // namespace

// Sends the option, or fails at once when there is no client. In that case the fault function runs
// before this returns, so a caller must not count on having stored the handle by then. The handle
// is 0 for a call that was not sent here.
RemotingClient::CallHandle Remoting::call(RemotingClientOption option) {
    RemotingClient* rc = RemotingClient::rc();
    if (!rc) {
        // No client yet: there is nobody to send it; the caller's failure path runs.
        if (option.faultFunc) {
            // Only the type is filled in; the status code and the rest keep their defaults.
            RemotingFault f;
            f.type = "noClient";
            option.faultFunc(RemotingFaultValue::ofReport(f));
        }
        return 0;
    }
    return rc->callRemoting(std::move(option));
}

// The one place where options are built. Either callback may be null; call() tests the fault
// function before using it. The parameter list, when there is one, is moved through, so large
// arguments are not copied again on the way.
Remoting::Handle Remoting::make(const char* destination, const char* method, std::optional<ArgList> params,
                                bool secure, ResultFn result, FaultFn fault, Args args) {
    RemotingClientOption o;
    o.destination = destination;
    o.method = method;
    o.params = std::move(params);
    o.inSecure = secure;
    // what a secure call carries is a credential; payment calls carry receipts and payment ids
    o.hideParams = secure || args == Args::Hidden;
    o.resultFunc = std::move(result);
    o.faultFunc = std::move(fault);
    return call(std::move(o));
}

// Asks the client each time and stores nothing, so a call carries the value current when it is
// made.
std::string Remoting::deviceId() {
    RemotingClient* rc = RemotingClient::rc();
    return rc ? rc->deviceId() : std::string();
}

std::string Remoting::clientVersion() {
    RemotingClient* rc = RemotingClient::rc();
    return rc ? rc->clientVersion() : std::string();
}

std::string Remoting::capabilities() {
    RemotingClient* rc = RemotingClient::rc();
    return rc ? rc->capabilities() : std::string();
}

// AMF integers are signed, so larger values travel as doubles, which hold every 32-bit value
// exactly: 2147483647 goes as an integer, 2147483648 as the double 2147483648.0. A plain cast to
// int32_t would make the second one negative.
RemoteValue Remoting::unsignedValue(uint32_t v) {
    return v <= uint32_t(INT32_MAX) ? V(int32_t(v)) : V(double(v));
}

// Keeps order and duplicates. No texts give an empty list, not an absent argument, so the
// positions after it do not shift.
RemoteValue Remoting::textList(const Texts& texts) {
    ArgList items;
    items.reserve(texts.size());
    for (const auto& t : texts) items.emplace_back(t);
    return makeRemoteList(std::move(items));
}

// ---------------------------------------------------------------- loginRemoting

Remoting::Handle Remoting::didLogin1301(const std::string& uuid, const std::string& caps,
                                        const std::string& ver, RemoteValue syncDatas, RemoteValue openParams,
                                        bool relocated, ResultFn result, FaultFn fault) {
    // The id, capabilities and version come from the caller here, whereas the token and code
    // logins below ask the client for them. The capabilities go before the version.
    return make(_DESTINATION_LOGIN_REMOTING, "didLogin1301",
                ArgList{V(uuid), V(caps), V(ver), std::move(syncDatas), std::move(openParams), V(relocated)},
                kSecure, std::move(result), std::move(fault));
}

Remoting::Handle Remoting::mobileFacebookLogin1301(const std::string& accessToken, RemoteValue syncDatas,
                                                   RemoteValue openParams, bool relocated, ResultFn result,
                                                   FaultFn fault) {
    // the capabilities before the client version here
    return make(_DESTINATION_LOGIN_REMOTING, "mobileFacebookLogin1301",
                ArgList{V(accessToken), V(deviceId()), V(capabilities()), V(clientVersion()),
                        std::move(syncDatas), std::move(openParams), V(relocated)},
                kSecure, std::move(result), std::move(fault));
}

// The version goes before the capabilities, the reverse of the Facebook login above. All five
// leading values are texts, so a swapped pair would compile and still reach the server in the
// wrong places.
Remoting::Handle Remoting::weiboLoginByAccessToken1301(const std::string& accessToken,
                                                       const std::string& weiboUid, RemoteValue syncDatas,
                                                       RemoteValue openParams, bool relocated,
                                                       ResultFn result, FaultFn fault) {
    return make(_DESTINATION_LOGIN_REMOTING, "weiboLoginByAccessToken1301",
                ArgList{V(accessToken), V(weiboUid), V(deviceId()), V(clientVersion()), V(capabilities()),
                        std::move(syncDatas), std::move(openParams), V(relocated)},
                kSecure, std::move(result), std::move(fault));
}

// Sends six values where the access-token login sends eight: one code stands in for the token and
// the user id, and the flag at the end is gone.
Remoting::Handle Remoting::weiboLoginByCode1301(const std::string& code, RemoteValue syncDatas,
                                                RemoteValue openParams, ResultFn result, FaultFn fault) {
    // no relocated flag: the launch parameters come last
    return make(_DESTINATION_LOGIN_REMOTING, "weiboLoginByCode1301",
                ArgList{V(code), V(deviceId()), V(clientVersion()), V(capabilities()), std::move(syncDatas),
                        std::move(openParams)},
                kSecure, std::move(result), std::move(fault));
}

// Has the same layout as the Weibo token login: two credentials, three device values, the sync
// data, the launch parameters and the flag.
Remoting::Handle Remoting::qqMobileLogin1501(const std::string& openId, const std::string& openKey,
                                             RemoteValue syncDatas, RemoteValue openParams, bool relocated,
                                             ResultFn result, FaultFn fault) {
    return make(_DESTINATION_LOGIN_REMOTING, "qqMobileLogin1501",
                ArgList{V(openId), V(openKey), V(deviceId()), V(clientVersion()), V(capabilities()),
                        std::move(syncDatas), std::move(openParams), V(relocated)},
                kSecure, std::move(result), std::move(fault));
}

Remoting::Handle Remoting::facebookCanvasLogin1301(const std::string& accessToken, const Texts& requestIds,
                                                   const std::string& entryCode, bool relocated,
                                                   ResultFn result, FaultFn fault) {
    // Fetched once for the OS code and device type, which have no helper of their own in this
    // class. Both are empty without a client, and the call then ends in the fault path of call().
    RemotingClient* rc = RemotingClient::rc();
    const std::string os = rc ? rc->osCode() : std::string();
    const std::string deviceType = rc ? rc->deviceType() : std::string();
    // The seventh of the ten values is the text "3", not a number. It is wrapped in std::string
    // because a bare literal is a pointer, which C++ would rather convert to bool than to a string
    // class.
    return make(
        _DESTINATION_LOGIN_REMOTING, "facebookCanvasLogin1301",
        ArgList{V(accessToken), textList(requestIds), V(entryCode), V(deviceId()), V(os), V(deviceType),
                V(std::string("3")), V(clientVersion()), V(capabilities()), V(relocated)},
        kSecure, std::move(result), std::move(fault));
}

// The platform values pf and pfKey sit between the credentials and the device id. Unlike the
// mobile login, it sends neither sync data nor launch parameters.
Remoting::Handle Remoting::qqCanvasLogin1501(const std::string& openId, const std::string& openKey,
                                             const std::string& pf, const std::string& pfKey, bool relocated,
                                             ResultFn result, FaultFn fault) {
    return make(_DESTINATION_LOGIN_REMOTING, "qqCanvasLogin1501",
                ArgList{V(openId), V(openKey), V(pf), V(pfKey), V(deviceId()), V(clientVersion()),
                        V(capabilities()), V(relocated)},
                kSecure, std::move(result), std::move(fault));
}

// The remote name is "fbUserLogout", not the name of this method. As in didLogin1301, the caller
// supplies the capabilities and version, in that order.
Remoting::Handle Remoting::facebookUserLogout(const std::string& uuid, const std::string& caps,
                                              const std::string& ver, ResultFn result, FaultFn fault) {
    return make(_DESTINATION_LOGIN_REMOTING, "fbUserLogout", ArgList{V(uuid), V(caps), V(ver)}, kSecure,
                std::move(result), std::move(fault));
}

// The one plain call among the login methods, so its arguments stay readable in the option's text.
// The version is the full one given by the caller, not clientVersion().
Remoting::Handle Remoting::postErr(const std::string& errMsg, const std::string& caps,
                                   const std::string& fullVer, int32_t width, int32_t height, int32_t dpi,
                                   const std::string& os, ResultFn result, FaultFn fault) {
    return make(_DESTINATION_LOGIN_REMOTING, "postErr",
                ArgList{V(errMsg), V(caps), V(fullVer), V(width), V(height), V(dpi), V(os)}, kPlain,
                std::move(result), std::move(fault));
}

// Sixteen values by position, so a new profile field cannot be slipped in between without moving
// the rest. The pad flag travels as the text "1" or "0", not as a boolean. With no fault function,
// the caller hears nothing of a failure.
Remoting::Handle Remoting::postAns1(const std::string& uuid, const DeviceProfile& p, ResultFn result) {
    return make(_DESTINATION_LOGIN_REMOTING, "postAns1",
                ArgList{V(uuid), V(clientVersion()), V(p.screenWidth), V(p.screenHeight), V(p.dpi), V(p.os),
                        V(capabilities()), V(p.postfix), V(p.secondPostfix), V(p.ballRadius), V(p.tableScale),
                        V(p.fullScale), V(p.otherScale), V(std::string(p.isPad ? "1" : "0")), V(p.offsetX),
                        V(p.offsetY)},
                kSecure, std::move(result), nullptr);
}

// Passes no fault function either: without a client it returns 0 and neither callback runs.
Remoting::Handle Remoting::postAns2(const std::string& uuid, const std::string& data, ResultFn result) {
    return make(_DESTINATION_LOGIN_REMOTING, "postAns2", ArgList{V(uuid), V(data)}, kSecure,
                std::move(result), nullptr);
}

// ---------------------------------------------------------------- lobbyRemoting

Remoting::Handle Remoting::getSelfCoin(ResultFn result, FaultFn fault) {
    return make(_DESTINATION_LOBBY_REMOTING, "getSelfCoin", std::nullopt, kPlain, std::move(result),
                std::move(fault));
}

// Fire and forget: with both callbacks null, the returned handle is all the caller gets. The
// client version leads here, while the room calls further down put it last.
Remoting::Handle Remoting::startInviteUsers(const std::string& requestId, const Texts& friendIds) {
    return make(_DESTINATION_LOBBY_REMOTING, "startInviteUsers",
                ArgList{V(clientVersion()), V(requestId), textList(friendIds)}, kPlain, nullptr, nullptr);
}

Remoting::Handle Remoting::checkAwards(bool withDailyAward, ResultFn result, FaultFn fault) {
    return make(_DESTINATION_LOBBY_REMOTING, "checkAwards", ArgList{V(withDailyAward)}, kPlain,
                std::move(result), std::move(fault));
}

// The flags share one type, so only their order tells the awards apart: true, false, true asks for
// the daily and the trick shot award but not the invite one.
Remoting::Handle Remoting::getAwards(bool daily, bool invite, bool trickShot, ResultFn result,
                                     FaultFn fault) {
    return make(_DESTINATION_LOBBY_REMOTING, "getAwards", ArgList{V(daily), V(invite), V(trickShot)}, kPlain,
                std::move(result), std::move(fault));
}

// The only secure call outside the login destination, since it carries an access token. It reports
// neither success nor failure.
Remoting::Handle Remoting::updateWeiboUserInfo(const std::string& accessToken, const std::string& weiboUid) {
    return make(_DESTINATION_LOBBY_REMOTING, "updateWeiboUserInfo", ArgList{V(accessToken), V(weiboUid)},
                kSecure, nullptr, nullptr);
}

// ---------------------------------------------------------------- gameRemoting

Remoting::Handle Remoting::startPlayGameInviteFacebookUsers(const std::string& requestId,
                                                            const std::string& vfRequestId,
                                                            const Texts& friendIds) {
    // Both request ids are texts, so their order is all that tells them apart. An empty friend
    // list still fills the third place.
    return make(_DESTINATION_GAME_REMOTING, "startPlayGameInviteFacebookUsers",
                ArgList{V(requestId), V(vfRequestId), textList(friendIds)}, kPlain, nullptr, nullptr);
}

// The launch parameters go on as the caller built them, with the in-game flag behind them.
Remoting::Handle Remoting::postRequestIds(RemoteValue openParams, bool inGame, ResultFn result,
                                          FaultFn fault) {
    return make(_DESTINATION_GAME_REMOTING, "postRequestIds", ArgList{std::move(openParams), V(inGame)},
                kPlain, std::move(result), std::move(fault));
}

// Takes the same kind of value as postRequestIds, but without a flag and without callbacks, so an
// answer has nowhere to go.
Remoting::Handle Remoting::postInvoke(RemoteValue openParams) {
    return make(_DESTINATION_GAME_REMOTING, "postInvoke", ArgList{std::move(openParams)}, kPlain, nullptr,
                nullptr);
}

// The client version follows the room type, so the server receives it with each request to enter.
Remoting::Handle Remoting::enterRoomByType1701(const std::string& roomType, ResultFn result, FaultFn fault) {
    return make(_DESTINATION_GAME_REMOTING, "enterRoomByType1701", ArgList{V(roomType), V(clientVersion())},
                kPlain, std::move(result), std::move(fault));
}

Remoting::Handle Remoting::returnRoom1102(ResultFn result, FaultFn fault) {
    return make(_DESTINATION_GAME_REMOTING, "returnRoom1102", std::nullopt, kPlain, std::move(result),
                std::move(fault));
}

// Flag first, version second; joinVsFriendRoom1701 has the same layout with the entry code in the
// flag's place.
Remoting::Handle Remoting::createVsFriendRoom1701(bool useDiamonds, ResultFn result, FaultFn fault) {
    return make(_DESTINATION_GAME_REMOTING, "createVsFriendRoom1701",
                ArgList{V(useDiamonds), V(clientVersion())}, kPlain, std::move(result), std::move(fault));
}

Remoting::Handle Remoting::joinVsFriendRoom1701(const std::string& entryCode, ResultFn result,
                                                FaultFn fault) {
    return make(_DESTINATION_GAME_REMOTING, "joinVsFriendRoom1701", ArgList{V(entryCode), V(clientVersion())},
                kPlain, std::move(result), std::move(fault));
}

// Three signed numbers told apart by position only: type 2, start 0 and count 20 go out as 2, 0,
// 20. They are not range-checked here, so a negative start would be sent as it is.
Remoting::Handle Remoting::getRankStrsByType(int32_t rankType, int32_t start, int32_t count, ResultFn result,
                                             FaultFn fault) {
    return make(_DESTINATION_GAME_REMOTING, "getRankStrsByType", ArgList{V(rankType), V(start), V(count)},
                kPlain, std::move(result), std::move(fault));
}

Remoting::Handle Remoting::getRankUserPositions(ResultFn result, FaultFn fault) {
    return make(_DESTINATION_GAME_REMOTING, "getRankUserPositions", std::nullopt, kPlain, std::move(result),
                std::move(fault));
}

// The friends travel as one list argument, so the call has two parameters however many ids there
// are.
Remoting::Handle Remoting::getBuddysRankDetail(int32_t rankType, const Texts& friendIds, ResultFn result,
                                               FaultFn fault) {
    return make(_DESTINATION_GAME_REMOTING, "getBuddysRankDetail", ArgList{V(rankType), textList(friendIds)},
                kPlain, std::move(result), std::move(fault));
}

// ---------------------------------------------------------------- otherRomting

Remoting::Handle Remoting::postSyncDatas(std::vector<RemoteValue> datas, ResultFn result, FaultFn fault) {
    // The remote name carries the suffix 191, which this method's name lacks. The whole vector
    // becomes a single argument: three records give one parameter holding a list of three.
    return make(_DESTINATION_OTHER_REMOTING, "postSyncDatas191", ArgList{makeRemoteList(std::move(datas))},
                kPlain, std::move(result), std::move(fault));
}

// The version is the caller's, while the capabilities are read from the client. The image comes
// last and is passed on untouched, so the caller decides what stands for no image.
Remoting::Handle Remoting::postFeedback(int32_t feedType, const std::string& text, const std::string& version,
                                        RemoteValue img, ResultFn result, FaultFn fault) {
    return make(_DESTINATION_OTHER_REMOTING, "postFeedback",
                ArgList{V(feedType), V(text), V(version), V(capabilities()), std::move(img)}, kPlain,
                std::move(result), std::move(fault));
}

Remoting::Handle Remoting::postBallMoveBigError1175(int32_t errorType, RemoteValue roomType, int32_t hitCount,
                                                    RemoteValue otherData, RemoteValue ballDatas,
                                                    RemoteValue hitDatas, int32_t deviceType,
                                                    int32_t engineVer, const std::string& serverStr,
                                                    ResultFn result, FaultFn fault) {
    // Nine values, read row by row. Four of them are plain 32-bit numbers, so a swapped pair would
    // not be noticed by the compiler. The room type, ball and shot data are remote values already,
    // which leaves their AMF type to the caller.
    ArgList args{V(errorType),         std::move(roomType),  V(hitCount),
                 std::move(otherData), std::move(ballDatas), std::move(hitDatas),
                 V(deviceType),        V(engineVer),         V(serverStr)};
    return make(_DESTINATION_OTHER_REMOTING, "postBallMoveBigError1175", std::move(args), kPlain,
                std::move(result), std::move(fault));
}

Remoting::Handle Remoting::canMerge(ResultFn result, FaultFn fault) {
    return make(_DESTINATION_OTHER_REMOTING, "canMerge", std::nullopt, kPlain, std::move(result),
                std::move(fault));
}

// Nothing here ties this to an earlier canMerge(); a caller that wants to ask first must wait for
// that answer itself.
Remoting::Handle Remoting::mergeUser(ResultFn result, FaultFn fault) {
    return make(_DESTINATION_OTHER_REMOTING, "mergeUser", std::nullopt, kPlain, std::move(result),
                std::move(fault));
}

Remoting::Handle Remoting::getOfferWallDiamonds(ResultFn result, FaultFn fault) {
    return make(_DESTINATION_OTHER_REMOTING, "getOfferWallDiamonds", std::nullopt, kPlain, std::move(result),
                std::move(fault));
}

// The purchase arrives as a ready-made remote value and the version from the caller, not from
// clientVersion(). Its arguments are not hidden, unlike those of the payment calls below.
Remoting::Handle Remoting::buyShopItemNew(RemoteValue buyAtShopVo, const std::string& version,
                                          ResultFn result, FaultFn fault) {
    return make(_DESTINATION_OTHER_REMOTING, "buyShopItemNew", ArgList{std::move(buyAtShopVo), V(version)},
                kPlain, std::move(result), std::move(fault));
}

// The user id travels as text, while trick ids mostly go as numbers.
Remoting::Handle Remoting::getUserDetailVo(const std::string& userId, ResultFn result, FaultFn fault) {
    return make(_DESTINATION_OTHER_REMOTING, "getUserDetailVo", ArgList{V(userId)}, kPlain, std::move(result),
                std::move(fault));
}

Remoting::Handle Remoting::checkUserHeart(ResultFn result, FaultFn fault) {
    return make(_DESTINATION_OTHER_REMOTING, "checkUserHeart", std::nullopt, kPlain, std::move(result),
                std::move(fault));
}

Remoting::Handle Remoting::checkLevelUpAward(ResultFn result, FaultFn fault) {
    return make(_DESTINATION_OTHER_REMOTING, "checkLevelUpAward", std::nullopt, kPlain, std::move(result),
                std::move(fault));
}

// Has no fault function, so a caller waiting for the result alone would wait forever after a
// failure.
Remoting::Handle Remoting::getSelf(ResultFn result) {
    return make(_DESTINATION_OTHER_REMOTING, "getSelf", std::nullopt, kPlain, std::move(result), nullptr);
}

// ---------------------------------------------------------------- shopRomting

Remoting::Handle Remoting::getShopVo1502(RemoteValue syncDatas, ResultFn result, FaultFn fault) {
    // The sync data is passed as given; postSyncDatas, by contrast, wraps its vector. A caller
    // with several records has to build the list first.
    return make(_DESTINATION_SHOP_REMOTING, "getShopVo1502", ArgList{std::move(syncDatas)}, kPlain,
                std::move(result), std::move(fault));
}

Remoting::Handle Remoting::buyCue(const std::string& productId, ResultFn result, FaultFn fault) {
    // Has the same argument as fixCueInShop; the remote method name alone separates buying from
    // fixing.
    return make(_DESTINATION_SHOP_REMOTING, "buyCue", ArgList{V(productId)}, kPlain, std::move(result),
                std::move(fault));
}

Remoting::Handle Remoting::fixCueInShop(const std::string& productId, ResultFn result, FaultFn fault) {
    return make(_DESTINATION_SHOP_REMOTING, "fixCueInShop", ArgList{V(productId)}, kPlain, std::move(result),
                std::move(fault));
}

Remoting::Handle Remoting::getCueShopItemVos(const Texts& productIds, ResultFn result, FaultFn fault) {
    // All the ids share one list argument, so a single call asks for several cues.
    return make(_DESTINATION_SHOP_REMOTING, "getCueShopItemVos", ArgList{textList(productIds)}, kPlain,
                std::move(result), std::move(fault));
}

// Args::Hidden masks the receipt in the option's text and does nothing else: the call still goes
// out as a plain one, because inSecure follows only the secure flag.
Remoting::Handle Remoting::validGooglePlayReceipt(const std::string& receipt, RemoteValue productDetail,
                                                  ResultFn result, FaultFn fault) {
    return make(_DESTINATION_SHOP_REMOTING, "validGooglePlayReceipt",
                ArgList{V(receipt), std::move(productDetail)}, kPlain, std::move(result), std::move(fault),
                Args::Hidden);
}

Remoting::Handle Remoting::startFacebookPay(const std::string& productId, ResultFn result, FaultFn fault) {
    return make(_DESTINATION_SHOP_REMOTING, "startFacebookPay", ArgList{V(productId)}, kPlain,
                std::move(result), std::move(fault), Args::Hidden);
}

// The request id comes before the payment id; both are texts, so the compiler would not notice
// them swapped.
Remoting::Handle Remoting::facebookBuySuccess(const std::string& requestId, const std::string& paymentId,
                                              ResultFn result, FaultFn fault) {
    return make(_DESTINATION_SHOP_REMOTING, "facebookBuySuccess", ArgList{V(requestId), V(paymentId)}, kPlain,
                std::move(result), std::move(fault), Args::Hidden);
}

Remoting::Handle Remoting::startTrialpay(ResultFn result, FaultFn fault) {
    // With no parameters, paramsText() returns empty before it looks at the hide flag, so Hidden
    // has an effect only once the call is given arguments.
    return make(_DESTINATION_SHOP_REMOTING, "startTrialpay", std::nullopt, kPlain, std::move(result),
                std::move(fault), Args::Hidden);
}

Remoting::Handle Remoting::collectTrialpayReward(ResultFn result, FaultFn fault) {
    return make(_DESTINATION_SHOP_REMOTING, "collectTrialpayReward", std::nullopt, kPlain, std::move(result),
                std::move(fault), Args::Hidden);
}

// ---------------------------------------------------------------- trickshotRemoting

Remoting::Handle Remoting::getRankListByType(int32_t listType, bool reversed, int32_t start, int32_t count,
                                             ResultFn result, FaultFn fault) {
    // The flag sits between the numbers: type 1, reversed, start 20 and count 10 go out as 1,
    // true, 20, 10.
    return make(_DESTINATION_TRICKSHOT_REMOTING, "getRankListByType",
                ArgList{V(listType), V(reversed), V(start), V(count)}, kPlain, std::move(result),
                std::move(fault));
}

Remoting::Handle Remoting::getUnReviewTrickList(ResultFn result, FaultFn fault) {
    return make(_DESTINATION_TRICKSHOT_REMOTING, "getUnReviewTrickList", std::nullopt, kPlain,
                std::move(result), std::move(fault));
}

Remoting::Handle Remoting::getTrickFriendsTricks(const Texts& friendIds, ResultFn result, FaultFn fault) {
    // Sent as "getFriendsTricks", without the first "Trick" of this method's name; the text here
    // is what the server sees.
    return make(_DESTINATION_TRICKSHOT_REMOTING, "getFriendsTricks", ArgList{textList(friendIds)}, kPlain,
                std::move(result), std::move(fault));
}

Remoting::Handle Remoting::getTrickRankCount(ResultFn result, FaultFn fault) {
    return make(_DESTINATION_TRICKSHOT_REMOTING, "getTrickRankCount", std::nullopt, kPlain, std::move(result),
                std::move(fault));
}

Remoting::Handle Remoting::getMyTrickList1601(ResultFn result, FaultFn fault) {
    // The digits belong to the remote name. Renaming the C++ method changes nothing on the wire,
    // while changing this text calls another method.
    return make(_DESTINATION_TRICKSHOT_REMOTING, "getMyTrickList1601", std::nullopt, kPlain,
                std::move(result), std::move(fault));
}

Remoting::Handle Remoting::getMyTrickInfoStr1109(ResultFn result, FaultFn fault) {
    return make(_DESTINATION_TRICKSHOT_REMOTING, "getMyTrickInfoStr1109", std::nullopt, kPlain,
                std::move(result), std::move(fault));
}

// Goes out as "getPlayedTricks", so look for that name in logs and on the server.
Remoting::Handle Remoting::getPlayedTrickList(const Texts& trickIds, ResultFn result, FaultFn fault) {
    // the ids travel as texts
    return make(_DESTINATION_TRICKSHOT_REMOTING, "getPlayedTricks", ArgList{textList(trickIds)}, kPlain,
                std::move(result), std::move(fault));
}

Remoting::Handle Remoting::getTrickServerInfoById1109(int32_t trickId, ResultFn result, FaultFn fault) {
    // The id goes as an integer here, unlike the text ids of getPlayedTrickList.
    return make(_DESTINATION_TRICKSHOT_REMOTING, "getTrickServerInfoById1109", ArgList{V(trickId)}, kPlain,
                std::move(result), std::move(fault));
}

Remoting::Handle Remoting::playTrickshot1502(int32_t trickId, int32_t trickType, bool firstPlay,
                                             ResultFn result, FaultFn fault) {
    // Two numbers and a flag, in the order id, type, first play. Whether this is the first play is
    // the caller's word; nothing here keeps track of it.
    return make(_DESTINATION_TRICKSHOT_REMOTING, "playTrickshot1502",
                ArgList{V(trickId), V(trickType), V(firstPlay)}, kPlain, std::move(result), std::move(fault));
}

Remoting::Handle Remoting::watchReview1109(int32_t trickId, ResultFn result, FaultFn fault) {
    return make(_DESTINATION_TRICKSHOT_REMOTING, "watchReview1109", ArgList{V(trickId)}, kPlain,
                std::move(result), std::move(fault));
}

// The rating value goes before the rating count. No fault function is passed, so a caller that
// shows the new state early cannot learn from this call that it was refused.
Remoting::Handle Remoting::setEditorState(int32_t trickId, int32_t rateVal, int32_t rateCount,
                                          ResultFn result) {
    return make(_DESTINATION_TRICKSHOT_REMOTING, "setEditorState",
                ArgList{V(trickId), V(rateVal), V(rateCount)}, kPlain, std::move(result), nullptr);
}

Remoting::Handle Remoting::getBallStrShotsStrToEdit(int32_t trickId, ResultFn result, FaultFn fault) {
    return make(_DESTINATION_TRICKSHOT_REMOTING, "getBallStrShotsStrToEdit", ArgList{V(trickId)}, kPlain,
                std::move(result), std::move(fault));
}

Remoting::Handle Remoting::copyInGameTrickshot(int32_t trickId, ResultFn result, FaultFn fault) {
    return make(_DESTINATION_TRICKSHOT_REMOTING, "copyInGameTrickshot", ArgList{V(trickId)}, kPlain,
                std::move(result), std::move(fault));
}

// ---------------------------------------------------------------- gameReviewRemoting

Remoting::Handle Remoting::getMyRecordVos(uint32_t start, uint32_t count, ResultFn result, FaultFn fault) {
    // Start and count go through unsignedValue(), so small ones travel as integers and those above
    // INT32_MAX as doubles.
    return make(_DESTINATION_REVIEW_REMOTING, "getMyRecordVos",
                ArgList{unsignedValue(start), unsignedValue(count)}, kPlain, std::move(result),
                std::move(fault));
}

Remoting::Handle Remoting::countMyRecordVos(ResultFn result) {
    // A failed count reaches no callback, so the caller needs a starting value that works without
    // an answer.
    return make(_DESTINATION_REVIEW_REMOTING, "countMyRecordVos", std::nullopt, kPlain, std::move(result),
                nullptr);
}

Remoting::Handle Remoting::getMySharedVos(uint32_t start, uint32_t count, ResultFn result, FaultFn fault) {
    // Pages in the same way as getMyRecordVos, over the shared reviews.
    return make(_DESTINATION_REVIEW_REMOTING, "getMySharedVos",
                ArgList{unsignedValue(start), unsignedValue(count)}, kPlain, std::move(result),
                std::move(fault));
}

Remoting::Handle Remoting::countMyShared(ResultFn result) {
    return make(_DESTINATION_REVIEW_REMOTING, "countMyShared", std::nullopt, kPlain, std::move(result),
                nullptr);
}

Remoting::Handle Remoting::getRecordDetailToShow(uint32_t reviewId, ResultFn result, FaultFn fault) {
    // An id of 3000000000 goes as a double; cast to a signed integer it would arrive as
    // -1294967296.
    return make(_DESTINATION_REVIEW_REMOTING, "getRecordDetailToShow", ArgList{unsignedValue(reviewId)},
                kPlain, std::move(result), std::move(fault));
}

Remoting::Handle Remoting::addShareGameReview(uint32_t sourceId, const std::string& gameDatas,
                                              const std::string& specDatas, ResultFn result, FaultFn fault) {
    // The game data comes before the spec data. Both are passed on as texts without being looked
    // at, so a malformed record is not stopped here.
    return make(_DESTINATION_REVIEW_REMOTING, "addShareGameReview",
                ArgList{unsignedValue(sourceId), V(gameDatas), V(specDatas)}, kPlain, std::move(result),
                std::move(fault));
}

// ---------------------------------------------------------------- adminRemoting

Remoting::Handle Remoting::isAdminUser(ResultFn result) {
    // Only an answer runs the callback. Without a client, or after a failure, the caller hears
    // nothing and must not take the silence for a yes.
    return make(_DESTINATION_ADMIN_REMOTING, "isAdminUser", std::nullopt, kPlain, std::move(result), nullptr);
}

}  // namespace billiard
