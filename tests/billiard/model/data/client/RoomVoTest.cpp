/*
 * Pins the starting values of a RoomVo, the argument order of its constructor and the exact text
 * that toString builds.
 */
#include <gtest/gtest.h>

#include "billiard/model/data/client/RoomVo.h"

using billiard::RoomVo;

// A default room is not all zeros: guideLength, targetLength and winExp start at 3 and lostExp at
// 1.
TEST(RoomVo, DefaultsAndTheConstructorsFour) {
    RoomVo none;
    EXPECT_EQ(none.roomType, "");
    EXPECT_EQ(none.title, "");
    EXPECT_FALSE(none.isLocal);
    EXPECT_EQ(none.bet, 0);
    EXPECT_EQ(none.minCoin, 0);
    EXPECT_EQ(none.guideLength, 3);
    EXPECT_EQ(none.targetLength, 3);
    EXPECT_EQ(none.maxPow, 0);
    EXPECT_EQ(none.maxSpin, 0);
    EXPECT_EQ(none.onlineUser, 0);
    EXPECT_EQ(none.minExp, 0);
    EXPECT_EQ(none.winExp, 3);
    EXPECT_EQ(none.lostExp, 1);
    EXPECT_FALSE(none.isMultipleMode);
    RoomVo local("100101", 25, 30, true);
    EXPECT_EQ(local.roomType, "100101");
    EXPECT_EQ(local.bet, 25);
    EXPECT_EQ(local.minCoin, 30);
    EXPECT_TRUE(local.isLocal);
}

TEST(RoomVo, TextFormNamesTypeBetMinimumOnlineUsersAndMinimumExp) {
    RoomVo r("100303", 200, 250);
    r.minExp = 30;
    EXPECT_EQ(r.toString(), "{[RoomVo]100303 , 200 , 250 , 0 , 30}");
    // With an empty roomType the separator's leading space still follows the bracket directly.
    EXPECT_EQ(RoomVo().toString(), "{[RoomVo] , 0 , 0 , 0 , 0}");
}
