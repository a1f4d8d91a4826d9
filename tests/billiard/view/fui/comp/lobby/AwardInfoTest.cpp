/*
 * Checks the daily award box, which either counts down to the next award, offers a collect button
 * or shows a log-in tip. Each test sets the fake clock and coin balance first, then hands over a
 * record, because the box works out the remaining time at that moment. From then on the countdown
 * follows the simulated time, not the fake clock. Dialog openings are read from the lobby's call
 * log.
 */
#include <gtest/gtest.h>

#include "LobbyEnv.h"
#include "billiard/configs/S.h"
#include "billiard/view/fui/comp/lobby/AwardInfo.h"

using namespace billiard;

namespace {

// The units differ: the waiting time is in seconds, the receipt time in milliseconds.
std::shared_ptr<DailyAwardVo> record(int32_t betweenSec, double receivedAtMs) {
    auto r = std::make_shared<DailyAwardVo>();
    r->betweenTime = betweenSec;
    r->getThisTime = receivedAtMs;
    return r;
}

// between and left are seconds, received and now are milliseconds. In the first row 101000 - 1000
// is 100 s, and 3600 - 100 leaves 3500.
struct LeftRow {
    int32_t between;
    double received;
    int64_t now;
    int32_t left;
};

class SecondsLeft : public ::testing::TestWithParam<LeftRow> {};

TEST_P(SecondsLeft, LessTheWholeSecondsSinceReceiptNeverBelowZero) {
    auto r = record(GetParam().between, GetParam().received);
    EXPECT_EQ(AwardInfo::setLastTime(*r, GetParam().now), GetParam().left);
    // The result is returned and also stored in the record, so both have to agree.
    EXPECT_EQ(r->lastTime, GetParam().left);
}

INSTANTIATE_TEST_SUITE_P(Records, SecondsLeft,
                         ::testing::Values(LeftRow{3600, 1000, 101000, 3500},  // received 100 s ago
                                           LeftRow{3600, 1000, 2999, 3599},    // 1.999 s count as 1
                                           LeftRow{3600, 0, 900000, 3600},     // never stamped: just received
                                           LeftRow{60, 1000, 70000, 0},        // long due
                                           LeftRow{0, 1000, 1000, 0}, LeftRow{-5, 1000, 1000, 0}));

class AwardBox : public ::testing::Test {
  protected:
    void SetUp() override { box = std::make_shared<AwardInfo>(lobby.services); }
    LobbyEnv lobby;
    std::shared_ptr<AwardInfo> box;
};

TEST_F(AwardBox, ARecordWithTimeLeftCountsDownFromWhatIsLeftNow) {
    // 100 s after receipt, 3500 of the 3600 seconds are left, which reads 0:58:20.
    lobby.calls.now = 101000;
    box->setDailyAwardVo(record(3600, 1000));
    EXPECT_FALSE(box->isCollectFace());
    EXPECT_TRUE(box->summaryLabel()->visible());
    EXPECT_TRUE(box->timeLabel()->visible());
    EXPECT_EQ(box->summaryLabel()->text(), S::dailyAwardNextTxt());
    EXPECT_EQ(box->timeLabel()->text(), "0:58:20");
    EXPECT_TRUE(box->countdown().running());
    lobby.env.advance(1000);
    EXPECT_EQ(box->timeLabel()->text(), "0:58:19");
    // While time is left, nothing opens the dialog.
    EXPECT_TRUE(lobby.calls.log.empty());
}

TEST_F(AwardBox, TheCountdownReachingZeroTurnsTheBoxToCollect) {
    lobby.calls.now = 5000;
    box->setDailyAwardVo(record(3, 5000));
    lobby.env.advance(2000);
    EXPECT_FALSE(box->isCollectFace());
    // The third second uses up the record's three, and the box changes face without a new record.
    lobby.env.advance(1000);
    EXPECT_TRUE(box->isCollectFace());
    EXPECT_FALSE(box->summaryLabel()->visible());
    EXPECT_FALSE(box->timeLabel()->visible());
    EXPECT_FALSE(box->countdown().running());
    EXPECT_TRUE(lobby.calls.log.empty());  // turning by itself never opens the dialog
    box->collectButton()->trigger();
    EXPECT_EQ(lobby.calls.log, std::vector<std::string>{"award"});
}

// The limit is 2000 coins: 1999 opens the dialog, exactly 2000 does not.
struct DueRow {
    const char* name;
    int32_t coins;
    int dueRecords;
    int opened;
};

class DueAward : public AwardBox, public ::testing::WithParamInterface<DueRow> {};

TEST_P(DueAward, APoorPlayerGetsTheDialogOpenedOnceARun) {
    lobby.calls.coins = GetParam().coins;
    lobby.calls.now = 9000;
    // Repeated due records keep the collect face, but only the first may open the dialog;
    // autoOpened remembers that across records.
    for (int i = 0; i < GetParam().dueRecords; ++i) {
        box->setDailyAwardVo(record(0, 8000));
        EXPECT_TRUE(box->isCollectFace());
        EXPECT_FALSE(box->countdown().running());
    }
    EXPECT_EQ(static_cast<int>(lobby.calls.log.size()), GetParam().opened);
    EXPECT_EQ(box->autoOpened(), GetParam().opened > 0);
}

INSTANTIATE_TEST_SUITE_P(Coins, DueAward,
                         ::testing::Values(DueRow{"Below", 1999, 1, 1}, DueRow{"BelowTwice", 1999, 2, 1},
                                           DueRow{"AtTheLimit", 2000, 2, 0}, DueRow{"Rich", 50000, 1, 0}),
                         [](const auto& i) { return std::string(i.param.name); });

TEST_F(AwardBox, WithoutARecordTheBoxShowsTheLogInTip) {
    lobby.calls.now = 0;
    box->setDailyAwardVo(record(100, 0));
    // Makes sure a countdown is really running, so the check after the null record proves that it
    // was stopped.
    ASSERT_TRUE(box->countdown().running());
    box->setDailyAwardVo(nullptr);
    EXPECT_FALSE(box->countdown().running());
    EXPECT_EQ(box->summaryLabel()->text(), S::awawrdTips());
    EXPECT_TRUE(box->summaryLabel()->visible());
    EXPECT_FALSE(box->timeLabel()->visible());
    EXPECT_EQ(box->timeLabel()->text(), "");
    EXPECT_FALSE(box->isCollectFace());
}

TEST_F(AwardBox, StopHaltsTheCountdownAndTheNextRecordRecomputes) {
    lobby.calls.now = 0;
    auto r = record(600, 0);
    box->setDailyAwardVo(r);
    box->stop();
    // Five seconds pass without a tick, so the label keeps its full ten minutes.
    lobby.env.advance(5000);
    EXPECT_EQ(box->timeLabel()->text(), "0:10:00");
    // Entering the lobby again sends the same record: its receipt time is what counts.
    r->getThisTime = 1;
    // 120001 - 1 is 120 s, and 600 - 120 leaves 480 s, or 0:08:00. The receipt time is 1 and not
    // 0, because 0 counts as never stamped.
    lobby.calls.now = 120001;
    box->setDailyAwardVo(r);
    EXPECT_EQ(box->timeLabel()->text(), "0:08:00");
    EXPECT_TRUE(box->countdown().running());
}

}  // namespace
