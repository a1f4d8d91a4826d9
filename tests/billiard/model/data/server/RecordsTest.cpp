/*
 * Checks the plain helpers of the records: digests, number texts, hashes, copies and defaults. The
 * hash tests rely on the first two, since a hash is the MD5 of texts and numbers joined in a fixed
 * order.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "billiard/model/data/server/GameRecordVo.h"
#include "billiard/model/data/server/Md5.h"
#include "billiard/model/data/server/SyncDatasVo.h"
#include "billiard/model/data/server/UserInfoVo.h"

using namespace billiard;

TEST(Md5, KnownDigests) {
    EXPECT_EQ(Md5::hex(""), "d41d8cd98f00b204e9800998ecf8427e");
    EXPECT_EQ(Md5::hex("abc"), "900150983cd24fb0d6963f7d28e17f72");
}

TEST(NumberText, ShortestDecimalForms) {
    EXPECT_EQ(numberText(3), "3");
    EXPECT_EQ(numberText(-0.0), "0");
    EXPECT_EQ(numberText(0.1), "0.1");
    EXPECT_EQ(numberText(0.123456789012345), "0.123456789012345");
    EXPECT_EQ(numberText(1e21), "1e+21");
    EXPECT_EQ(numberText(std::nan("")), "NaN");
}

TEST(SyncDatasVo, InitHashDigestsNameClocksAndRandom) {
    SyncDatasVo a;
    a.initHash("Single Player", 1500, 1700000000000, 0.25);
    // Name, 1500, 1700000000000 and 0.25 are joined with no separator.
    EXPECT_EQ(a.hash(), Md5::hex("Single Player150017000000000000.25"));
    SyncDatasVo b;
    b.initHash("Single Player", 1500, 1700000000000, 0.5);
    EXPECT_NE(a.hash(), b.hash());
    SyncDatasVo c;
    c.initHash("");
    EXPECT_EQ(c.hash().size(), 32u);
}

TEST(GameRecordVo, HashJoinsAimToolsWithCommas) {
    GameRecordVo r;
    r.roomName = "200001";
    r.gameTime = 95;
    r.goldenAims = 1;
    r.silverAims = 0;
    r.bronzeAims = 2;
    r.comboInPockets = 4;
    // The digested text is 2221, 200001, 95, then the aims as 1,0,2, then 4, 1000 and 0.5; only
    // the aims have commas between them.
    EXPECT_EQ(GameRecordVo::makeHash("2221", r, 1000, 0.5), Md5::hex("2221200001951,0,2410000.5"));
    EXPECT_EQ(r.normalTaskId, -1);
    EXPECT_EQ(r.dailyTaskId, -1);
}

TEST(UserInfoVo, CloneOwnsItsAimToolsAndCueDefaults) {
    UserInfoVo u;
    u.aimTools = {1, 2, 3};
    auto c = u.clone();
    c->aimTools[0] = 9;
    EXPECT_EQ(u.aimTools[0], 1);
    // The order matters: cueId() stores the default it returns, so rawCueId() is empty only before
    // that call.
    EXPECT_EQ(u.rawCueId(), "");
    EXPECT_EQ(u.cueId(), "cue0");
    EXPECT_EQ(u.rawCueId(), "cue0");
}
