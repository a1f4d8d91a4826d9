/*
 * Checks how rounds become two comma-separated hex strings, one of ball layouts and one of shots.
 * The layout and shot encoders are pinned to literal bytes first, then supply the expected values
 * for fromRounds.
 */
#include <gtest/gtest.h>

#include "billiard/model/data/client/SimpleRoundRecordVo.h"

using namespace billiard;
using R = SimpleRoundRecordVo;

TEST(SimpleRoundRecordVo, LayoutIsBigEndianNumberThenDoubles) {
    // 1.0 is 3ff0000000000000, -2.5 is c004000000000000.
    EXPECT_EQ(R::layoutHex({{0, 1.0, -2.5}, {15, 0.0, 0.0}}),
              "00000000"
              "3ff0000000000000"
              "c004000000000000"
              "0000000f"
              "0000000000000000"
              "0000000000000000");
    EXPECT_EQ(R::layoutHex({}), "");
}

// Six 8-byte doubles plus two single bytes give 50 bytes, or 100 hex digits.
TEST(SimpleRoundRecordVo, ShotIsFiftyBytes) {
    R::Shot s{1.0, -1.0, 0.5, 0.0, 2.0, 3.0, 1, 100};
    std::string hex = R::shotHex(s);
    EXPECT_EQ(hex.size(), 100u);
    EXPECT_EQ(hex,
              "3ff0000000000000"
              "bff0000000000000"
              "3fe0000000000000"
              "0000000000000000"
              "4000000000000000"
              "4008000000000000"
              "01"
              "64");
}

TEST(SimpleRoundRecordVo, RoundsKeepTheLastSixAndTheShotsAfterTheFirst) {
    // n marks both the ball number and the shot power, so a misplaced round shows in either
    // string.
    auto round = [](uint32_t n) {
        R::Round r;
        r.balls = {{n, 0.0, 0.0}};
        r.shot.power = static_cast<uint8_t>(n);
        return r;
    };
    R::Round table = round(99);

    // One record: the current table is appended, two layouts and one shot.
    R one = R::fromRounds({round(1)}, table);
    EXPECT_EQ(one.ballDatas, R::layoutHex(round(1).balls) + "," + R::layoutHex(table.balls));
    // The shot is the table's (power 99); round(1) gives only its layout.
    EXPECT_EQ(one.hitDatas, R::shotHex(table.shot));

    std::vector<R::Round> eight;
    for (uint32_t i = 1; i <= 8; ++i) eight.push_back(round(i));
    R last = R::fromRounds(eight, table);
    std::string balls, hits;
    // Rounds 3 to 8 remain, and round 3 loses its shot: six layouts, five shots, no table.
    for (uint32_t i = 3; i <= 8; ++i) {
        balls += (i > 3 ? "," : "") + R::layoutHex(round(i).balls);
        if (i > 3) hits += (i > 4 ? "," : "") + R::shotHex(round(i).shot);
    }
    EXPECT_EQ(last.ballDatas, balls);
    EXPECT_EQ(last.hitDatas, hits);

    // Without records the table is not appended either.
    R none = R::fromRounds({}, table);
    EXPECT_EQ(none.ballDatas, "");
    EXPECT_EQ(none.hitDatas, "");
}
