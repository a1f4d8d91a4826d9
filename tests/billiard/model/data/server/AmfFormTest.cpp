/*
 * Pins the AMF form of the sync, user and answer records by calling their own toAmf and fromAmf,
 * with no alias registry in between. Most tests fill a record, write it to a RemoteValue and read
 * it back; others build AMF objects by hand to feed the readers input the records would not write.
 * A reader answers a wrong alias or a non-object with a null pointer, while a foreign item inside
 * a list is only skipped.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "billiard/model/data/server/AmfFields.h"
#include "billiard/model/data/server/GameRecordVo.h"
#include "billiard/model/data/server/LoginVo.h"
#include "billiard/model/data/server/SyncDatasVo.h"
#include "billiard/model/data/server/UserInfoVo.h"

using namespace billiard;
using platform::AmfValue;

TEST(SyncDatasVoAmf, OwnerStaysLocalAndFieldsKeepTheirOrder) {
    SyncDatasVo s;
    s.dataType = 152;
    s.datas = RemoteValue(std::string("200001,600;1,0,0"));
    s.setHash("h1");
    s.roomType = "200001";
    s.getCoins = -5;
    s.ownerUserId = "1001";

    // The flag of toAmf decides whether ownerUserId is written: false gives the form for the
    // server, true the one for local storage.
    RemoteValue wire = s.toAmf(false);
    const auto& o = *wire.asObject();
    EXPECT_EQ(o.className, "zdv.billards.vo.SyncDatasVo");
    std::vector<std::string> names;
    for (const auto& [n, v] : o.sealed) names.push_back(n);
    EXPECT_EQ(names,
              (std::vector<std::string>{"dataType", "datas", "hash", "isWin", "roomType", "getCoins"}));
    EXPECT_EQ(o.get("ownerUserId"), nullptr);

    auto back = SyncDatasVo::fromAmf(s.toAmf(true));
    ASSERT_TRUE(back);
    EXPECT_EQ(back->ownerUserId, "1001");
    EXPECT_EQ(back->hash(), "h1");
    EXPECT_EQ(back->datasText(), "200001,600;1,0,0");
    EXPECT_EQ(back->getCoins, -5);
    // Without an owner in the data the field is an empty string, and the record is still read.
    EXPECT_EQ(SyncDatasVo::fromAmf(wire)->ownerUserId, "");
}

TEST(SyncDatasVoAmf, OnlyTypedSyncRecordsAreSyncRecords) {
    auto anon = platform::makeAmfObject();
    // The right field name is not enough; the object has no class alias, so it is refused.
    anon->set("dataType", 101);
    EXPECT_EQ(SyncDatasVo::fromAmf(RemoteValue(anon)), nullptr);
    EXPECT_EQ(SyncDatasVo::fromAmf(RemoteValue(std::string("x"))), nullptr);
    EXPECT_EQ(SyncDatasVo::fromAmf(RemoteValue()), nullptr);
    EXPECT_EQ(SyncDatasVo::fromAmf(GameRecordVo{}.toAmf()), nullptr);
}

TEST(ReturnSyncDataVoAmf, ReadsCollectionsAndSkipsForeignItems) {
    SyncDatasVo a;
    a.dataType = 141;
    a.datas = RemoteValue(std::string("3,24"));
    a.setHash("s141");
    auto collection = platform::makeAmfObject("flex.messaging.io.ArrayCollection");
    collection->externalizable = true;
    // The 7 is no sync record, so of these two items just the first may come back.
    collection->external = makeRemoteList({a.toAmf(false), RemoteValue(7)});
    UserInfoVo u;
    u.userId = "1001";
    u.coin = 77;
    u.aimTools = {1, 2, 3};
    auto answer = platform::makeAmfObject("zdv.billards.vo.ReturnSyncDataVo");
    answer->set("userinfoVo", u.toAmf());
    answer->set("syncDatas", RemoteValue(collection));

    ReturnSyncDataVo r = ReturnSyncDataVo::fromAmf(RemoteValue(answer));
    ASSERT_TRUE(r.userinfoVo);
    EXPECT_EQ(r.userinfoVo->coin, 77);
    EXPECT_EQ(r.userinfoVo->aimTools, (std::vector<int32_t>{1, 2, 3}));
    ASSERT_EQ(r.syncDatas.size(), 1u);
    EXPECT_EQ(r.syncDatas[0]->datasText(), "3,24");

    // the log-in answer reads the same two fields; an answer of another alias is no log-in answer
    auto loginAnswer = std::make_shared<platform::AmfObject>(*answer);
    // Only the alias changes on the copy, which shows that LoginVo goes by it and not by the
    // fields.
    loginAnswer->className = "zdv.billards.vo.LoginVo";
    auto login = LoginVo::fromAmf(RemoteValue(loginAnswer));
    ASSERT_TRUE(login);
    EXPECT_EQ(login->syncDatas.size(), 1u);
    EXPECT_EQ(LoginVo::fromAmf(RemoteValue(answer)), nullptr);
    auto noUser = platform::makeAmfObject("zdv.billards.vo.LoginVo");
    EXPECT_EQ(LoginVo::fromAmf(RemoteValue(noUser))->userinfoVo, nullptr);
}

TEST(UserInfoVoAmf, RoundTripKeepsDatesAndUnsetFields) {
    UserInfoVo u;
    u.userId = "400123";
    u.recoverHeartAt = 1.5e12;
    u.heart = 3;
    auto back = UserInfoVo::fromAmf(u.toAmf());
    ASSERT_TRUE(back);
    EXPECT_EQ(back->userId, "400123");
    EXPECT_EQ(back->recoverHeartAt, std::optional<double>(1.5e12));
    EXPECT_FALSE(back->collectDailyAt.has_value());
    EXPECT_EQ(back->rawCueId(), "");
    EXPECT_EQ(back->heart, 3);
}

TEST(AmfFields, NumbersBecome32BitIntegersByCutAndWrap) {
    EXPECT_EQ(AmfFields::toInt32(2.9), 2);
    EXPECT_EQ(AmfFields::toInt32(-2.9), -2);
    // 4294967297 is 2^32 + 1, so wrapping leaves 1.
    EXPECT_EQ(AmfFields::toInt32(4294967297.0), 1);
    // 2^31 is one more than INT32_MAX and wraps to the lowest value.
    EXPECT_EQ(AmfFields::toInt32(2147483648.0), INT32_MIN);
    EXPECT_EQ(AmfFields::toInt32(std::nan("")), 0);
}
