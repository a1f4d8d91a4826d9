/*
 * Pins that the alias registry and the records' own toAmf and fromAmf give the same AMF form. One
 * registry is filled first; a sync record, a user and an answer holding both then go through it,
 * written by one side and often read by the other.
 */
#include <gtest/gtest.h>

#include "billiard/model/data/server/PlayerRecordAliases.h"
#include "billiard/model/data/server/SyncDatasVo.h"
#include "billiard/model/data/server/UserInfoVo.h"
#include "platform/amf/ClassAliasRegistry.h"

using namespace billiard;

// The player's records are part of the whole alias table now.
TEST(PlayerRecordAliases, RegistryAndOwnFormAgree) {
    platform::ClassAliasRegistry reg;
    PlayerRecordAliases::registerAll(reg);
    EXPECT_TRUE(reg.hasAlias("zdv.billards.vo.UserinfoVo"));
    EXPECT_TRUE(reg.hasAlias("zdv.billards.vo.SyncDatasVo"));
    EXPECT_EQ(reg.size(), 39u);

    SyncDatasVo s;
    s.dataType = 231;
    s.datas = RemoteValue(std::string("x"));
    s.setHash("abc");
    s.getCoins = -40;
    s.ownerUserId = "2001";
    // The registry writes the form without the owner, so ownerUserId stays behind although it is
    // set here.
    EXPECT_EQ(reg.toAmf(s), s.toAmf(false));
    auto back = reg.fromAmf<SyncDatasVo>(s.toAmf(true));
    ASSERT_TRUE(back);
    EXPECT_EQ(back->hash(), "abc");
    EXPECT_EQ(back->getCoins, -40);

    UserInfoVo u;
    u.userId = "100";
    u.aimTools = {1, 2, 3};
    u.recoverHeartAt = 1e12;
    u.setCueId("cue9");
    EXPECT_EQ(reg.toAmf(u), u.toAmf());
    auto ub = reg.fromAmf<UserInfoVo>(u.toAmf());
    ASSERT_TRUE(ub);
    EXPECT_EQ(ub->recoverHeartAt, std::optional<double>(1e12));
    EXPECT_EQ(ub->rawCueId(), "cue9");
    EXPECT_EQ(ub->aimTools, u.aimTools);

    // The registry writes and the record's own reader reads, so the nested records must agree in
    // both.
    ReturnSyncDataVo r;
    r.userinfoVo = std::make_shared<UserInfoVo>(u);
    r.syncDatas = {std::make_shared<SyncDatasVo>(s)};
    auto rb = ReturnSyncDataVo::fromAmf(reg.toAmf(r));
    ASSERT_TRUE(rb.userinfoVo);
    ASSERT_EQ(rb.syncDatas.size(), 1u);
    EXPECT_EQ(rb.syncDatas[0]->hash(), "abc");
}
