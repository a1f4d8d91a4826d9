/*
 * Fills a class alias registry with the field tables of the server records, so that they can be
 * written to and read from AMF3 by alias. The constructor builds the tables block by block and
 * passes them through one local helper, which registers the class and notes its alias. Fields
 * shared by a base and its extensions come from small templates, and two records with values
 * behind accessors have functions of their own. The order of the add calls is the order on the
 * wire. records() keeps one filled registry for the whole process.
 */
#include "billiard/model/data/server/RegServerClass.h"

#include "billiard/amf/CommVo.h"
#include "billiard/model/data/server/AddInfoVo.h"
#include "billiard/model/data/server/As3PointVo.h"
#include "billiard/model/data/server/AwardVo.h"
#include "billiard/model/data/server/BallMoveFinishVo.h"
#include "billiard/model/data/server/BuyAtShopVo.h"
#include "billiard/model/data/server/CueShopItemVo.h"
#include "billiard/model/data/server/DailyAwardVo.h"
#include "billiard/model/data/server/EnterExistGameVo.h"
#include "billiard/model/data/server/GameOverVo.h"
#include "billiard/model/data/server/GameRecordVo.h"
#include "billiard/model/data/server/GameReviewAddVo.h"
#include "billiard/model/data/server/GameReviewFullVo.h"
#include "billiard/model/data/server/GameReviewMyRecordVo.h"
#include "billiard/model/data/server/GameReviewMySharedVo.h"
#include "billiard/model/data/server/IapVo.h"
#include "billiard/model/data/server/InviteAwardVo.h"
#include "billiard/model/data/server/LoginVo.h"
#include "billiard/model/data/server/NextRoundVo.h"
#include "billiard/model/data/server/OpenAppParamsVo.h"
#include "billiard/model/data/server/ReceiptVo.h"
#include "billiard/model/data/server/RecordFields.h"
#include "billiard/model/data/server/ServerBallsVo.h"
#include "billiard/model/data/server/ServerEnterGameVo.h"
#include "billiard/model/data/server/ServerFeedVo.h"
#include "billiard/model/data/server/ServerHittingBallVo.h"
#include "billiard/model/data/server/ShopItemVo.h"
#include "billiard/model/data/server/ShopWithCuesVo.h"
#include "billiard/model/data/server/StartGameVo.h"
#include "billiard/model/data/server/SyncDatasVo.h"
#include "billiard/model/data/server/TaskObjVo.h"
#include "billiard/model/data/server/TrickPlayVo.h"
#include "billiard/model/data/server/TrickRoomInfoVo.h"
#include "billiard/model/data/server/TrickServerDetailVo.h"
#include "billiard/model/data/server/TrickServerInfoVo.h"
#include "billiard/model/data/server/UserAimToolsVo.h"
#include "billiard/model/data/server/UserDetailVo.h"
#include "billiard/model/data/server/UserInfoVo.h"
#include "billiard/vo/BallSimpleDataVo.h"

namespace billiard {

using platform::AmfField;
using platform::AmfValue;
using platform::ClassAliasRegistry;

namespace {

// The fields every trick record shares, for a record that extends it.
template <class T>
void trickBase(RecordFields<T>& f) {
    using B = TrickInfoBaseVo;
    // These ten fields land in the extending record's own table at the point of the call. The
    // pointers name the base, which add accepts for a record derived from it. hitVos only holds
    // its place between state and hash: it is written as null, and whatever arrives for it is
    // dropped.
    f.add("id", &B::id)
        .add("trickType", &B::trickType)
        .add("trickTitle", &B::trickTitle)
        .add("trickShotTitle", &B::trickShotTitle)
        .add("shotLimit", &B::shotLimit)
        .add("reviewType", &B::reviewType)
        .add("options", &B::options)
        .add("state", &B::state)
        .nullField("hitVos")
        .add("hash", &B::hash);
}

// ShopItemVo itself goes through here as well, since a class counts as its own base in the check
// that add makes. A change to this list therefore reaches both the plain shop item and the cue
// item.
template <class T>
void shopItemBase(RecordFields<T>& f) {
    using B = ShopItemVo;
    f.add("type", &B::type)
        .add("productId", &B::productId)
        .add("value", &B::value)
        .add("price", &B::price)
        .add("priceD", &B::priceD)
        .add("priceG", &B::priceG)
        .add("priceS", &B::priceS);
}

// Serves GameReviewMyRecordVo and GameReviewMySharedVo. The requires clause of add refuses, at
// compile time, a record that does not derive from the former.
template <class T>
void reviewRecordBase(RecordFields<T>& f) {
    using B = GameReviewMyRecordVo;
    f.add("id", &B::id)
        .add("oppoId", &B::oppoId)
        .add("oppoUsername", &B::oppoUsername)
        .add("oppoImgUrl", &B::oppoImgUrl)
        .add("specDatas", &B::specDatas)
        .add("status", &B::status)
        .add("createdAt", &B::createdAt);
}

// Builds the user table in three steps: the fields before cueId, cueId with its own reader and
// writer, and the fields after it. The steps keep the wire order, so a field moved from one to
// another also changes its place there.
RecordFields<UserInfoVo> userInfoFields() {
    using U = UserInfoVo;
    RecordFields<U> f(U::ALIAS);
    // aimTools is the one field here with a set length. An incoming [4, 2] is logged and becomes
    // [4, 2, 0], five counts are cut to three, and null gives [0, 0, 0] without a log line. A
    // value that is no list is logged and the old counts stay, still brought to three.
    f.add("userId", &U::userId)
        .add("username", &U::username)
        .add("userSource", &U::userSource)
        .add("coin", &U::coin)
        .add("diamond", &U::diamond)
        .fixed("aimTools", &U::aimTools, 3)
        .add("cueDatas", &U::cueDatas)
        .add("normalTaskId", &U::normalTaskId)
        .add("normalTaskVal", &U::normalTaskVal)
        .add("dailyTaskId", &U::dailyTaskId)
        .add("dailyTaskVal", &U::dailyTaskVal)
        .add("dailyTaskDate", &U::dailyTaskDate)
        .add("dailyTaskLastTime", &U::dailyTaskLastTime)
        .add("dest", &U::dest)
        .add("messageEp", &U::messageEp)
        .add("fullname", &U::fullname)
        .add("imgUrl", &U::imgUrl)
        .add("collectDailyAt", &U::collectDailyAt);
    // unset travels as null; the reader's "cue0" is the record's own default
    f.custom(AmfField<U>{"cueId",
                         [](const U& u, const ClassAliasRegistry&) {
                             // Empty has to be turned into null by hand, because this writer
                             // bypasses RecordValue<std::string>::to, which does it for ordinary
                             // text fields.
                             return u.rawCueId().empty() ? AmfValue() : AmfValue(u.rawCueId());
                         },
                         [](U& u, const AmfValue& v, const ClassAliasRegistry& r) {
                             // Read into a local first, so a value of the wrong type never reaches
                             // the setter. Null is no error: it arrives as an empty text and is
                             // still handed to setCueId.
                             std::string id;
                             std::string p = RecordValue<std::string>::from(v, id, r);
                             if (!p.empty()) {
                                 // A custom field gets no logging from add, so the line is put
                                 // together here in the same form: record, field, then the
                                 // problem, such as "a date where a text belongs; left as it was".
                                 RecordLog::write(std::string("record ") + U::ALIAS + " field cueId: " + p);
                                 return;
                             }
                             u.setCueId(id);
                         }});
    f.add("chatVer", &U::chatVer)
        .add("exp", &U::exp)
        .add("heart", &U::heart)
        .add("recoverHeartAt", &U::recoverHeartAt);
    return f;
}

// Splits the table as the user record does: hash is reached through hash() and setHash(), not
// through a member pointer, so it needs its own reader and writer between datas and isWin.
RecordFields<SyncDatasVo> syncFields() {
    using S = SyncDatasVo;
    RecordFields<S> f(S::ALIAS);
    f.add("dataType", &S::dataType).add("datas", &S::datas);
    f.custom(AmfField<S>{"hash",
                         [](const S& s, const ClassAliasRegistry&) {
                             // As with cueId, an empty hash is made null here because the ordinary
                             // text writer is not involved.
                             return s.hash().empty() ? AmfValue() : AmfValue(s.hash());
                         },
                         [](S& s, const AmfValue& v, const ClassAliasRegistry& r) {
                             // The local text keeps a failed read away from setHash, so the
                             // record's hash survives a value of the wrong type.
                             std::string h;
                             std::string p = RecordValue<std::string>::from(v, h, r);
                             if (!p.empty()) {
                                 RecordLog::write(std::string("record ") + S::ALIAS + " field hash: " + p);
                                 return;
                             }
                             s.setHash(h);
                         }});
    f.add("isWin", &S::isWin).add("roomType", &S::roomType).add("getCoins", &S::getCoins);
    return f;
}

}  // namespace

// Registering is the constructor's whole work. The tables end up in the registry passed in, so a
// caller may drop this object at once, as records() and PlayerRecordAliases do.
RegServerClass::RegServerClass(ClassAliasRegistry& r) {
    // Generic because each table has a type of its own, RecordFields<T>. The record class is taken
    // back from that type, so a call cannot pair a table with the wrong class.
    auto reg = [&](auto fields) {
        using T = typename decltype(fields)::Record;
        // build() returns a copy of the fields, so the table may go when its block ends.
        r.registerClass<T>(fields.alias(), fields.build());
        // Appended at every call with no test for duplicates, so the list follows the calls,
        // repeats included.
        _registered.push_back(fields.alias());
    };

    {  // 1
        RecordFields<CommVo> f(CommVo::ALIAS);
        // The quoted text is the wire name and the pointer picks the member. The compiler checks
        // only the pointer, so a misspelt wire name still builds.
        f.add("command", &CommVo::command).add("message", &CommVo::message);
        reg(f);
    }
    reg(userInfoFields());  // 2
    {                       // 3
        using B = BallSimpleDataVo;
        // The alias constant of this record is called CLASS_ALIAS, not ALIAS as in the other
        // tables.
        RecordFields<B> f(B::CLASS_ALIAS);
        f.add("number", &B::number)
            .add("state", &B::state)
            .add("renderType", &B::renderType)
            .add("positionX", &B::positionX)
            .add("positionY", &B::positionY);
        reg(f);
    }
    {  // 4
        using B = ServerBallsVo;
        RecordFields<B> f(B::ALIAS);
        f.add("gameType", &B::gameType)
            .add("ballCount", &B::ballCount)
            .add("setSpace", &B::setSpace)
            .add("radiusSqrt3", &B::radiusSqrt3)
            .add("balls", &B::balls)
            .add("guideBall", &B::guideBall);
        reg(f);
    }
    {  // 5
        using S = StartGameVo;
        RecordFields<S> f(S::ALIAS);
        // A nested record is looked up in the registry that is handed over when a value is read or
        // written, not while this table is built. A field may therefore hold a record whose block
        // comes later, provided that all blocks have run before the first use.
        f.add("users", &S::users)
            .add("fullname", &S::fullname)
            .add("robotLevel", &S::robotLevel)
            .add("entryCode", &S::entryCode)
            .add("vfRequestId", &S::vfRequestId)
            .add("ballsSide", &S::ballsSide)
            .add("nextRoundVo", &S::nextRoundVo)
            .add("balls", &S::balls)
            .add("sourceHash255", &S::sourceHash255)
            .add("targetHash255", &S::targetHash255)
            .add("sourceHash254", &S::sourceHash254)
            .add("targetHash254", &S::targetHash254);
        reg(f);
    }
    {  // 6
        using H = ServerHittingBallVo;
        RecordFields<H> f(H::ALIAS);
        // Point, position and velocity travel as separate X and Y fields, so no nested As3PointVo
        // has to be looked up to read a shot.
        f.add("userId", &H::userId)
            .add("ballHittingCount", &H::ballHittingCount)
            .add("guideBallPointX", &H::guideBallPointX)
            .add("guideBallPointY", &H::guideBallPointY)
            .add("guideBallPositionX", &H::guideBallPositionX)
            .add("guideBallPositionY", &H::guideBallPositionY)
            .add("velocityX", &H::velocityX)
            .add("velocityY", &H::velocityY)
            .add("power", &H::power)
            .add("useAimTool", &H::useAimTool)
            .add("sourceHash", &H::sourceHash)
            .add("targetHash", &H::targetHash);
        reg(f);
    }
    {  // 7
        using N = NextRoundVo;
        RecordFields<N> f(N::ALIAS);
        // The order differs from the struct: lastRoundIsTimeout and foulDatas come after
        // isFromData. Null unsets fouls, while [] sets an empty list. The optional reader stores
        // only a list read without a problem, so for [1, "x"] item 1 is logged and fouls keeps its
        // old value; a plain vector would have become [1, 0]. foulDatas goes out as a dynamic
        // object with the map's keys as names, such as "0" with the list [3].
        f.add("nextRoundUserId", &N::nextRoundUserId)
            .add("hittingBallCount", &N::hittingBallCount)
            .add("countDown", &N::countDown)
            .add("fouls", &N::fouls)
            .add("nextRoundIsFreeBall", &N::nextRoundIsFreeBall)
            .add("multiples", &N::multiples)
            .add("needResetGame", &N::needResetGame)
            .add("isFromData", &N::isFromData)
            .add("lastRoundIsTimeout", &N::lastRoundIsTimeout)
            .add("foulDatas", &N::foulDatas)
            .add("receiveTime", &N::receiveTime)
            .add("sourceHash", &N::sourceHash)
            .add("targetHash", &N::targetHash);
        reg(f);
    }
    {  // 8
        RecordFields<As3PointVo> f(As3PointVo::ALIAS);
        f.add("x", &As3PointVo::x).add("y", &As3PointVo::y);
        reg(f);
    }
    {  // 9
        using B = BallMoveFinishVo;
        RecordFields<B> f(B::ALIAS);
        // Any list among these goes out as a plain array, because add does not wrap it. Reading is
        // wider: the list reader takes plain arrays, collections and typed vectors alike.
        f.add("userId", &B::userId)
            .add("currHittingCount", &B::currHittingCount)
            .add("faultCode", &B::faultCode)
            .add("gameOverType", &B::gameOverType)
            .add("comboBall", &B::comboBall)
            .add("ballCounts", &B::ballCounts)
            .add("ballPositions", &B::ballPositions)
            .add("inPocketBalls", &B::inPocketBalls)
            .add("ballSide", &B::ballSide)
            .add("operDatas", &B::operDatas);
        reg(f);
    }
    {  // 10
        using G = GameOverVo;
        RecordFields<G> f(G::ALIAS);
        // aimTools is added without a set length, unlike in the user record, so nothing here pads
        // or cuts what arrives.
        f.add("isLocal", &G::isLocal)
            .add("gameOverType", &G::gameOverType)
            .add("foulsDatas", &G::foulsDatas)
            .add("winPlayerId", &G::winPlayerId)
            .add("winCoin", &G::winCoin)
            .add("winExp", &G::winExp)
            .add("lostExp", &G::lostExp)
            .add("multiple", &G::multiple)
            .add("userId", &G::userId)
            .add("coin", &G::coin)
            .add("diamonds", &G::diamonds)
            .add("aimTools", &G::aimTools)
            .add("tasksInfo", &G::tasksInfo)
            .add("hitBallCount", &G::hitBallCount);
        reg(f);
    }
    {  // 11
        using D = DailyAwardVo;
        RecordFields<D> f(D::ALIAS);
        // A field reader made by add logs a bad value and returns nothing, so one bad field is not
        // passed on as a failure of the whole record.
        f.add("userId", &D::userId)
            .add("awardCoin", &D::awardCoin)
            .add("newCoin", &D::newCoin)
            .add("betweenTime", &D::betweenTime);
        reg(f);
    }
    {  // 12
        using I = InviteAwardVo;
        RecordFields<I> f(I::ALIAS);
        f.add("awardCount", &I::awardCount)
            .add("awardDiamonds", &I::awardDiamonds)
            .add("newDiamonds", &I::newDiamonds);
        reg(f);
    }
    {  // 13
        using E = EnterExistGameVo;
        RecordFields<E> f(E::ALIAS);
        // A nested record held by shared pointer is unset by null. When the registry cannot make
        // the wanted class from the value, the old pointer stays and the mismatch is logged under
        // this record's field.
        f.add("userId", &E::userId)
            .add("roomState", &E::roomState)
            .add("hittingBallVo", &E::hittingBallVo)
            .add("ballMoveFinishVo", &E::ballMoveFinishVo)
            .add("startGameVo", &E::startGameVo)
            .add("nextRoundVo", &E::nextRoundVo)
            .add("users", &E::users)
            .add("faultDatas", &E::faultDatas);
        reg(f);
    }
    {  // 14
        using E = ServerEnterGameVo;
        RecordFields<E> f(E::ALIAS);
        // entryCode and vfRequestId also stand in the table of StartGameVo. The entries are
        // separate, so a change to one table does not reach the other.
        f.add("userId", &E::userId)
            .add("endPoint", &E::endPoint)
            .add("roomDest", &E::roomDest)
            .add("entryCode", &E::entryCode)
            .add("vfRequestId", &E::vfRequestId)
            .add("serverAddr", &E::serverAddr)
            .add("serverPort", &E::serverPort)
            .add("token", &E::token)
            .add("enterExistRoom", &E::enterExistRoom);
        reg(f);
    }
    {  // 15
        RecordFields<TaskObjVo> f(TaskObjVo::ALIAS);
        f.add("goldenCoin", &TaskObjVo::goldenCoin).add("silverCoin", &TaskObjVo::silverCoin);
        reg(f);
    }
    {  // 16
        RecordFields<IapVo> f(IapVo::ALIAS);
        f.add("type", &IapVo::type)
            .add("status", &IapVo::status)
            .add("productId", &IapVo::productId)
            .add("val", &IapVo::val)
            .add("payVal", &IapVo::payVal)
            .add("isConsumable", &IapVo::isConsumable)
            .add("enable", &IapVo::enable);
        reg(f);
    }
    {  // 17
        using B = BuyAtShopVo;
        RecordFields<B> f(B::ALIAS);
        // The two tool lists follow different rules. aimTools takes any length, while usedAimTools
        // is brought to three on reading, so [1] becomes [1, 0, 0] and is logged. Both are written
        // as array collections.
        f.add("status", &B::status)
            .add("productId", &B::productId)
            .add("moneyType", &B::moneyType)
            .add("diamonds", &B::diamonds)
            .add("goldenCoin", &B::goldenCoin)
            .add("silverCoin", &B::silverCoin)
            .list("aimTools", &B::aimTools)
            .fixed("usedAimTools", &B::usedAimTools, 3)
            .add("receiptId", &B::receiptId)
            .add("userinfoVo", &B::userinfoVo)
            .add("moneyVal", &B::moneyVal)
            .add("buyCount", &B::buyCount);
        reg(f);
    }
    {  // 18
        RecordFields<ShopItemVo> f(ShopItemVo::ALIAS);
        // The shared fields are the whole table here; CueShopItemVo starts with the same seven and
        // adds its own.
        shopItemBase(f);
        reg(f);
    }
    {  // 19
        RecordFields<UserAimToolsVo> f(UserAimToolsVo::ALIAS);
        f.add("userId", &UserAimToolsVo::userId).add("type", &UserAimToolsVo::type);
        reg(f);
    }
    {  // 20
        RecordFields<ReceiptVo> f(ReceiptVo::ALIAS);
        // operType and value are 32-bit integers: 7.9 is cut to 7, while 3000000000 is out of
        // range, gets logged and leaves the field as it was.
        f.add("operType", &ReceiptVo::operType)
            .add("receiptId", &ReceiptVo::receiptId)
            .add("value", &ReceiptVo::value);
        reg(f);
    }
    {  // 21
        using L = LoginVo;
        RecordFields<L> f(L::ALIAS);
        // syncDatas is the only field here that asks for the collection form. The wrapping applies
        // just when the member comes out as an array, so a value written as null stays null.
        f.add("userinfoVo", &L::userinfoVo)
            .add("enterGameVo", &L::enterGameVo)
            .list("syncDatas", &L::syncDatas)
            .add("trickRoomInfoVo", &L::trickRoomInfoVo)
            .add("supportOnlineRooms", &L::supportOnlineRooms)
            .add("useHttpsAll", &L::useHttpsAll)
            .add("loginAwardBetween", &L::loginAwardBetween)
            .add("serverNow", &L::serverNow)
            .add("domain", &L::domain)
            .add("weiboUid", &L::weiboUid)
            .add("weiboAccessToken", &L::weiboAccessToken)
            .add("roomConfigs", &L::roomConfigs)
            .add("otherConfigs", &L::otherConfigs);
        reg(f);
    }
    {  // 22
        using G = GameRecordVo;
        RecordFields<G> f(G::ALIAS);
        // hash is written as it stands in the record. The table does not compute it, so it has to
        // be set before the record is written.
        f.add("roomName", &G::roomName)
            .add("gameTime", &G::gameTime)
            .add("gameOver", &G::gameOver)
            .add("goldenAims", &G::goldenAims)
            .add("silverAims", &G::silverAims)
            .add("bronzeAims", &G::bronzeAims)
            .add("comboInPockets", &G::comboInPockets)
            .add("ctrHits", &G::ctrHits)
            .add("ringHits", &G::ringHits)
            .add("operDatas", &G::operDatas)
            .add("hash", &G::hash)
            .add("score", &G::score)
            .add("multiple", &G::multiple)
            .add("otherDatas", &G::otherDatas)
            .add("playTime", &G::playTime)
            .add("silverCoins", &G::silverCoins)
            .add("normalTaskId", &G::normalTaskId)
            .add("dailyTaskId", &G::dailyTaskId)
            .add("dailyTaskDateStr", &G::dailyTaskDateStr);
        reg(f);
    }
    reg(syncFields());  // 23
    {                   // 24
        RecordFields<ServerFeedVo> f(ServerFeedVo::ALIAS);
        f.add("id", &ServerFeedVo::id)
            .add("postId", &ServerFeedVo::postId)
            .add("postDate", &ServerFeedVo::postDate);
        reg(f);
    }
    // Both passes build the same seven fields under the same alias. The constructor thus makes 40
    // calls of reg, and _registered holds this alias twice in a row.
    for (int twice = 0; twice < 2; ++twice) {  // 25, 26: the same registration again
        using O = OpenAppParamsVo;
        RecordFields<O> f(O::ALIAS);
        // requestIds keeps unset and empty apart, as null and []. trickId and reviewId do not: a
        // text that is set but empty is written as null and reads back as unset. A null
        // requestType leaves the number alone, so its starting value of -1 survives.
        f.add("url", &O::url)
            .add("actionId", &O::actionId)
            .add("reason", &O::reason)
            .add("requestType", &O::requestType)
            .add("requestIds", &O::requestIds)
            .add("trickId", &O::trickId)
            .add("reviewId", &O::reviewId);
        reg(f);
    }
    {  // 27
        using T = TrickServerDetailVo;
        RecordFields<T> f(T::ALIAS);
        // The shared trick fields go in first, so the three fields of this record follow the
        // shared hash on the wire.
        trickBase(f);
        f.add("ballsStr", &T::ballsStr).add("shotsStr", &T::shotsStr).add("rate", &T::rate);
        reg(f);
    }
    {  // 28
        using T = TrickServerInfoVo;
        RecordFields<T> f(T::ALIAS);
        trickBase(f);
        // The name is ballStr here but ballsStr in TrickServerDetailVo, while shotsStr is the same
        // in both, so lines copied from one table to the other do not fit as they are.
        f.add("challenge", &T::challenge)
            .add("finish", &T::finish)
            .add("username", &T::username)
            .add("userId", &T::userId)
            .add("rate", &T::rate)
            .add("rateCount", &T::rateCount)
            .add("updatedAt", &T::updatedAt)
            .add("ballStr", &T::ballStr)
            .add("shotsStr", &T::shotsStr);
        reg(f);
    }
    {  // 29
        using R = ReturnSyncDataVo;
        RecordFields<R> f(R::ALIAS);
        // list gives syncDatas the same collection form that it has in LoginVo and ShopWithCuesVo.
        f.add("userinfoVo", &R::userinfoVo).list("syncDatas", &R::syncDatas);
        reg(f);
    }
    {  // 30
        using T = TrickRoomInfoVo;
        RecordFields<T> f(T::ALIAS);
        f.add("roomTypeCount", &T::roomTypeCount)
            .add("myPlayDatas", &T::myPlayDatas)
            .add("myTrickDatas", &T::myTrickDatas)
            .add("reviewPriceConfig", &T::reviewPriceConfig)
            .add("finishAwardConfig", &T::finishAwardConfig)
            .add("prePublishConfig", &T::prePublishConfig)
            .add("finishLimit", &T::finishLimit)
            .add("supportTrickVer", &T::supportTrickVer);
        reg(f);
    }
    {  // 31
        RecordFields<AwardVo> f(AwardVo::ALIAS);
        f.add("dailyAwardVo", &AwardVo::dailyAwardVo)
            .add("inviteAwardVo", &AwardVo::inviteAwardVo)
            .add("trickAwardStr", &AwardVo::trickAwardStr)
            .add("userinfoVo", &AwardVo::userinfoVo);
        reg(f);
    }
    {  // 32
        using D = UserDetailVo;
        RecordFields<D> f(D::ALIAS);
        // The twelve win and loss fields keep a regular order: coins before counts, won before
        // lost, and within each group the plain value, then week, then month.
        f.add("userId", &D::userId)
            .add("coin", &D::coin)
            .add("exp", &D::exp)
            .add("winCoins", &D::winCoins)
            .add("weekWinCoins", &D::weekWinCoins)
            .add("monthWinCoins", &D::monthWinCoins)
            .add("lostCoins", &D::lostCoins)
            .add("weekLostCoins", &D::weekLostCoins)
            .add("monthLostCoins", &D::monthLostCoins)
            .add("winCount", &D::winCount)
            .add("weekWinCount", &D::weekWinCount)
            .add("monthWinCount", &D::monthWinCount)
            .add("lostCount", &D::lostCount)
            .add("weekLostCount", &D::weekLostCount)
            .add("monthLostCount", &D::monthLostCount);
        reg(f);
    }
    {  // 33
        using C = CueShopItemVo;
        RecordFields<C> f(C::ALIAS);
        // The call has to stay ahead of the add chain: the seven shop fields come first on the
        // wire and the nine cue fields after them.
        shopItemBase(f);
        f.add("glen", &C::glen)
            .add("tlen", &C::tlen)
            .add("canFix", &C::canFix)
            .add("fixType", &C::fixType)
            .add("fixVal", &C::fixVal)
            .add("aim", &C::aim)
            .add("spin", &C::spin)
            .add("power", &C::power)
            .add("charge", &C::charge);
        reg(f);
    }
    {  // 34
        using S = ShopWithCuesVo;
        RecordFields<S> f(S::ALIAS);
        // Five lists here go out as collections, and aimTools is one of them, with no set length.
        // Where a list holds shared records, an item that cannot be read as one is dropped and the
        // first problem logged: of three items with a bad second one, two remain.
        f.list("goldenCoins", &S::goldenCoins)
            .list("silverCoins", &S::silverCoins)
            .list("aimTools", &S::aimTools)
            .list("cues", &S::cues)
            .add("heart", &S::heart)
            .add("diamondsCount", &S::diamondsCount)
            .add("userinfoVo", &S::userinfoVo)
            .list("syncDatas", &S::syncDatas);
        reg(f);
    }
    {  // 35
        RecordFields<AddInfoVo> f(AddInfoVo::ALIAS);
        f.add("userinfoVo", &AddInfoVo::userinfoVo).add("addInfo", &AddInfoVo::addInfo);
        reg(f);
    }
    {  // 36
        RecordFields<TrickPlayVo> f(TrickPlayVo::ALIAS);
        f.add("heart", &TrickPlayVo::heart)
            .add("recoverHeartAt", &TrickPlayVo::recoverHeartAt)
            .add("datas", &TrickPlayVo::datas);
        reg(f);
    }
    {  // 37
        using G = GameReviewFullVo;
        RecordFields<G> f(G::ALIAS);
        // Written out in full because the order is not that of reviewRecordBase: userId, username
        // and imgUrl stand between id and oppoId, and specDatas follows createdAt instead of
        // coming before status. A field added to the shared template does not appear here.
        f.add("id", &G::id)
            .add("userId", &G::userId)
            .add("username", &G::username)
            .add("imgUrl", &G::imgUrl)
            .add("oppoId", &G::oppoId)
            .add("oppoUsername", &G::oppoUsername)
            .add("oppoImgUrl", &G::oppoImgUrl)
            .add("reviewType", &G::reviewType)
            .add("status", &G::status)
            .add("sourceId", &G::sourceId)
            .add("socialWatchCount", &G::socialWatchCount)
            .add("guestWatchCount", &G::guestWatchCount)
            .add("watchCount", &G::watchCount)
            .add("createdAt", &G::createdAt)
            .add("specDatas", &G::specDatas)
            .add("gameDatas", &G::gameDatas)
            .add("hash", &G::hash);
        reg(f);
    }
    {  // 38
        RecordFields<GameReviewMyRecordVo> f(GameReviewMyRecordVo::ALIAS);
        reviewRecordBase(f);
        reg(f);
    }
    {  // 39
        using G = GameReviewMySharedVo;
        RecordFields<G> f(G::ALIAS);
        // Seven fields come from the shared template, and the source id and the three watch counts
        // follow them.
        reviewRecordBase(f);
        f.add("sourceId", &G::sourceId)
            .add("socialWatchCount", &G::socialWatchCount)
            .add("guestWatchCount", &G::guestWatchCount)
            .add("watchCount", &G::watchCount);
        reg(f);
    }
    {  // 40
        using G = GameReviewAddVo;
        RecordFields<G> f(G::ALIAS);
        // Only the opponent and the game's data travel: unlike the other review tables, this one
        // has no id, status or createdAt.
        f.add("oppoId", &G::oppoId)
            .add("oppoUsername", &G::oppoUsername)
            .add("oppoImgUrl", &G::oppoImgUrl)
            .add("gameDatas", &G::gameDatas)
            .add("specDatas", &G::specDatas);
        reg(f);
    }
}

// Gives callers a shared registry that they can only read. It is filled on the first call, and C++
// runs that initialisation once even when several threads arrive together; later calls return the
// same object.
const ClassAliasRegistry& RegServerClass::records() {
    static const ClassAliasRegistry registry = [] {
        // Filled as a local and handed over complete, so no caller meets a registry with only some
        // of its records.
        ClassAliasRegistry r;
        RegServerClass reg(r);
        return r;
    }();
    return registry;
}

}  // namespace billiard
