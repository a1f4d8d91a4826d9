/*
 * Pins the table that ties server aliases to C++ records, and how those records are read and
 * written. The first tests compare the registration order and each record's field names with
 * literal lists, because both ends must agree on them exactly. Later tests pass records through
 * the registry, RegServerClass::read and write, or the AMF3 codec and compare what comes back.
 * Hand-built objects with wrong types or aliases show what a reader keeps, what it resets to a
 * default and what it reports through RecordLog.
 */
#include <gtest/gtest.h>

#include <set>

#include "billiard/amf/CommVo.h"
#include "billiard/amf/RpcClass.h"
#include "billiard/model/data/server/AwardVo.h"
#include "billiard/model/data/server/BuyAtShopVo.h"
#include "billiard/model/data/server/DailyAwardVo.h"
#include "billiard/model/data/server/LoginVo.h"
#include "billiard/model/data/server/RecordLog.h"
#include "billiard/model/data/server/RegServerClass.h"
#include "billiard/model/data/server/ServerEnterGameVo.h"
#include "billiard/model/data/server/ShopWithCuesVo.h"
#include "billiard/model/data/server/SyncDatasVo.h"
#include "billiard/model/data/server/TrickPlayVo.h"
#include "billiard/model/data/server/UserInfoVo.h"
#include "billiard/vo/BallSimpleDataVo.h"
#include "platform/amf/Amf3Codec.h"
#include "platform/amf/ClassAliasRegistry.h"

using namespace billiard;
using platform::AmfValue;
using platform::ClassAliasRegistry;

namespace {

// The record aliases share this prefix, so the tables below can hold short names. Upper and lower
// case must be exact, as a different case is a different alias.
std::string alias(const std::string& name) {
    return "zdv.billards.vo." + name;
}

// Lines the record readers wrote while a test ran.
class RecordLines {
  public:
    // The sink keeps a pointer to this object, so the object must stay where it is for as long as
    // the sink is set.
    RecordLines() {
        RecordLog::setSink([this](const std::string& l) { lines.push_back(l); });
    }
    // The sink is taken away before the vector it writes to is destroyed; otherwise a later log
    // line would write through a dangling pointer.
    ~RecordLines() { RecordLog::setSink(nullptr); }
    // A part of a line is enough, so a test can name the record and field without fixing the whole
    // wording.
    bool any(const std::string& part) const {
        for (const auto& l : lines)
            if (l.find(part) != std::string::npos) return true;
        return false;
    }
    std::vector<std::string> lines;
};

// The members go in as sealed ones in the given order and with the given types, with no record
// class involved. That lets a test build objects that no record would write, such as a number
// where a text belongs.
std::shared_ptr<platform::AmfObject> typedObject(const std::string& a, platform::AmfMembers members) {
    auto o = platform::makeAmfObject(a);
    o->sealed = std::move(members);
    return o;
}

}  // namespace

TEST(RegServerClass, FortyRegistrationsInOrderThirtyNineDistinct) {
    ClassAliasRegistry reg;
    RegServerClass r(reg);
    // OpenAppParamsVo stands here twice in a row on purpose: the list has 40 entries but 39
    // different names. Order counts, as the loop below compares by position.
    const std::vector<std::string> expected = {"CommVo",
                                               "UserinfoVo",
                                               "BallSimpleDataVo",
                                               "BallsVo",
                                               "StartGameVo",
                                               "HittingBallVo",
                                               "NextRoundVo",
                                               "As3PointVo",
                                               "BallMoveFinishVo",
                                               "GameOverVo",
                                               "DailyAward",
                                               "InviteAwardVo",
                                               "EnterExistGameVo",
                                               "EnterGameVo",
                                               "TaskObjVo",
                                               "IapVo",
                                               "BuyAtShopVo",
                                               "ShopItemVo",
                                               "UserAimToolsVo",
                                               "ReceiptVo",
                                               "LoginVo",
                                               "GameRecordVo",
                                               "SyncDatasVo",
                                               "FeedVo",
                                               "OpenAppParamsVo",
                                               "OpenAppParamsVo",
                                               "TrickServerDetailVo",
                                               "TrickServerInfoVo",
                                               "ReturnSyncDataVo",
                                               "TrickRoomInfoVo",
                                               "AwardVo",
                                               "UserDetailVo",
                                               "CueShopItemVo",
                                               "ShopWithCuesVo",
                                               "AddInfoVo",
                                               "TrickPlayVo",
                                               "GameReviewDetailVo",
                                               "GameReviewMyRecordVo",
                                               "GameReviewMySharedVo",
                                               "GameReviewAddVo"};
    // This has to be a fatal check, because the loop below indexes registered() by position and
    // would run past the end of a shorter list.
    ASSERT_EQ(r.registered().size(), RegServerClass::REGISTRATIONS);
    for (size_t i = 0; i < expected.size(); ++i)
        EXPECT_EQ(r.registered()[i], alias(expected[i])) << "no. " << i + 1;
    // The set folds the repeated OpenAppParamsVo into one, so 40 registrations give 39 names. The
    // registry has the same size, so registering an alias again adds no second entry.
    EXPECT_EQ(std::set<std::string>(r.registered().begin(), r.registered().end()).size(), 39u);
    EXPECT_EQ(reg.size(), 39u);
    EXPECT_EQ(RegServerClass::records().size(), 39u);

    // Both groups go into one registry, and the sum holds only if they share no alias: 15 + 39 =
    // 54. The three short aliases below are not in the list above, so they come from RpcClass and
    // must survive the second registration.
    ClassAliasRegistry both;
    RpcClass rpc(both);
    EXPECT_EQ(rpc.registered().size(), RpcClass::REGISTRATIONS);
    RegServerClass after(both);
    EXPECT_EQ(both.size(), 15u + 39u);
    for (const char* small : {"DSK", "DSA", "DSC"}) EXPECT_TRUE(both.hasAlias(small)) << small;
}

// Each alias names its record, and the record travels with the field names the server knows,
// in this order. Fields the client fills in itself stay off the wire.
TEST(RegServerClass, AliasRecordAndFieldNames) {
    // The field names come from the shared table that RegServerClass::records() hands out, not
    // from a registry built for this test.
    const ClassAliasRegistry& reg = RegServerClass::records();
    struct Row {
        const char* alias;
        std::vector<std::string> fields;
    };
    // Both trick records start with these ten fields and then add their own, so a change here
    // changes the expected order of both.
    const std::vector<std::string> trickBase = {"id",        "trickType",  "trickTitle", "trickShotTitle",
                                                "shotLimit", "reviewType", "options",    "state",
                                                "hitVos",    "hash"};
    // The first list is taken by value, so appending to it leaves the shared base lists unchanged
    // for the next row.
    auto with = [](std::vector<std::string> a, const std::vector<std::string>& b) {
        a.insert(a.end(), b.begin(), b.end());
        return a;
    };
    // Used twice: as the whole of ShopItemVo and as the first seven fields of CueShopItemVo.
    const std::vector<std::string> shopItem = {"type",   "productId", "value", "price",
                                               "priceD", "priceG",    "priceS"};
    // GameReviewMyRecordVo has just these fields; GameReviewMySharedVo has the same ones first and
    // four more after them.
    const std::vector<std::string> myRecord = {"id",        "oppoId", "oppoUsername", "oppoImgUrl",
                                               "specDatas", "status", "createdAt"};
    // The order inside each row is part of the check, since the vectors are compared item by item.
    // SyncDatasVo shows what stays local: its row has no ownerUserId, although the record has that
    // member.
    const Row rows[] = {
        {"CommVo", {"command", "message"}},
        {"UserinfoVo", {"userId",       "username",      "userSource",        "coin",          "diamond",
                        "aimTools",     "cueDatas",      "normalTaskId",      "normalTaskVal", "dailyTaskId",
                        "dailyTaskVal", "dailyTaskDate", "dailyTaskLastTime", "dest",          "messageEp",
                        "fullname",     "imgUrl",        "collectDailyAt",    "cueId",         "chatVer",
                        "exp",          "heart",         "recoverHeartAt"}},
        {"BallSimpleDataVo", {"number", "state", "renderType", "positionX", "positionY"}},
        {"BallsVo", {"gameType", "ballCount", "setSpace", "radiusSqrt3", "balls", "guideBall"}},
        {"StartGameVo",
         {"users", "fullname", "robotLevel", "entryCode", "vfRequestId", "ballsSide", "nextRoundVo", "balls",
          "sourceHash255", "targetHash255", "sourceHash254", "targetHash254"}},
        {"HittingBallVo",
         {"userId", "ballHittingCount", "guideBallPointX", "guideBallPointY", "guideBallPositionX",
          "guideBallPositionY", "velocityX", "velocityY", "power", "useAimTool", "sourceHash", "targetHash"}},
        {"NextRoundVo",
         {"nextRoundUserId", "hittingBallCount", "countDown", "fouls", "nextRoundIsFreeBall", "multiples",
          "needResetGame", "isFromData", "lastRoundIsTimeout", "foulDatas", "receiveTime", "sourceHash",
          "targetHash"}},
        {"As3PointVo", {"x", "y"}},
        {"BallMoveFinishVo",
         {"userId", "currHittingCount", "faultCode", "gameOverType", "comboBall", "ballCounts",
          "ballPositions", "inPocketBalls", "ballSide", "operDatas"}},
        {"GameOverVo",
         {"isLocal", "gameOverType", "foulsDatas", "winPlayerId", "winCoin", "winExp", "lostExp", "multiple",
          "userId", "coin", "diamonds", "aimTools", "tasksInfo", "hitBallCount"}},
        {"DailyAward", {"userId", "awardCoin", "newCoin", "betweenTime"}},
        {"InviteAwardVo", {"awardCount", "awardDiamonds", "newDiamonds"}},
        {"EnterExistGameVo",
         {"userId", "roomState", "hittingBallVo", "ballMoveFinishVo", "startGameVo", "nextRoundVo", "users",
          "faultDatas"}},
        {"EnterGameVo",
         {"userId", "endPoint", "roomDest", "entryCode", "vfRequestId", "serverAddr", "serverPort", "token",
          "enterExistRoom"}},
        {"TaskObjVo", {"goldenCoin", "silverCoin"}},
        {"IapVo", {"type", "status", "productId", "val", "payVal", "isConsumable", "enable"}},
        {"BuyAtShopVo",
         {"status", "productId", "moneyType", "diamonds", "goldenCoin", "silverCoin", "aimTools",
          "usedAimTools", "receiptId", "userinfoVo", "moneyVal", "buyCount"}},
        {"ShopItemVo", shopItem},
        {"UserAimToolsVo", {"userId", "type"}},
        {"ReceiptVo", {"operType", "receiptId", "value"}},
        {"LoginVo",
         {"userinfoVo", "enterGameVo", "syncDatas", "trickRoomInfoVo", "supportOnlineRooms", "useHttpsAll",
          "loginAwardBetween", "serverNow", "domain", "weiboUid", "weiboAccessToken", "roomConfigs",
          "otherConfigs"}},
        {"GameRecordVo",
         {"roomName", "gameTime", "gameOver", "goldenAims", "silverAims", "bronzeAims", "comboInPockets",
          "ctrHits", "ringHits", "operDatas", "hash", "score", "multiple", "otherDatas", "playTime",
          "silverCoins", "normalTaskId", "dailyTaskId", "dailyTaskDateStr"}},
        {"SyncDatasVo", {"dataType", "datas", "hash", "isWin", "roomType", "getCoins"}},
        {"FeedVo", {"id", "postId", "postDate"}},
        {"OpenAppParamsVo",
         {"url", "actionId", "reason", "requestType", "requestIds", "trickId", "reviewId"}},
        {"TrickServerDetailVo", with(trickBase, {"ballsStr", "shotsStr", "rate"})},
        {"TrickServerInfoVo", with(trickBase, {"challenge", "finish", "username", "userId", "rate",
                                               "rateCount", "updatedAt", "ballStr", "shotsStr"})},
        {"ReturnSyncDataVo", {"userinfoVo", "syncDatas"}},
        {"TrickRoomInfoVo",
         {"roomTypeCount", "myPlayDatas", "myTrickDatas", "reviewPriceConfig", "finishAwardConfig",
          "prePublishConfig", "finishLimit", "supportTrickVer"}},
        {"AwardVo", {"dailyAwardVo", "inviteAwardVo", "trickAwardStr", "userinfoVo"}},
        {"UserDetailVo",
         {"userId", "coin", "exp", "winCoins", "weekWinCoins", "monthWinCoins", "lostCoins", "weekLostCoins",
          "monthLostCoins", "winCount", "weekWinCount", "monthWinCount", "lostCount", "weekLostCount",
          "monthLostCount"}},
        {"CueShopItemVo",
         with(shopItem, {"glen", "tlen", "canFix", "fixType", "fixVal", "aim", "spin", "power", "charge"})},
        {"ShopWithCuesVo",
         {"goldenCoins", "silverCoins", "aimTools", "cues", "heart", "diamondsCount", "userinfoVo",
          "syncDatas"}},
        {"AddInfoVo", {"userinfoVo", "addInfo"}},
        {"TrickPlayVo", {"heart", "recoverHeartAt", "datas"}},
        {"GameReviewDetailVo",
         {"id", "userId", "username", "imgUrl", "oppoId", "oppoUsername", "oppoImgUrl", "reviewType",
          "status", "sourceId", "socialWatchCount", "guestWatchCount", "watchCount", "createdAt", "specDatas",
          "gameDatas", "hash"}},
        {"GameReviewMyRecordVo", myRecord},
        {"GameReviewMySharedVo",
         with(myRecord, {"sourceId", "socialWatchCount", "guestWatchCount", "watchCount"})},
        {"GameReviewAddVo", {"oppoId", "oppoUsername", "oppoImgUrl", "gameDatas", "specDatas"}},
    };
    // The loop below cannot notice a row that was taken out, so the number of rows is checked on
    // its own. It is 39 and not 40 because the repeated registration needs only one row.
    ASSERT_EQ(std::size(rows), 39u);
    for (const Row& row : rows) EXPECT_EQ(reg.fieldNames(alias(row.alias)), row.fields) << row.alias;

    // the record each alias names
    EXPECT_EQ(reg.aliasOf<UserInfoVo>(), alias("UserinfoVo"));
    // Class name and alias may differ: ServerEnterGameVo travels as EnterGameVo, DailyAwardVo as
    // DailyAward. Renaming a class must therefore leave its alias alone.
    EXPECT_EQ(reg.aliasOf<ServerEnterGameVo>(), alias("EnterGameVo"));
    EXPECT_EQ(reg.aliasOf<DailyAwardVo>(), alias("DailyAward"));
    EXPECT_EQ(reg.aliasOf<BallSimpleDataVo>(), alias("BallSimpleDataVo"));
    EXPECT_EQ(reg.aliasOf<CommVo>(), alias("CommVo"));
}

TEST(RegServerClass, OnlyTheLowerCaseUserAliasTypesAUser) {
    ClassAliasRegistry reg;
    RegServerClass r(reg);
    // The two objects differ only in one letter of the alias, an i against an I, and hold the same
    // members. Any difference in the result must come from the alias.
    auto lower = typedObject(alias("UserinfoVo"), {{"userId", std::string("2001")}, {"coin", int32_t(50)}});
    auto upper = typedObject(alias("UserInfoVo"), {{"userId", std::string("2001")}, {"coin", int32_t(50)}});
    std::any typed = reg.toAny(AmfValue(lower));
    // Given a pointer, any_cast answers a wrong type with null and does not throw, so the test can
    // ask which type came out.
    auto* u = std::any_cast<std::shared_ptr<UserInfoVo>>(&typed);
    ASSERT_TRUE(u && *u);
    EXPECT_EQ((*u)->coin, 50);
    // An alias the registry does not know is no error here: the value comes back as a plain
    // AmfValue, and code that expects a record has to allow for that.
    std::any untyped = reg.toAny(AmfValue(upper));
    EXPECT_EQ(std::any_cast<std::shared_ptr<UserInfoVo>>(&untyped), nullptr);
    EXPECT_NE(std::any_cast<AmfValue>(&untyped), nullptr);
    EXPECT_EQ(UserInfoVo::fromAmf(AmfValue(upper)), nullptr);
    EXPECT_TRUE(UserInfoVo::fromAmf(AmfValue(lower)));
}

TEST(RegServerClass, TheServersEnterGameRecordIsTheServerRoomAnswer) {
    auto o = typedObject(alias("EnterGameVo"), {{"serverAddr", std::string("127.0.0.1")},
                                                {"serverPort", int32_t(9500)},
                                                {"token", std::string("tok")},
                                                {"entryCode", std::string("123456")}});
    // The any must hold the server's own record type, since the cast below matches the exact type
    // only.
    std::any a = RegServerClass::records().toAny(AmfValue(o));
    auto* e = std::any_cast<std::shared_ptr<ServerEnterGameVo>>(&a);
    ASSERT_TRUE(e && *e);
    EXPECT_EQ((*e)->serverAddr, "127.0.0.1");
    EXPECT_EQ((*e)->serverPort, 9500);
    EXPECT_EQ((*e)->token, "tok");
    // a copy keeps the eight fields and not the re-entry flag
    (*e)->enterExistRoom = true;
    // The flag is set on the source first, as otherwise a clone that copied it would look the same
    // as one that did not.
    auto c = (*e)->clone();
    EXPECT_EQ(c->entryCode, "123456");
    EXPECT_EQ(c->token, "tok");
    EXPECT_FALSE(c->enterExistRoom);
    EXPECT_EQ((*e)->toString().find("tok "), std::string::npos);  // the token stays out of log lines
}

TEST(RegServerClass, AUserWithoutCueIdReportsCueZero) {
    auto o = typedObject(alias("UserinfoVo"), {{"userId", std::string("2001")}});
    auto u = UserInfoVo::fromAmf(AmfValue(o));
    ASSERT_TRUE(u);
    // The wire object has no cueId, so the default appears at the first cueId() call, which also
    // stores it. Hence the raw value is cue0 one line later.
    EXPECT_EQ(u->cueId(), "cue0");
    EXPECT_EQ(u->rawCueId(), "cue0");  // and keeps it
    // The field is added to the same object, but u was read before that. A new fromAmf is needed
    // to see cue7, and a value that is present wins over the default.
    o->sealed.emplace_back("cueId", std::string("cue7"));
    EXPECT_EQ(UserInfoVo::fromAmf(AmfValue(o))->cueId(), "cue7");
}

TEST(DailyAwardVo, LastTimeCountsWholeSecondsSinceArrival) {
    struct Case {
        int32_t betweenTime;
        double arrivedMs;  // 0: never noted
        double nowMs;
        int32_t lastTime;
    };
    // The result is betweenTime less the whole seconds gone by, and never below zero. With 30 s,
    // 10999 ms count as 10 s and leave 20, while 45 s would give -15 and are held at 0. A negative
    // betweenTime also ends at 0.
    const Case cases[] = {
        {30, 1000.0, 1000.0 + 45000, 0},   // 30 s, arrived 45 s ago
        {30, 1000.0, 1000.0 + 10999, 20},  // whole seconds only
        {30, 0, 999999.0, 30},             // never noted: just arrived
        {0, 1000.0, 1000.0, 0},
        {-5, 1000.0, 2000.0, 0},
        {3600, 5000.0, 1000.0, 3600},  // a clock that went back deducts nothing
    };
    for (const Case& c : cases) {
        DailyAwardVo d;
        d.betweenTime = c.betweenTime;
        d.getThisTime = c.arrivedMs;
        // setLastTime works from betweenTime and getThisTime, so both have to be set before it is
        // called.
        d.setLastTime(c.nowMs);
        EXPECT_EQ(d.lastTime, c.lastTime) << c.betweenTime << " " << c.nowMs;
    }
}

// A nested record tree goes through the AMF3 bytes and comes back equal, lists as the
// framework's collections.
TEST(RegServerClass, ANestedAnswerRoundTripsThroughTheCodec) {
    LoginVo login;
    // Nested records are held by shared pointers. Those not set here, such as trickRoomInfoVo,
    // stay out of the checks below, apart from the last one, which compares the whole answer.
    login.userinfoVo = std::make_shared<UserInfoVo>();
    login.userinfoVo->userId = "2001";
    login.userinfoVo->aimTools = {1, 2, 3};
    login.userinfoVo->recoverHeartAt = 1.7e12;
    login.enterGameVo = std::make_shared<ServerEnterGameVo>();
    login.enterGameVo->entryCode = "654321";
    auto s = std::make_shared<SyncDatasVo>();
    s->dataType = 141;
    s->datas = AmfValue(std::string("3,24"));
    s->setHash("h141");
    login.syncDatas = {s};
    login.useHttpsAll = true;
    login.serverNow = 1.7e12;
    login.roomConfigs = "a#b#c#d";
    AmfValue wire = RegServerClass::write(login);
    // The list must be a collection object already before encoding, not a bare array, so this
    // looks at the wire value and not at the bytes.
    const AmfValue* list = wire.asObject()->get("syncDatas");
    ASSERT_TRUE(list);
    EXPECT_EQ(list->asObject()->className, platform::kAmfArrayCollection);

    // Going through real bytes also tests the codec; reading the wire value directly would skip
    // it.
    auto back = platform::decodeAmf3(platform::encodeAmf3(wire));
    ASSERT_TRUE(back);
    auto l = LoginVo::fromAmf(*back);
    // All three pointers are checked in one fatal step, because the lines below follow them
    // without asking again.
    ASSERT_TRUE(l && l->userinfoVo && l->enterGameVo);
    EXPECT_EQ(l->userinfoVo->aimTools, (std::vector<int32_t>{1, 2, 3}));
    EXPECT_EQ(l->userinfoVo->recoverHeartAt, std::optional<double>(1.7e12));
    EXPECT_EQ(l->enterGameVo->entryCode, "654321");
    ASSERT_EQ(l->syncDatas.size(), 1u);
    EXPECT_EQ(l->syncDatas[0]->hash(), "h141");
    EXPECT_TRUE(l->useHttpsAll);
    EXPECT_EQ(l->roomConfigs, "a#b#c#d");
    // Writing the record that was read must give the first wire value again. This also covers
    // fields that have no check of their own above.
    EXPECT_EQ(RegServerClass::write(*l), wire);
}

// Bad values from outside: each field keeps its default, fixed lists end with their length, and
// every fix leaves one line naming the record and the field, never the value.
TEST(RegServerClass, BadFieldsKeepDefaultsAndAreReported) {
    RecordLines log;
    auto badList = platform::makeAmfArray({AmfValue(int32_t(4)), AmfValue(std::string("x"))});
    // Each member breaks its field in another way: a number for a text, a text for a number or a
    // date, a value out of range, a boolean for a number. Only heart is usable, as 7.9 is a number
    // whose whole part fits.
    auto user = typedObject(alias("UserinfoVo"), {{"userId", int32_t(12)},
                                                  {"coin", std::string("secret-coin-text")},
                                                  {"diamond", 1e12},
                                                  {"heart", double(7.9)},
                                                  {"aimTools", AmfValue(badList)},
                                                  {"recoverHeartAt", platform::AmfDate{1e300}},
                                                  {"collectDailyAt", std::string("yesterday")},
                                                  {"exp", true}});
    auto u = UserInfoVo::fromAmf(AmfValue(user));
    // Bad fields do not cost the whole record: with the right alias a user still comes back.
    ASSERT_TRUE(u);
    EXPECT_EQ(u->userId, "");
    EXPECT_EQ(u->coin, 0);
    // 1e12 does not fit into 32 bits, and the field falls back to 0. It is not wrapped as
    // AmfFields::toInt32 would do, which would give -727379968 here.
    EXPECT_EQ(u->diamond, 0);
    EXPECT_EQ(u->heart, 7);
    // The 4 is kept, the text in second place becomes 0, and the missing third place is filled
    // with 0, so later values never move up.
    EXPECT_EQ(u->aimTools, (std::vector<int32_t>{4, 0, 0}));
    EXPECT_FALSE(u->recoverHeartAt);
    EXPECT_FALSE(u->collectDailyAt);
    EXPECT_EQ(u->exp, 0);
    // heart is not in this list: cutting 7.9 to 7 is not asserted to leave a line.
    for (const char* f : {"userId", "coin", "diamond", "aimTools", "recoverHeartAt", "collectDailyAt", "exp"})
        EXPECT_TRUE(log.any(std::string("UserinfoVo field ") + f)) << f;
    // The coin text was chosen so that it can be searched for; a line may name the field but must
    // not quote what was in it.
    for (const auto& l : log.lines) EXPECT_EQ(l.find("secret-coin-text"), std::string::npos) << l;

    struct ListCase {
        AmfValue aimTools;
        std::vector<int32_t> expect;
        bool logged;
    };
    auto four = platform::makeAmfArray(
        {AmfValue(int32_t(1)), AmfValue(int32_t(2)), AmfValue(int32_t(3)), AmfValue(int32_t(4))});
    auto two = platform::makeAmfArray({AmfValue(int32_t(5)), AmfValue(int32_t(6))});
    auto three = platform::makeAmfArray({AmfValue(int32_t(7)), AmfValue(int32_t(8)), AmfValue(int32_t(9))});
    // The list always ends with three items. Four are cut to 1, 2, 3 and two are filled up to 5,
    // 6, 0, both with a line; exactly three pass silently. An unset value gives three zeros
    // without a line, since an absent field is normal, while a text gives the same zeros with one.
    const ListCase lists[] = {{AmfValue(four), {1, 2, 3}, true},
                              {AmfValue(two), {5, 6, 0}, true},
                              {AmfValue(three), {7, 8, 9}, false},
                              {AmfValue(), {0, 0, 0}, false},
                              {AmfValue(std::string("1,2,3")), {0, 0, 0}, true}};
    for (const ListCase& c : lists) {
        // Lines from the case before would make the check for a silent read fail, so each case
        // starts with none.
        log.lines.clear();
        auto o = typedObject(alias("UserinfoVo"), {{"aimTools", c.aimTools}});
        EXPECT_EQ(UserInfoVo::fromAmf(AmfValue(o))->aimTools, c.expect);
        EXPECT_EQ(!log.lines.empty(), c.logged) << c.aimTools.debugText();
    }

    // a record of another alias inside an answer: left empty and reported; a list keeps only its
    // records
    log.lines.clear();
    auto award =
        typedObject(alias("AwardVo"),
                    {{"userinfoVo", AmfValue(typedObject(alias("UserInfoVo"), {}))},
                     {"dailyAwardVo", AmfValue(typedObject(alias("DailyAward"), {{"betweenTime", 5}}))}});
    auto a = RegServerClass::read<AwardVo>(AmfValue(award));
    ASSERT_TRUE(a);
    // Only the child with the wrong alias is lost. Its neighbour dailyAwardVo is still read, so
    // one bad part does not empty the answer.
    EXPECT_EQ(a->userinfoVo, nullptr);
    ASSERT_TRUE(a->dailyAwardVo);
    EXPECT_EQ(a->dailyAwardVo->betweenTime, 5);
    EXPECT_TRUE(
        log.any("AwardVo field userinfoVo: a zdv.billards.vo.UserInfoVo where a zdv.billards.vo.UserinfoVo"));

    // Of the three items only the first is a CueShopItemVo. The ShopItemVo is dropped too,
    // although its fields are the first seven of a cue item: the alias decides, not the shape.
    auto shop =
        typedObject(alias("ShopWithCuesVo"),
                    {{"cues", AmfValue(platform::makeAmfArray(
                                  {AmfValue(typedObject(alias("CueShopItemVo"), {{"glen", 4}})),
                                   AmfValue(int32_t(3)), AmfValue(typedObject(alias("ShopItemVo"), {}))}))},
                     {"diamondsCount", std::string("many")}});
    auto sw = RegServerClass::read<ShopWithCuesVo>(AmfValue(shop));
    ASSERT_TRUE(sw);
    ASSERT_EQ(sw->cues.size(), 1u);
    EXPECT_EQ(sw->cues[0]->glen, 4);
    // The default is -1 and not 0, so a count that could not be read stays different from a count
    // of zero.
    EXPECT_EQ(sw->diamondsCount, -1);
    EXPECT_TRUE(log.any("ShopWithCuesVo field cues"));
    EXPECT_TRUE(log.any("ShopWithCuesVo field diamondsCount"));

    // the byte array of a trick play, and a text where it belongs
    auto bytes = std::make_shared<platform::AmfByteArray>();
    bytes->bytes = {1, 2, 3};
    auto play = RegServerClass::read<TrickPlayVo>(
        AmfValue(typedObject(alias("TrickPlayVo"), {{"datas", AmfValue(bytes)}})));
    ASSERT_TRUE(play && play->datas);
    EXPECT_EQ(*play->datas, (std::vector<uint8_t>{1, 2, 3}));
    // A text is not turned into bytes. The field stays unset while the record itself is still
    // returned, so callers have to test datas before using it.
    play = RegServerClass::read<TrickPlayVo>(
        AmfValue(typedObject(alias("TrickPlayVo"), {{"datas", std::string("AQID")}})));
    ASSERT_TRUE(play);
    EXPECT_FALSE(play->datas);

    // a mistyped envelope command reads as a failure, never as success
    auto comm = CommVo::fromAmf(AmfValue(typedObject(alias("CommVo"), {{"command", std::string("0")}})));
    ASSERT_TRUE(comm);
    EXPECT_EQ(comm->command, CommVo::COMM_VO_FAULT);
    // With a wrong alias there is no record at all, unlike the mistyped field above, which only
    // falls back.
    EXPECT_FALSE(CommVo::fromAmf(AmfValue(typedObject(alias("commVo"), {}))));
}

// The sync queue is stored as a list of typed records; read back through the same aliases it
// still holds sync records with their hashes, and foreign items are dropped.
TEST(RegServerClass, StoredSyncRecordsComeBackTyped) {
    // Both groups share one registry here, so the stored list is read with the RPC aliases present
    // as well.
    ClassAliasRegistry shared;
    RpcClass rpc(shared);
    RegServerClass reg(shared);
    SyncDatasVo a;
    a.dataType = 221;
    a.setHash("aaa");
    // Only a gets an owner, and toAmf(true) below has to carry it into the stored form.
    a.ownerUserId = "2001";
    SyncDatasVo b;
    b.dataType = 602;
    b.datas = AmfValue(std::string("cue1,3"));
    b.setHash("bbb");
    // The foreign items are an alias that lacks one letter, SyncDataVo, and a plain number. They
    // stand between and after the real records, so the loop must go on past them.
    auto stored = platform::makeAmfArray(
        {a.toAmf(true), AmfValue(typedObject(alias("SyncDataVo"), {})), b.toAmf(true), AmfValue(int32_t(5))});
    auto bytes = platform::encodeAmf3(AmfValue(stored));
    auto back = platform::decodeAmf3(bytes);
    ASSERT_TRUE(back);
    // The array becomes a vector of any, with each item converted by itself. Items without a known
    // alias stay in the vector as other types, and it is the cast in the loop below that passes
    // over them.
    std::any list = shared.toAny(*back);
    auto* items = std::any_cast<std::vector<std::any>>(&list);
    ASSERT_TRUE(items);
    std::vector<std::string> hashes;
    for (const auto& item : *items)
        if (auto* s = std::any_cast<std::shared_ptr<SyncDatasVo>>(&item)) hashes.push_back((*s)->hash());
    // The order is checked along with the content: the records must come back in the order in
    // which they were stored.
    EXPECT_EQ(hashes, (std::vector<std::string>{"aaa", "bbb"}));
    // the queue's own reader keeps the local owner
    EXPECT_EQ(SyncDatasVo::fromAmf(back->asArray()->dense[0])->ownerUserId, "2001");
}

TEST(RegServerClass, APurchaseKeepsItsThreeUsedAimTools) {
    BuyAtShopVo buy;
    buy.productId = "g1";
    buy.moneyType = 2;
    // The position tells which tool was used, so the zeros on both sides of the 1 must survive.
    buy.usedAimTools = {0, 1, 0};
    AmfValue wire = RegServerClass::write(buy);
    auto back = RegServerClass::read<BuyAtShopVo>(wire);
    // Fatal, because the checks below follow the pointer.
    ASSERT_TRUE(back);
    EXPECT_EQ(back->usedAimTools, (std::vector<int32_t>{0, 1, 0}));
    EXPECT_EQ(back->productId, "g1");
    EXPECT_EQ(back->moneyType, 2);
    // A nested record that was never set comes back as null, not as an empty user, so callers can
    // tell that none was sent.
    EXPECT_EQ(back->userinfoVo, nullptr);
}
