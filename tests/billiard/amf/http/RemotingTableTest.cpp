/*
 * Sends each call of a table through the remoting client and the HTTP transport to an in-test
 * lobby server, then compares what the server decoded with the row that made the call. A row holds
 * the expected wire data next to a closure that makes the call, and the fixture owns the server,
 * timers, transport and captured log lines they share. The client is a process-wide instance, so
 * it is created before each fixture test and destroyed after it. Nothing moves on its own in the
 * test thread: the transport must be polled and the timers run until the client is idle. Two
 * further tests cover which endpoint addresses the client accepts and how a refused call reports
 * its fault.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "RecordingLobby.h"
#include "billiard/amf/Remoting.h"
#include "billiard/amf/RemotingClient.h"
#include "billiard/amf/http/AmfHttpRemotingTransport.h"
#include "platform/core/Timers.h"

using namespace billiard;
using billiard::testing::RecordingLobby;

namespace {

// S text, I integer, B flag, L list, O typed record, N null, Y bytes.
std::string typeCodes(const std::vector<RemoteValue>& args) {
    // One letter is added per argument, in order, so the length of the result also checks the
    // argument count: a string, a string and a list give "SSL", and no arguments give an empty
    // string. A list or record counts as one letter whatever it holds.
    std::string s;
    for (const auto& a : args) {
        switch (a.type()) {
            case RemoteValue::Type::String:
                s += 'S';
                break;
            case RemoteValue::Type::Integer:
            // A number may arrive as either type, because an AMF3 integer holds only 29 bits and
            // larger values travel as doubles. The 4000000000 of getMySharedVos is such a value,
            // and its row still reads "II".
            case RemoteValue::Type::Double:
                s += 'I';
                break;
            case RemoteValue::Type::Boolean:
                s += 'B';
                break;
            case RemoteValue::Type::Array:
                s += 'L';
                break;
            case RemoteValue::Type::Object:
                s += 'O';
                break;
            case RemoteValue::Type::Null:
            // Both forms of "no value" share one letter, so the rows do not tell null from
            // undefined here.
            case RemoteValue::Type::Undefined:
                s += 'N';
                break;
            case RemoteValue::Type::ByteArray:
                s += 'Y';
                break;
            default:
                // No row contains a question mark, so a type not listed above makes the comparison
                // fail instead of passing unnoticed.
                s += '?';
        }
    }
    return s;
}

// Complements typeCodes: the text alone is ambiguous, since the string "100101,1001012345" and the
// list of 100001 and 100002 both print with a comma. A row therefore has to match on types and on
// values.
std::string valuesText(const std::vector<RemoteValue>& args) {
    std::string s;
    // The separator goes before every argument but the first, so "req-1", "vf-1" and the two ids
    // become req-1|vf-1|100001,100002. An empty argument list gives an empty string.
    for (size_t i = 0; i < args.size(); ++i) s += (i ? "|" : "") + remoteValueText(args[i]);
    return s;
}

// Builds a typed object with no fields set. The rows compare only its class name, so
// record("BuyAtShopVo") is expected back as [object zdv.billards.vo.BuyAtShopVo].
RemoteValue record(const char* alias) {
    return RemoteValue(platform::makeAmfObject(std::string("zdv.billards.vo.") + alias));
}

// A list of one record prints just like the record itself; the letter L in the row's types is what
// shows that a list was sent.
RemoteValue syncList() {
    return makeRemoteList({record("SyncDatasVo")});
}

// Makes a byte array argument for postFeedback. It is expected as [bytes(3)], so the row checks
// the type and length but not the bytes themselves.
RemoteValue jpeg() {
    auto b = std::make_shared<platform::AmfByteArray>();
    b->bytes = {0xFF, 0xD8, 0xFF};
    return RemoteValue(b);
}

// One call and what the server must read from it. The text fields point at string literals, so
// rows can be copied and returned without owning them.
struct Row {
    // The name used in failure messages only. It can differ from the method on the wire:
    // postSyncDatas is sent as postSyncDatas191, and facebookUserLogout as fbUserLogout.
    const char* operation;
    const char* destination;
    const char* method;
    const char* types;
    const char* values;
    // Marks the calls that must also be hidden. It does not choose the expected path: runTable
    // expects the secure path for rows with false here as well.
    bool secure;
    bool hidden;  // the arguments never reach a log line
    // Makes the call when invoked, not when the table is built. The closures capture by value
    // because the callbacks, profile and id list are locals of table() and are gone by then.
    std::function<void()> call;
};

using R = Remoting;

// Builds the rows in the order they will be sent, which is also the order they are checked in. The
// callbacks passed are empty, as only the request matters here. Expected values can include data
// the caller did not pass: postAns1 gets the version and capabilities from the client values set
// in SetUp, and its isPad flag travels as a string, so its types contain no B.
std::vector<Row> table() {
    auto no = [](const RemoteValue&) {};
    auto nf = [](const RemotingFaultValue&) {};
    Remoting::DeviceProfile p;
    p.screenWidth = 1280;
    p.screenHeight = 720;
    p.dpi = 96;
    p.os = "Linux";
    p.postfix = "_pc";
    p.secondPostfix = "_hd";
    p.ballRadius = "12";
    p.tableScale = "1";
    p.fullScale = "1.5";
    p.otherScale = "1";
    p.isPad = true;
    p.offsetX = "10";
    p.offsetY = "20";
    const std::vector<std::string> ids = {"100001", "100002"};
    return {
        // loginRemoting
        {"didLogin1301", "loginRemoting", "didLogin1301", "SSSLOB",
         "dev-1|caps|1.24.1|[object zdv.billards.vo.SyncDatasVo]|[object "
         "zdv.billards.vo.OpenAppParamsVo]|false",
         true, true,
         [=] {
             // The device id, capabilities and version are passed by the caller here, whereas
             // several other login calls take them from the client values.
             R::didLogin1301("dev-1", "caps", "1.24.1", syncList(), record("OpenAppParamsVo"), false, no, nf);
         }},
        {"mobileFacebookLogin1301", "loginRemoting", "mobileFacebookLogin1301", "SSSSNNB",
         "fb-token|dev-1|caps|1.24.1|null|null|true", true, true,
         [=] { R::mobileFacebookLogin1301("fb-token", RemoteValue(), RemoteValue(), true, no, nf); }},
        {"weiboLoginByAccessToken1301", "loginRemoting", "weiboLoginByAccessToken1301", "SSSSSLNB",
         "wb-token|4001|dev-1|1.24.1|caps|[object zdv.billards.vo.SyncDatasVo]|null|false", true, true,
         [=] {
             // Only the token, the user id and the last three arguments are passed. The dev-1,
             // 1.24.1 and caps in the middle of the expected text come from the values installed
             // in SetUp.
             R::weiboLoginByAccessToken1301("wb-token", "4001", syncList(), RemoteValue(), false, no, nf);
         }},
        {"weiboLoginByCode1301", "loginRemoting", "weiboLoginByCode1301", "SSSSNO",
         "wb-code|dev-1|1.24.1|caps|null|[object zdv.billards.vo.OpenAppParamsVo]", true, true,
         [=] { R::weiboLoginByCode1301("wb-code", RemoteValue(), record("OpenAppParamsVo"), no, nf); }},
        {"qqMobileLogin1501", "loginRemoting", "qqMobileLogin1501", "SSSSSNNB",
         "qq-open|qq-key|dev-1|1.24.1|caps|null|null|false", true, true,
         [=] { R::qqMobileLogin1501("qq-open", "qq-key", RemoteValue(), RemoteValue(), false, no, nf); }},
        {"facebookCanvasLogin1301", "loginRemoting", "facebookCanvasLogin1301", "SLSSSSSSSB",
         "fb-token|100001,100002|123456|dev-1|2|12|3|1.24.1|caps|false", true, true,
         [=] { R::facebookCanvasLogin1301("fb-token", ids, "123456", false, no, nf); }},
        {"qqCanvasLogin1501", "loginRemoting", "qqCanvasLogin1501", "SSSSSSSB",
         "qq-open|qq-key|pf|pfkey|dev-1|1.24.1|caps|true", true, true,
         [=] { R::qqCanvasLogin1501("qq-open", "qq-key", "pf", "pfkey", true, no, nf); }},
        {"facebookUserLogout", "loginRemoting", "fbUserLogout", "SSS", "dev-1|caps|1.24.1", true, true,
         [=] { R::facebookUserLogout("dev-1", "caps", "1.24.1", no, nf); }},
        {"postErr", "loginRemoting", "postErr", "SSSIIIS", "stack|caps|1.24.1|1280|720|96|Linux", false,
         false, [=] { R::postErr("stack", "caps", "1.24.1", 1280, 720, 96, "Linux", no, nf); }},
        {"postAns1", "loginRemoting", "postAns1", "SSIIISSSSSSSSSSS",
         "ans-1|1.24.1|1280|720|96|Linux|caps|_pc|_hd|12|1|1.5|1|1|10|20", true, true,
         [=] { R::postAns1("ans-1", p, no); }},
        {"postAns2", "loginRemoting", "postAns2", "SS", "ans-1|perf", true, true,
         [=] { R::postAns2("ans-1", "perf", no); }},
        // lobbyRemoting
        {"getSelfCoin", "lobbyRemoting", "getSelfCoin", "", "", false, false,
         [=] { R::getSelfCoin(no, nf); }},
        {"startInviteUsers", "lobbyRemoting", "startInviteUsers", "SSL", "1.24.1|req-1|100001,100002", false,
         false, [=] { R::startInviteUsers("req-1", ids); }},
        {"checkAwards", "lobbyRemoting", "checkAwards", "B", "true", false, false,
         [=] { R::checkAwards(true, no, nf); }},
        {"getAwards", "lobbyRemoting", "getAwards", "BBB", "true|false|true", false, false,
         [=] { R::getAwards(true, false, true, no, nf); }},
        {"updateWeiboUserInfo", "lobbyRemoting", "updateWeiboUserInfo", "SS", "wb-token|4001", true, true,
         [=] { R::updateWeiboUserInfo("wb-token", "4001"); }},
        // gameRemoting
        {"startPlayGameInviteFacebookUsers", "gameRemoting", "startPlayGameInviteFacebookUsers", "SSL",
         "req-1|vf-1|100001,100002", false, false,
         [=] { R::startPlayGameInviteFacebookUsers("req-1", "vf-1", ids); }},
        {"postRequestIds", "gameRemoting", "postRequestIds", "OB",
         "[object zdv.billards.vo.OpenAppParamsVo]|true", false, false,
         [=] { R::postRequestIds(record("OpenAppParamsVo"), true, no, nf); }},
        {"postInvoke", "gameRemoting", "postInvoke", "O", "[object zdv.billards.vo.OpenAppParamsVo]", false,
         false, [=] { R::postInvoke(record("OpenAppParamsVo")); }},
        {"enterRoomByType1701", "gameRemoting", "enterRoomByType1701", "SS", "100101|1.24.1", false, false,
         [=] { R::enterRoomByType1701("100101", no, nf); }},
        {"returnRoom1102", "gameRemoting", "returnRoom1102", "", "", false, false,
         [=] { R::returnRoom1102(no, nf); }},
        {"createVsFriendRoom1701", "gameRemoting", "createVsFriendRoom1701", "BS", "true|1.24.1", false,
         false, [=] { R::createVsFriendRoom1701(true, no, nf); }},
        {"joinVsFriendRoom1701", "gameRemoting", "joinVsFriendRoom1701", "SS", "654321|1.24.1", false, false,
         [=] { R::joinVsFriendRoom1701("654321", no, nf); }},
        {"getRankStrsByType", "gameRemoting", "getRankStrsByType", "III", "201|0|20", false, false,
         [=] { R::getRankStrsByType(201, 0, 20, no, nf); }},
        {"getRankUserPositions", "gameRemoting", "getRankUserPositions", "", "", false, false,
         [=] { R::getRankUserPositions(no, nf); }},
        {"getBuddysRankDetail", "gameRemoting", "getBuddysRankDetail", "IL", "101|100001,100002", false,
         false, [=] { R::getBuddysRankDetail(101, ids, no, nf); }},
        // otherRomting
        {"postSyncDatas", "otherRomting", "postSyncDatas191", "L", "[object zdv.billards.vo.SyncDatasVo]",
         false, false, [=] { R::postSyncDatas({record("SyncDatasVo")}, no, nf); }},
        {"postFeedback", "otherRomting", "postFeedback", "ISSSY", "2|text|1.24.1|caps|[bytes(3)]", false,
         false, [=] { R::postFeedback(2, "text", "1.24.1", jpeg(), no, nf); }},
        {"postBallMoveBigError1175", "otherRomting", "postBallMoveBigError1175", "ISISNNIIS",
         "4|100101,1001012345|12|data|null|null|22|3|caps", false, false,
         [=] {
             // The two default-constructed values must still take their places as nulls, giving
             // the NN in ISISNNIIS. Dropping them would shift 22, 3 and "caps" to the wrong
             // positions.
             R::postBallMoveBigError1175(4, RemoteValue(std::string("100101,1001012345")), 12,
                                         RemoteValue(std::string("data")), RemoteValue(), RemoteValue(), 22,
                                         3, "caps", no, nf);
         }},
        {"canMerge", "otherRomting", "canMerge", "", "", false, false, [=] { R::canMerge(no, nf); }},
        {"mergeUser", "otherRomting", "mergeUser", "", "", false, false, [=] { R::mergeUser(no, nf); }},
        {"getOfferWallDiamonds", "otherRomting", "getOfferWallDiamonds", "", "", false, false,
         [=] { R::getOfferWallDiamonds(no, nf); }},
        {"buyShopItemNew", "otherRomting", "buyShopItemNew", "OS",
         "[object zdv.billards.vo.BuyAtShopVo]|1.24.1", false, false,
         [=] { R::buyShopItemNew(record("BuyAtShopVo"), "1.24.1", no, nf); }},
        {"getUserDetailVo", "otherRomting", "getUserDetailVo", "S", "100001", false, false,
         [=] { R::getUserDetailVo("100001", no, nf); }},
        {"checkUserHeart", "otherRomting", "checkUserHeart", "", "", false, false,
         [=] { R::checkUserHeart(no, nf); }},
        {"checkLevelUpAward", "otherRomting", "checkLevelUpAward", "", "", false, false,
         [=] { R::checkLevelUpAward(no, nf); }},
        {"getSelf", "otherRomting", "getSelf", "", "", false, false, [=] { R::getSelf(no); }},
        // shopRomting
        {"getShopVo1502", "shopRomting", "getShopVo1502", "N", "null", false, false,
         [=] { R::getShopVo1502(RemoteValue(), no, nf); }},
        {"buyCue", "shopRomting", "buyCue", "S", "cue3", false, false, [=] { R::buyCue("cue3", no, nf); }},
        {"fixCueInShop", "shopRomting", "fixCueInShop", "S", "cue3", false, false,
         [=] { R::fixCueInShop("cue3", no, nf); }},
        {"getCueShopItemVos", "shopRomting", "getCueShopItemVos", "L", "cue3,cue4", false, false,
         [=] {
             // The two strings must arrive as a single list argument, L, and not as two separate
             // strings, SS.
             R::getCueShopItemVos({"cue3", "cue4"}, no);
         }},
        {"validGooglePlayReceipt", "shopRomting", "validGooglePlayReceipt", "SN", "{receipt}|null", false,
         true, [=] { R::validGooglePlayReceipt("{receipt}", RemoteValue(), no, nf); }},
        {"startFacebookPay", "shopRomting", "startFacebookPay", "S", "d100", false, true,
         [=] { R::startFacebookPay("d100", no, nf); }},
        {"facebookBuySuccess", "shopRomting", "facebookBuySuccess", "SS", "req-9|pay-9", false, true,
         [=] { R::facebookBuySuccess("req-9", "pay-9", no, nf); }},
        {"startTrialpay", "shopRomting", "startTrialpay", "", "", false, true,
         [=] { R::startTrialpay(no, nf); }},
        {"collectTrialpayReward", "shopRomting", "collectTrialpayReward", "", "", false, true,
         [=] { R::collectTrialpayReward(no, nf); }},
        // trickshotRemoting
        {"getRankListByType", "trickshotRemoting", "getRankListByType", "IBII", "1|true|0|10", false, false,
         [=] { R::getRankListByType(1, true, 0, 10, no, nf); }},
        {"getUnReviewTrickList", "trickshotRemoting", "getUnReviewTrickList", "", "", false, false,
         [=] { R::getUnReviewTrickList(no, nf); }},
        {"getTrickFriendsTricks", "trickshotRemoting", "getFriendsTricks", "L", "100001,100002", false, false,
         [=] { R::getTrickFriendsTricks(ids, no, nf); }},
        {"getTrickRankCount", "trickshotRemoting", "getTrickRankCount", "", "", false, false,
         [=] { R::getTrickRankCount(no, nf); }},
        {"getMyTrickList1601", "trickshotRemoting", "getMyTrickList1601", "", "", false, false,
         [=] { R::getMyTrickList1601(no, nf); }},
        {"getMyTrickInfoStr1109", "trickshotRemoting", "getMyTrickInfoStr1109", "", "", false, false,
         [=] { R::getMyTrickInfoStr1109(no, nf); }},
        {"getPlayedTrickList", "trickshotRemoting", "getPlayedTricks", "L", "17,18", false, false,
         [=] {
             // The ids go out as one list and print as 17,18. The row also pins the wire name
             // getPlayedTricks, which differs from the name of the C++ call.
             R::getPlayedTrickList({"17", "18"}, no, nf);
         }},
        {"getTrickServerInfoById1109", "trickshotRemoting", "getTrickServerInfoById1109", "I", "17", false,
         false, [=] { R::getTrickServerInfoById1109(17, no, nf); }},
        {"playTrickshot1502", "trickshotRemoting", "playTrickshot1502", "IIB", "17|2|true", false, false,
         [=] { R::playTrickshot1502(17, 2, true, no, nf); }},
        {"watchReview1109", "trickshotRemoting", "watchReview1109", "I", "17", false, false,
         [=] { R::watchReview1109(17, no, nf); }},
        {"setEditorState", "trickshotRemoting", "setEditorState", "III", "17|3|10", false, false,
         [=] { R::setEditorState(17, 3, 10, no); }},
        {"getBallStrShotsStrToEdit", "trickshotRemoting", "getBallStrShotsStrToEdit", "I", "17", false, false,
         [=] { R::getBallStrShotsStrToEdit(17, no, nf); }},
        {"copyInGameTrickshot", "trickshotRemoting", "copyInGameTrickshot", "I", "17", false, false,
         [=] { R::copyInGameTrickshot(17, no, nf); }},
        // gameReviewRemoting
        {"getMyRecordVos", "gameReviewRemoting", "getMyRecordVos", "II", "0|10", false, false,
         [=] { R::getMyRecordVos(0, 10, no, nf); }},
        {"countMyRecordVos", "gameReviewRemoting", "countMyRecordVos", "", "", false, false,
         [=] { R::countMyRecordVos(no); }},
        {"getMySharedVos", "gameReviewRemoting", "getMySharedVos", "II", "10|4e+09", false, false,
         [=] { R::getMySharedVos(10, 4000000000u, no, nf); }},
        {"countMyShared", "gameReviewRemoting", "countMyShared", "", "", false, false,
         [=] { R::countMyShared(no); }},
        {"getRecordDetailToShow", "gameReviewRemoting", "getRecordDetailToShow", "I", "77", false, false,
         [=] { R::getRecordDetailToShow(77, no, nf); }},
        {"addShareGameReview", "gameReviewRemoting", "addShareGameReview", "ISS", "77|game|clip", false,
         false, [=] { R::addShareGameReview(77, "game", "clip", no, nf); }},
        // adminRemoting
        {"isAdminUser", "adminRemoting", "isAdminUser", "", "", false, false, [=] { R::isAdminUser(no); }},
    };
}

// Connects a fresh client to a fresh lobby server for each test, since GoogleTest builds a new
// fixture object every time. Requests and log lines from one test therefore do not show up in the
// next.
class RemotingTableTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // The client is global, so one left over from elsewhere is removed before the hooks and
        // endpoints of this test are installed.
        RemotingClient::destroy();
        RemotingClient::Hooks hooks;
        // The hooks keep a pointer to this fixture, so the client must not outlive it; TearDown
        // destroys the client while the vectors still exist.
        hooks.logAmf = [this](const std::string& s) { amfLines.push_back(s); };
        hooks.logError = [this](const std::string& s) { errorLines.push_back(s); };
        // The lobby has already bound its port in its constructor, so both URLs are known here.
        RemotingClient& rc =
            RemotingClient::create(lobby.plainUrl(), lobby.secureUrl(), transport, timers, hooks);
        // These must be in place before a call is made, because some calls fill in arguments from
        // them. The facebookCanvasLogin1301 row, for example, expects the device id dev-1 followed
        // by the 2 and 12 set below.
        RemotingClient::ClientValues v;
        v.deviceId = [] { return std::string("dev-1"); };
        v.clientVersion = [] { return std::string("1.24.1"); };
        v.capabilities = [] { return std::string("caps"); };
        v.osCode = [] { return std::string("2"); };
        v.deviceType = [] { return std::string("12"); };
        rc.setClientValues(v);
    }
    void TearDown() override { RemotingClient::destroy(); }

    // Drives the client until the lobby has recorded expectCount calls in total and the client has
    // nothing running or queued. Returns false after 20 seconds, so a lost call fails the test
    // instead of hanging it.
    bool drain(size_t expectCount) {
        // Measured on the real clock, since this fixture never advances the virtual one and a
        // limit based on it would not expire.
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        // The count alone is not enough: the server records a request before it answers, so it can
        // reach 66 while the last answer is still on its way. Waiting for the client to go idle
        // covers that answer too.
        while (lobby.count() < expectCount || RemotingClient::rc()->inCall() ||
               RemotingClient::rc()->queued()) {
            if (std::chrono::steady_clock::now() > until) return false;
            // Answers and timers are handled in this thread, so leaving out either step could
            // stall the queue.
            transport->poll();
            timers.runDue();
            // A short pause gives the server thread time to work without this loop spinning at
            // full speed.
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        }
        return true;
    }

    // Makes all the calls first, drains, and only then compares, so the calls pile up in the
    // client's queue. It returns void because the ASSERT macros need that; a failed one leaves
    // this function only.
    void runTable() {
        const std::vector<Row> rows = table();
        // Guards against a row being lost or added unnoticed. A new call needs its row and this
        // number changed together.
        ASSERT_EQ(rows.size(), 66u);
        // The lobby's record is never cleared, so the rows of this run start at this offset.
        const size_t before = lobby.count();
        // Drops lines logged earlier, so that line i belongs to row i.
        amfLines.clear();
        for (const Row& row : rows) row.call();
        ASSERT_TRUE(drain(before + rows.size()));
        const auto got = lobby.received();
        ASSERT_EQ(got.size(), before + rows.size());
        // Exactly one line per call is required. An extra or missing one would pair the later rows
        // with the wrong lines.
        ASSERT_EQ(amfLines.size(), rows.size());
        for (size_t i = 0; i < rows.size(); ++i) {
            const Row& row = rows[i];
            // Rows and requests are matched by position, so this also checks that the calls arrive
            // in the order they were made.
            const auto& r = got[before + i];
            // Checked first and fatally, because an undecoded request leaves the message empty and
            // the comparisons below would only hide the decode error.
            ASSERT_TRUE(r.decoded) << row.operation << ": " << r.decodeError;
            EXPECT_EQ(r.path, RecordingLobby::SECURE_PATH) << row.operation;
            EXPECT_EQ(r.message.destination, row.destination) << row.operation;
            EXPECT_EQ(r.message.operation, row.method) << row.operation;
            EXPECT_EQ(typeCodes(r.message.body), row.types) << row.operation;
            EXPECT_EQ(valuesText(r.message.body), row.values) << row.operation;
            // the amf line names the call; hidden arguments show as ***
            const std::string& line = amfLines[i];
            // The surrounding spaces make the names match as whole words, so getRankStrsByType
            // cannot pass for a longer name containing it. The wire method is looked for, not the
            // row's operation name.
            EXPECT_NE(line.find(std::string(" ") + row.method + " " + row.destination + " "),
                      std::string::npos)
                << line;
            // Checks the table itself: a secure row must be hidden. The reverse need not hold, as
            // startFacebookPay is hidden but not marked secure.
            if (row.secure) {
                EXPECT_TRUE(row.hidden) << row.operation;
            }
            // A hidden call without arguments, such as startTrialpay, has nothing to mask and is
            // expected to show no stars, so it takes the other branch.
            if (row.hidden && !r.message.body.empty()) {
                EXPECT_NE(line.find("***"), std::string::npos) << line;
                for (const auto& a : r.message.body) {
                    // Short strings could appear in the line by chance: the "1" sent by postAns1
                    // is also part of its method name. Only top-level strings of four or more
                    // characters are searched for, which includes "caps" and "dev-1".
                    if (a.type() != RemoteValue::Type::String || a.asString().size() < 4) continue;
                    EXPECT_EQ(line.find(a.asString()), std::string::npos)
                        << row.operation << " shows " << a.asString();
                }
            } else {
                // Masking must not spread to ordinary calls, whose arguments stay readable in the
                // log.
                EXPECT_EQ(line.find("***"), std::string::npos) << line;
            }
        }
    }

    // Declared first, so the server is running before the other members are built and is stopped
    // after they are gone.
    RecordingLobby lobby;
    platform::VirtualClock clock;
    // Built from the clock, which must therefore be declared before it.
    platform::TimerService timers{clock};
    std::shared_ptr<AmfHttpRemotingTransport> transport = std::make_shared<AmfHttpRemotingTransport>();
    std::vector<std::string> amfLines;
    std::vector<std::string> errorLines;
};

}  // namespace

// Every call of the table, through the real transport: its destination, method, argument
// types and values as the server decodes them, always on the secure path.
TEST_F(RemotingTableTest, SixtySixCallsAsTheServerReadsThem) {
    runTable();
}

TEST_F(RemotingTableTest, StillAllSecureAfterTheServerSaysPlainIsEnough) {
    // Set after SetUp has created the client and before any call. The same expectations apply, so
    // even the rows not marked secure must still reach the secure path.
    RemotingClient::setUseHttpsAll(false);
    runTable();
}

// A secure endpoint that is not HTTPS is only for the loopback development server.
TEST_F(RemotingTableTest, APlainSecureEndpointElsewhereRefusesTheCall) {
    // Replaces the loopback URLs from SetUp with a plain HTTP host that is not loopback. Names
    // under .example are reserved, so no real server is meant.
    RemotingClient::rc()->setEndPoint("http://lobby.example/Pool/mb/amf",
                                      "http://lobby.example/Pool/mb/amfsecure");
    // Collects both outcomes in order: "r" for a result, the fault's text otherwise. An unexpected
    // success would thus show up in the comparison below.
    std::vector<std::string> got;
    Remoting::didLogin1301(
        "dev-1", "caps", "1.24.1", RemoteValue(), RemoteValue(), false,
        [&](const RemoteValue&) { got.push_back("r"); },
        [&](const RemotingFaultValue& f) { got.push_back(f.text()); });
    // An ordinary call is refused as well as the login. It has no result callback, since only the
    // fault is expected.
    Remoting::getSelfCoin(nullptr, [&](const RemotingFaultValue& f) { got.push_back(f.text()); });
    EXPECT_TRUE(got.empty());  // never inside the call
    // The faults are delivered through the timers. Two rounds without advancing the clock must be
    // enough for both calls.
    timers.runDue();
    timers.runDue();
    // Each call reports exactly one fault, with status 0, as no HTTP answer was received.
    EXPECT_EQ(got, (std::vector<std::string>{"[FaultEvent type=insecureEndpoint status=0]",
                                             "[FaultEvent type=insecureEndpoint status=0]"}));
    ASSERT_EQ(errorLines.size(), 4u);  // the refusal and the fault of each
    // The line must name the scheme and host that caused the refusal. Reading the first entry
    // relies on the fatal size check above.
    EXPECT_NE(errorLines[0].find("http://lobby.example is not HTTPS"), std::string::npos) << errorLines[0];
    EXPECT_EQ(lobby.count(), 0u);
    // A refusal must also finish the call, otherwise the client would stay busy and hold up later
    // ones.
    EXPECT_FALSE(RemotingClient::rc()->inCall());
}

// Checks the address rule by itself, with no client or server: HTTPS is accepted for a remote
// host, plain HTTP only for loopback.
TEST(SecureEndpoint, WhichAddressesMayCarryTheSecureCalls) {
    struct Case {
        const char* url;
        bool allowed;
    };
    const Case cases[] = {
        {"https://lobby.example/Pool/mb/amfsecure", true},
        {"HTTPS://Lobby.Example:8443/x", true},
        {"http://127.0.0.1:8080/Pool/mb/amfsecure", true},
        {"http://127.4.5.6/x", true},
        {"http://localhost:8080/x", true},
        {"http://LOCALHOST/x", true},
        {"http://[::1]:8080/x", true},
        {"http://lobby.example/Pool/mb/amfsecure", false},
        {"http://127.0.0.1.example/x", false},
        {"http://128.0.0.1/x", false},
        {"http://localhost.example/x", false},
        {"http://user@127.0.0.1/x", false},  // user info only ever disguises a host
        {"http://127.0.0.1@lobby.example/x", false},
        {"ftp://127.0.0.1/x", false},
        {"", false},
        {"127.0.0.1", false},
    };
    // A non-fatal check, so one run reports every address that is judged wrongly.
    for (const Case& c : cases) EXPECT_EQ(RemotingClient::isSecureEndpointAllowed(c.url), c.allowed) << c.url;
}
