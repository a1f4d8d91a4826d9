// All 66 remote calls of the client for one account, in one table: each is answered, and with a
// value of the type its caller reads. Wrong arguments and unknown methods are answered too.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "LobbyTestSupport.h"
#include "billiard/model/data/server/BuyAtShopVo.h"
#include "billiard/model/data/server/GameReviewAddVo.h"
#include "billiard/model/data/server/LoginVo.h"
#include "billiard/model/data/server/OpenAppParamsVo.h"
#include "billiard/model/data/server/ServerEnterGameVo.h"
#include "billiard/model/data/server/TrickServerDetailVo.h"

namespace {

using lobbytest::list;
using lobbytest::syncRecord;
using lobbytest::TestDevice;
using lobbytest::TestLobby;
using lobbytest::write;
using platform::AmfValue;
using Type = AmfValue::Type;

// The shape an answer must have, as judged by fits. Record needs a class alias as well, and Object
// means an object without a class name.
enum class Kind { Record, Int, Text, List, Bytes, Object, Nothing };

// One call and the answer expected from it. Alias must be set in each Record row, because fits
// compares the class name with it; the other kinds never read it and leave it null.
struct Row {
    const char* destination;
    const char* method;
    std::vector<AmfValue> args;
    Kind kind;
    const char* alias = nullptr;  // Record
};

// Serves the failure message only and decides nothing. It names the record's class, so a mismatch
// shows which record came instead of the expected one.
std::string kindOf(const AmfValue& v) {
    // A collection is an externalizable object and may carry a class name too. Without the last
    // condition it would be reported as a record and never reach the list branch below.
    if (v.type() == Type::Object && !v.asObject()->className.empty() && !v.asObject()->externalizable)
        return "record " + v.asObject()->className;
    if (server::CallArgs::isList(v)) return "list";
    return server::CallArgs::typeName(v);
}

bool fits(const Row& r, const AmfValue& v) {
    switch (r.kind) {
        case Kind::Record:
            return v.type() == Type::Object && v.asObject()->className == r.alias;
        case Kind::Int:
            // An AMF3 integer holds 29 bits, so a larger whole number travels as a double:
            // 268435456, which is 2^28, no longer fits the signed range. A double therefore counts
            // as Int when floor leaves it unchanged, so 3.0 passes and 3.5 fails.
            return v.type() == Type::Integer ||
                   (v.type() == Type::Double && v.asDouble() == std::floor(v.asDouble()));
        case Kind::Text:
            return v.type() == Type::String;
        case Kind::List:
            return server::CallArgs::isList(v);
        case Kind::Bytes:
            return v.type() == Type::ByteArray;
        case Kind::Object:
            // A typed record must not pass here, which is why the class name has to be empty.
            return v.type() == Type::Object && v.asObject()->className.empty();
        case Kind::Nothing:
            // The call was answered, but without a value; a 0 or an empty list would not fit.
            return v.isNone();
    }
    return false;
}

// The rows run in table order on one lobby and one account, so each works on what the set-up and
// the earlier rows left behind. Moving a row can change the answer of a later one. Only the type
// of an answer is judged, not its contents.
TEST(LobbyAllCalls, EveryCallIsAnsweredWithItsRecordForOneAccount) {
    TestLobby lobby;
    ASSERT_TRUE(lobby.start()) << lobby.startError;
    // Ties the table of the server to the count at the end of this test. A method added to the
    // server fails here first, and then needs a row below.
    EXPECT_EQ(lobby.server->table().size(), 66u);

    // Another player's open friend room, for the join and the launch link.
    TestDevice host(lobby.port, "host-device");
    ASSERT_EQ(host.login().command, 0);
    // Two rooms are needed because two rows enter by different ways: the code of room1 goes to
    // joinVsFriendRoom1701 and that of room2 into the launch link.
    auto room1 = host.call("gameRemoting", "createVsFriendRoom1701", {AmfValue(false), AmfValue("")})
                     .as<billiard::ServerEnterGameVo>();
    auto room2 = host.call("gameRemoting", "createVsFriendRoom1701", {AmfValue(false), AmfValue("")})
                     .as<billiard::ServerEnterGameVo>();
    // Both codes are read further down, so a missing room has to end the test here rather than be
    // dereferenced there.
    ASSERT_TRUE(room1 && room2);

    // The account: a guest on this device first (so there is something to merge), then the
    // Facebook editor account, with a trick, a review, diamonds and a marked match.
    TestDevice me(lobby.port, "my-device");
    ASSERT_EQ(me.login().command, 0);
    ASSERT_EQ(me.facebookLogin("fb-token-one").command, 0);
    billiard::TrickServerDetailVo trick;
    trick.trickType = 1;
    trick.shotLimit = 1;
    trick.ballsStr = "0,8;1,1;" + std::string(64, '0');
    trick.shotsStr = "0;40;" + std::string(128, '0');
    trick.reviewType = 1;
    billiard::GameReviewAddVo review;
    review.gameDatas = "b:s:p";
    review.specDatas = "10:1:1:0";
    // The third argument of syncRecord is the hash that identifies a record. Every entry gets its
    // own, feed0 to feed5 for the six of type 401, because records that share a hash could be
    // taken for one record posted again.
    std::vector<AmfValue> setup = {syncRecord(503, write(trick), "publish"),
                                   syncRecord(703, write(review), "rec")};
    for (int i = 0; i < 6; ++i) setup.push_back(syncRecord(401, AmfValue("p"), "feed" + std::to_string(i)));
    auto posted = billiard::ReturnSyncDataVo::fromAmf(
        me.call("otherRomting", "postSyncDatas191", {list(setup)}).message);
    ASSERT_TRUE(posted.userinfoVo);
    int32_t trickId = 0, reviewId = 0;
    // The answer brings back the posted records, and for types 503 and 703 datas now holds the
    // number of the stored trick or review. The rows need these numbers, so they are picked out by
    // type, not by position.
    for (const auto& s : posted.syncDatas) {
        if (s->dataType == 503) trickId = s->datas.asInt();
        if (s->dataType == 703) reviewId = s->datas.asInt();
    }
    // Both ids start at 0, so a record that did not come back is caught here, before a dozen rows
    // would ask for trick 0 or review 0.
    ASSERT_GT(trickId, 0);
    ASSERT_GT(reviewId, 0);
    {
        // The text is dumped once, and the same string is signed and sent. The signature is made
        // from the method, the path and this body, so the three must match what Post sends below.
        const std::string body =
            nlohmann::json{{"op", "mark"}, {"userId", "1000001"}, {"matchName", "1002030007"}}.dump();
        auto s = lobby.server->internalSigner().sign("POST", "/internal/match", body);
        httplib::Client http("127.0.0.1", lobby.port);
        ASSERT_EQ(http.Post("/internal/match",
                            {{server::InternalCallSigner::TIME_HEADER, s.time},
                             {server::InternalCallSigner::SIGNATURE_HEADER, s.signature}},
                            body, "application/json")
                      ->status,
                  200);
    }

    // Short names for values that recur in the rows. The value in dev is the device id given to
    // TestDevice above, so the log-in rows at the end come from the same device.
    const AmfValue none, no(false), yes(true), ver("1.24.1"), caps("caps"), dev("my-device");
    auto i = [](int32_t v) { return AmfValue(v); };
    billiard::OpenAppParamsVo link;
    link.requestType = 2;
    // Both postRequestIds and postInvoke are sent this link, so it has to stay usable after the
    // first of them.
    link.requestIds = std::vector<std::string>{room2->entryCode};
    billiard::BuyAtShopVo purchase;
    purchase.productId = "AB1";
    purchase.moneyType = 2;
    auto bytes = std::make_shared<platform::AmfByteArray>();
    bytes->bytes = {0xff, 0xd8, 0xff, 0xd9};
    // getPlayedTricks takes its ids as a list of texts, while the other trick rows pass the same
    // id as an integer.
    const std::string t = std::to_string(trickId);

    // These are 65 rows for 65 different methods; the remaining one, fixCueInShop, is inserted
    // afterwards because it needs a preparing call. Within the table, buyCue comes before the rows
    // that deal with the bought cue, and the log-ins come last because each of them replaces the
    // session that the other rows rely on.
    const std::vector<Row> rows = {
        // lobbyRemoting
        {"lobbyRemoting", "getSelfCoin", {}, Kind::Int},
        {"lobbyRemoting",
         "startInviteUsers",
         {ver, AmfValue("req-1"), list({AmfValue("1000002")})},
         Kind::Nothing},
        {"lobbyRemoting", "checkAwards", {yes}, Kind::Record, "zdv.billards.vo.AwardVo"},
        {"lobbyRemoting", "getAwards", {yes, no, no}, Kind::Record, "zdv.billards.vo.AwardVo"},
        {"lobbyRemoting", "updateWeiboUserInfo", {AmfValue("wb-token"), AmfValue("wb-uid")}, Kind::Nothing},
        // gameRemoting
        {"gameRemoting",
         "startPlayGameInviteFacebookUsers",
         {AmfValue("req-2"), AmfValue("vf"), list({AmfValue("x")})},
         Kind::Nothing},
        {"gameRemoting", "postRequestIds", {write(link), no}, Kind::Record, "zdv.billards.vo.EnterGameVo"},
        {"gameRemoting", "postInvoke", {write(link)}, Kind::Nothing},
        {"gameRemoting",
         "enterRoomByType1701",
         {AmfValue("100203"), ver},
         Kind::Record,
         "zdv.billards.vo.EnterGameVo"},
        {"gameRemoting", "returnRoom1102", {}, Kind::Record, "zdv.billards.vo.EnterGameVo"},
        {"gameRemoting", "createVsFriendRoom1701", {no, ver}, Kind::Record, "zdv.billards.vo.EnterGameVo"},
        {"gameRemoting",
         "joinVsFriendRoom1701",
         {AmfValue(room1->entryCode), ver},
         Kind::Record,
         "zdv.billards.vo.EnterGameVo"},
        {"gameRemoting", "getRankStrsByType", {i(101), i(0), i(20)}, Kind::List},
        {"gameRemoting", "getRankUserPositions", {}, Kind::Text},
        {"gameRemoting", "getBuddysRankDetail", {i(101), list({AmfValue("1000002")})}, Kind::List},
        // otherRomting
        {"otherRomting",
         "postSyncDatas191",
         {list({syncRecord(151, AmfValue("100101;0,0,0"), "give-up")})},
         Kind::Record,
         "zdv.billards.vo.ReturnSyncDataVo"},
        {"otherRomting", "postFeedback", {i(0), AmfValue("text"), ver, caps, AmfValue(bytes)}, Kind::Int},
        {"otherRomting",
         "postBallMoveBigError1175",
         {i(3), AmfValue("100203,1002030007"), i(5), AmfValue("data"), none, none, i(22), i(3), caps},
         Kind::Int},
        {"otherRomting", "canMerge", {}, Kind::Int},
        {"otherRomting", "mergeUser", {}, Kind::Record, "zdv.billards.vo.UserinfoVo"},
        {"otherRomting", "getOfferWallDiamonds", {}, Kind::Int},
        {"otherRomting",
         "buyShopItemNew",
         {write(purchase), ver},
         Kind::Record,
         "zdv.billards.vo.BuyAtShopVo"},
        {"otherRomting",
         "getUserDetailVo",
         {AmfValue("1000001")},
         Kind::Record,
         "zdv.billards.vo.UserDetailVo"},
        {"otherRomting", "checkUserHeart", {}, Kind::Record, "zdv.billards.vo.UserinfoVo"},
        {"otherRomting", "checkLevelUpAward", {}, Kind::Record, "zdv.billards.vo.AddInfoVo"},
        {"otherRomting", "getSelf", {}, Kind::Record, "zdv.billards.vo.UserinfoVo"},
        // shopRomting
        {"shopRomting", "getShopVo1502", {none}, Kind::Record, "zdv.billards.vo.ShopWithCuesVo"},
        {"shopRomting", "buyCue", {AmfValue("cue1")}, Kind::Record, "zdv.billards.vo.UserinfoVo"},
        {"shopRomting", "getCueShopItemVos", {list({AmfValue("cue1")})}, Kind::List},
        {"shopRomting",
         "validGooglePlayReceipt",
         {AmfValue("{}"), none},
         Kind::Record,
         "zdv.billards.vo.IapVo"},
        {"shopRomting", "startFacebookPay", {AmfValue("D002")}, Kind::Text},
        {"shopRomting", "facebookBuySuccess", {AmfValue("r"), AmfValue("p")}, Kind::Int},
        {"shopRomting", "startTrialpay", {}, Kind::Text},
        {"shopRomting", "collectTrialpayReward", {}, Kind::Int},
        // trickshotRemoting
        {"trickshotRemoting", "getRankListByType", {i(0), yes, i(0), i(12)}, Kind::List},
        {"trickshotRemoting", "getUnReviewTrickList", {}, Kind::List},
        {"trickshotRemoting", "getFriendsTricks", {list({AmfValue("1000001")})}, Kind::List},
        {"trickshotRemoting", "getTrickRankCount", {}, Kind::List},
        {"trickshotRemoting", "getMyTrickList1601", {}, Kind::List},
        {"trickshotRemoting", "getMyTrickInfoStr1109", {}, Kind::Text},
        {"trickshotRemoting", "getPlayedTricks", {list({AmfValue(t)})}, Kind::List},
        {"trickshotRemoting", "getTrickServerInfoById1109", {i(trickId)}, Kind::List},
        {"trickshotRemoting",
         "playTrickshot1502",
         {i(trickId), i(1), yes},
         Kind::Record,
         "zdv.billards.vo.TrickPlayVo"},
        {"trickshotRemoting", "watchReview1109", {i(trickId)}, Kind::Bytes},
        {"trickshotRemoting", "setEditorState", {i(trickId), i(3), i(10)}, Kind::Int},
        {"trickshotRemoting", "getBallStrShotsStrToEdit", {i(trickId)}, Kind::Object},
        {"trickshotRemoting", "copyInGameTrickshot", {i(trickId)}, Kind::Text},
        // gameReviewRemoting
        {"gameReviewRemoting", "getMyRecordVos", {i(0), i(10)}, Kind::List},
        {"gameReviewRemoting", "countMyRecordVos", {}, Kind::Int},
        {"gameReviewRemoting", "getMySharedVos", {i(0), i(10)}, Kind::List},
        {"gameReviewRemoting", "countMyShared", {}, Kind::Int},
        {"gameReviewRemoting",
         "getRecordDetailToShow",
         {i(reviewId)},
         Kind::Record,
         "zdv.billards.vo.GameReviewDetailVo"},
        {"gameReviewRemoting",
         "addShareGameReview",
         {i(reviewId), AmfValue("b:s:p"), AmfValue("10:1:1:0")},
         Kind::Int},
        // adminRemoting
        {"adminRemoting", "isAdminUser", {}, Kind::List},
        // loginRemoting: reports, then the log-ins, which change the session
        {"loginRemoting", "postErr", {AmfValue("e"), caps, ver, i(1), i(1), i(1), AmfValue("os")}, Kind::Int},
        {"loginRemoting",
         "postAns1",
         {AmfValue("id"), ver, i(1280), i(720), i(96), AmfValue("os"), caps, AmfValue("_p"), AmfValue("_s"),
          AmfValue("12"), AmfValue("1"), AmfValue("1"), AmfValue("1"), AmfValue("0"), AmfValue("0"),
          AmfValue("0")},
         Kind::Int},
        {"loginRemoting", "postAns2", {AmfValue("id"), AmfValue("perf")}, Kind::Int},
        {"loginRemoting",
         "mobileFacebookLogin1301",
         {AmfValue("fb-token-one"), dev, caps, ver, none, none, no},
         Kind::Record,
         "zdv.billards.vo.LoginVo"},
        {"loginRemoting",
         "facebookCanvasLogin1301",
         {AmfValue("fb-token-one"), list({}), none, dev, AmfValue("1"), AmfValue("11"), AmfValue("3"), ver,
          caps, no},
         Kind::Record,
         "zdv.billards.vo.LoginVo"},
        {"loginRemoting",
         "weiboLoginByAccessToken1301",
         {AmfValue("wb-token"), AmfValue("wb-uid"), dev, ver, caps, none, none, no},
         Kind::Record,
         "zdv.billards.vo.LoginVo"},
        {"loginRemoting",
         "weiboLoginByCode1301",
         {AmfValue("wb-code"), dev, ver, caps, none, none},
         Kind::Record,
         "zdv.billards.vo.LoginVo"},
        {"loginRemoting",
         "qqMobileLogin1501",
         {AmfValue("qq-open-id"), AmfValue("qq-open-key"), dev, ver, caps, none, none, no},
         Kind::Record,
         "zdv.billards.vo.LoginVo"},
        {"loginRemoting",
         "qqCanvasLogin1501",
         {AmfValue("qq-open-id"), AmfValue("qq-open-key"), AmfValue("pf"), AmfValue("k"), dev, ver, caps, no},
         Kind::Record,
         "zdv.billards.vo.LoginVo"},
        {"loginRemoting",
         "didLogin1301",
         {dev, caps, ver, none, none, no},
         Kind::Record,
         "zdv.billards.vo.LoginVo"},
        {"loginRemoting", "fbUserLogout", {dev, caps, ver}, Kind::Record, "zdv.billards.vo.LoginVo"},
    };
    // The repair after some strokes of the bought cue.
    std::vector<Row> all = rows;
    // Index 29 is the place right after getCueShopItemVos, the 29th row, and thus behind buyCue at
    // index 27. A row added or removed above that point shifts this number and the 30 below, and
    // both must then be adjusted.
    all.insert(all.begin() + 29, Row{"otherRomting",
                                     "postSyncDatas191",
                                     {list({syncRecord(602, AmfValue("cue1,10"), "use")})},
                                     Kind::Record,
                                     "zdv.billards.vo.ReturnSyncDataVo"});
    // Has to follow the record of type 602 just inserted, since that one reports the use of cue1
    // which this call repairs. With both insertions there are 67 rows, two of them for
    // postSyncDatas191.
    all.insert(
        all.begin() + 30,
        Row{"shopRomting", "fixCueInShop", {AmfValue("cue1")}, Kind::Record, "zdv.billards.vo.UserinfoVo"});

    // A set, so the repeated postSyncDatas191 row counts once and 67 rows give 66 names.
    std::set<std::pair<std::string, std::string>> covered;
    for (const auto& r : all) {
        // The last argument alternates with the number of names covered so far, so both of its
        // settings are exercised across the table. The first row gets true and the second false.
        // The repeated row at index 29 does not grow the set: it sees 29 and gets false, and so
        // does fixCueInShop after it.
        auto a = me.call(r.destination, r.method, r.args, covered.size() % 2 == 0);
        const std::string name = std::string(r.destination) + "." + r.method;
        // An error answer ends the loop at once, because later rows may depend on what this call
        // should have changed. A wrong command or type is only recorded, so one run can show
        // several of them.
        ASSERT_FALSE(a.isError) << name << ": " << a.faultString;
        EXPECT_EQ(a.command, 0) << name;
        EXPECT_TRUE(fits(r, a.message)) << name << " answered " << kindOf(a.message);
        covered.insert({r.destination, r.method});
    }
    // Looks from the server's side: a method in its table that no row has called is named here.
    // Together with the equal counts of 66, this shows that the rows and the table hold the same
    // methods.
    for (const auto& name : lobby.server->table().names())
        EXPECT_TRUE(covered.count(name)) << name.first << "." << name.second;
    EXPECT_EQ(covered.size(), 66u);
}

// Arguments that do not fit are answered with command -1 in a normal message. The error form is
// kept for methods that do not exist, as the next test shows.
TEST(LobbyAllCalls, WrongArgumentsAnswerMinusOneAndAreLogged) {
    TestLobby lobby;
    ASSERT_TRUE(lobby.start()) << lobby.startError;
    TestDevice me(lobby.port, "wrong-args");
    ASSERT_EQ(me.login().command, 0);
    struct Case {
        const char* destination;
        const char* method;
        std::vector<AmfValue> args;
    };
    // Each row breaks one thing: a number where text belongs, a missing argument, text for a list,
    // a record of another class, two flags instead of three, a negative start, and a text of 65537
    // bytes. The last two concern the device id of didLogin1301, which may not be null. Its 300
    // characters are far fewer than those of the long text above, so this method must hold a
    // tighter limit of its own.
    const Case cases[] = {
        {"gameRemoting", "enterRoomByType1701", {AmfValue(int32_t(100203)), AmfValue("v")}},
        {"gameRemoting", "enterRoomByType1701", {AmfValue("100203")}},
        {"otherRomting", "postSyncDatas191", {AmfValue("not a list")}},
        {"otherRomting", "buyShopItemNew", {lobbytest::write(billiard::OpenAppParamsVo{}), AmfValue("v")}},
        {"lobbyRemoting", "getAwards", {AmfValue(true), AmfValue(true)}},
        {"gameReviewRemoting", "getMyRecordVos", {AmfValue(int32_t(-1)), AmfValue(int32_t(10))}},
        {"otherRomting", "getUserDetailVo", {AmfValue(std::string(64 * 1024 + 1, 'x'))}},
        {"loginRemoting",
         "didLogin1301",
         {AmfValue(), AmfValue(""), AmfValue(""), AmfValue(), AmfValue(), AmfValue(false)}},
        {"loginRemoting",
         "didLogin1301",
         {AmfValue(std::string(300, 'd')), AmfValue(""), AmfValue(""), AmfValue(), AmfValue(),
          AmfValue(false)}},
    };
    for (const auto& c : cases) {
        auto a = me.call(c.destination, c.method, c.args);
        EXPECT_FALSE(a.isError) << c.method;
        EXPECT_EQ(a.command, -1) << c.method;
    }
    // The log line names destination and method, which is enough to find the caller at fault.
    EXPECT_TRUE(lobby.logged("wrong arguments for gameRemoting.enterRoomByType1701"));
    // Four letters are searched for instead of the whole text, so that a shortened quotation of
    // the long argument would be noticed too.
    for (const auto& line : lobby.logs()) EXPECT_EQ(line.find("xxxx"), std::string::npos);
}

// No log-in is made first: an unknown name gets the same answer whether or not there is a session.
TEST(LobbyAllCalls, AnUnknownMethodGetsAnErrorMessage) {
    TestLobby lobby;
    ASSERT_TRUE(lobby.start()) << lobby.startError;
    TestDevice me(lobby.port, "unknown");
    // The second pair uses a real method name under a destination that does not exist, so the
    // lookup has to go by both parts.
    for (auto [dest, method] :
         {std::pair{"lobbyRemoting", "noSuchMethod"}, std::pair{"nowhere", "getSelf"}}) {
        auto a = me.call(dest, method);
        // The error travels inside the AMF answer, so the HTTP status stays 200 and the client can
        // read the fault text from the body.
        EXPECT_EQ(a.status, 200);
        EXPECT_TRUE(a.isError) << method;
        EXPECT_NE(a.faultString.find("No such method"), std::string::npos);
    }
    EXPECT_TRUE(lobby.logged("unknown remote method lobbyRemoting.noSuchMethod"));
}

}  // namespace
