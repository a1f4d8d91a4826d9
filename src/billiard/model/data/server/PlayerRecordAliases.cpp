#include "billiard/model/data/server/PlayerRecordAliases.h"

#include "billiard/model/data/server/GameRecordVo.h"
#include "billiard/model/data/server/LoginVo.h"
#include "billiard/model/data/server/SyncDatasVo.h"
#include "billiard/model/data/server/UserDetailVo.h"
#include "billiard/model/data/server/UserInfoVo.h"
#include "platform/amf/ClassAliasRegistry.h"

namespace billiard {

using platform::AmfField;
using platform::amfField;
using platform::AmfValue;
using platform::ClassAliasRegistry;

namespace {
// An optional date member as an AMF date (null when unset).
template <class T>
AmfField<T> dateField(std::string name, std::optional<double> T::*m) {
    return AmfField<T>{std::move(name),
                       [m](const T& t, const ClassAliasRegistry&) {
                           return (t.*m) ? AmfValue(platform::AmfDate{*(t.*m)}) : AmfValue();
                       },
                       [m](T& t, const AmfValue& v, const ClassAliasRegistry&) {
                           if (v.type() == AmfValue::Type::Date)
                               t.*m = v.asDate().ms;
                           else if (v.isNone())
                               (t.*m).reset();
                       }};
}
// An empty text travels as null, as the servers' records leave unset texts.
template <class T>
AmfField<T> field(std::string name, std::string T::*m) {
    return AmfField<T>{
        std::move(name),
        [m](const T& t, const ClassAliasRegistry&) { return (t.*m).empty() ? AmfValue() : AmfValue(t.*m); },
        [m](T& t, const AmfValue& v, const ClassAliasRegistry&) {
            if (v.type() == AmfValue::Type::String)
                t.*m = v.asString();
            else if (v.isNone())
                (t.*m).clear();
        }};
}
template <class T>
AmfField<T> field(std::string name, std::optional<double> T::*m) {
    return dateField(std::move(name), m);
}
template <class T, class F>
AmfField<T> field(std::string name, F T::*m) {
    return amfField(std::move(name), m);
}

// A member read and written through the record's own AMF form (private fields, owner left out).
template <class T>
AmfField<T> viaAmf(std::string name) {
    return AmfField<T>{name,
                       [name](const T& t, const ClassAliasRegistry&) {
                           const AmfValue whole =
                               t.toAmf(false);  // keeps the object alive while its member is read
                           const AmfValue* v = remoteMember(whole, name);
                           return v ? *v : AmfValue();
                       },
                       [name](T& t, const AmfValue& v, const ClassAliasRegistry&) {
                           auto o = platform::makeAmfObject(T::ALIAS);
                           o->set(name, v);
                           if (auto r = T::fromAmf(AmfValue(o))) {
                               if (name == "hash") t.setHash(r->hash());
                           }
                       }};
}
}  // namespace

void PlayerRecordAliases::registerAll(ClassAliasRegistry& r) {
    using U = UserInfoVo;
    r.registerClass<U>(U::ALIAS, {field("userId", &U::userId),
                                  field("username", &U::username),
                                  field("userSource", &U::userSource),
                                  field("coin", &U::coin),
                                  field("diamond", &U::diamond),
                                  field("aimTools", &U::aimTools),
                                  field("cueDatas", &U::cueDatas),
                                  field("normalTaskId", &U::normalTaskId),
                                  field("normalTaskVal", &U::normalTaskVal),
                                  field("dailyTaskId", &U::dailyTaskId),
                                  field("dailyTaskVal", &U::dailyTaskVal),
                                  field("dailyTaskDate", &U::dailyTaskDate),
                                  field("dailyTaskLastTime", &U::dailyTaskLastTime),
                                  field("dest", &U::dest),
                                  field("messageEp", &U::messageEp),
                                  field("fullname", &U::fullname),
                                  field("imgUrl", &U::imgUrl),
                                  field("collectDailyAt", &U::collectDailyAt),
                                  AmfField<U>{"cueId",
                                              [](const U& u, const ClassAliasRegistry&) {
                                                  return u.rawCueId().empty() ? AmfValue()
                                                                              : AmfValue(u.rawCueId());
                                              },
                                              [](U& u, const AmfValue& v, const ClassAliasRegistry&) {
                                                  if (v.type() == AmfValue::Type::String)
                                                      u.setCueId(v.asString());
                                              }},
                                  field("chatVer", &U::chatVer),
                                  field("exp", &U::exp),
                                  field("heart", &U::heart),
                                  field("recoverHeartAt", &U::recoverHeartAt)});

    using S = SyncDatasVo;
    r.registerClass<S>(S::ALIAS, {field("dataType", &S::dataType), field("datas", &S::datas),
                                  viaAmf<S>("hash"), field("isWin", &S::isWin),
                                  field("roomType", &S::roomType), field("getCoins", &S::getCoins)});

    using G = GameRecordVo;
    r.registerClass<G>(
        G::ALIAS,
        {field("roomName", &G::roomName), field("gameTime", &G::gameTime), field("gameOver", &G::gameOver),
         field("goldenAims", &G::goldenAims), field("silverAims", &G::silverAims),
         field("bronzeAims", &G::bronzeAims), field("comboInPockets", &G::comboInPockets),
         field("ctrHits", &G::ctrHits), field("ringHits", &G::ringHits), field("operDatas", &G::operDatas),
         field("hash", &G::hash), field("score", &G::score), field("multiple", &G::multiple),
         field("otherDatas", &G::otherDatas), field("playTime", &G::playTime),
         field("silverCoins", &G::silverCoins), field("normalTaskId", &G::normalTaskId),
         field("dailyTaskId", &G::dailyTaskId), field("dailyTaskDateStr", &G::dailyTaskDateStr)});

    using RS = ReturnSyncDataVo;
    r.registerClass<RS>(RS::ALIAS,
                        {field("userinfoVo", &RS::userinfoVo), field("syncDatas", &RS::syncDatas)});

    using D = UserDetailVo;
    r.registerClass<D>(
        D::ALIAS, {field("userId", &D::userId), field("coin", &D::coin), field("exp", &D::exp),
                   field("winCoins", &D::winCoins), field("weekWinCoins", &D::weekWinCoins),
                   field("monthWinCoins", &D::monthWinCoins), field("lostCoins", &D::lostCoins),
                   field("weekLostCoins", &D::weekLostCoins), field("monthLostCoins", &D::monthLostCoins),
                   field("winCount", &D::winCount), field("weekWinCount", &D::weekWinCount),
                   field("monthWinCount", &D::monthWinCount), field("lostCount", &D::lostCount),
                   field("weekLostCount", &D::weekLostCount), field("monthLostCount", &D::monthLostCount)});

    using A = DailyAwardVo;
    r.registerClass<A>(A::ALIAS, {field("userId", &A::userId), field("awardCoin", &A::awardCoin),
                                  field("newCoin", &A::newCoin), field("betweenTime", &A::betweenTime)});

    using L = LoginVo;
    r.registerClass<L>(
        L::ALIAS, {field("userinfoVo", &L::userinfoVo), field("enterGameVo", &L::enterGameVo),
                   field("syncDatas", &L::syncDatas), field("trickRoomInfoVo", &L::trickRoomInfoVo),
                   field("supportOnlineRooms", &L::supportOnlineRooms), field("useHttpsAll", &L::useHttpsAll),
                   field("loginAwardBetween", &L::loginAwardBetween), field("serverNow", &L::serverNow),
                   field("domain", &L::domain), field("weiboUid", &L::weiboUid),
                   field("weiboAccessToken", &L::weiboAccessToken), field("roomConfigs", &L::roomConfigs),
                   field("otherConfigs", &L::otherConfigs)});
}

}  // namespace billiard
