/*
 * Checks the single-player game against the clock: scoring, multiplier, combo, time left,
 * re-racking and stored records. The config proxy supplies the settings and keeps the best
 * results, and the game data proxy reads it through a raw pointer. A test first reports one rest
 * for the opening layout, then feeds shots as pots followed by a rest, and compares the running
 * totals. Time moves only when the test loop is advanced, so countdowns are exact. The last test
 * reads settings from XML without the fixture.
 */
#include <gtest/gtest.h>

#include "../MatchTestEnv.h"
#include "billiard/GameTable.h"
#include "billiard/model/game/time/TimeModeConfigProxy.h"
#include "billiard/model/game/time/TimeModeGameDataProxy.h"
#include "billiard/model/game/time/TimeModeGameOverVo.h"

using namespace billiard;
using billiard::testing::MatchTestEnv;

namespace {

class TimeModeTest : public MatchTestEnv {
  protected:
    static constexpr std::uint32_t TIME_ROOM = 119806;
    void SetUp() override {
        MatchTestEnv::SetUp();
        svc.rooms[std::to_string(TIME_ROOM)] = {2, 1, 3, 2};
        config = std::make_shared<TimeModeConfigProxy>();
        config->initShipped();
        // A constant clock keeps anything derived from the current time the same in every run.
        config->setClock([] { return 1.0e12; });
        tm = std::make_shared<TimeModeGameDataProxy>(config.get());
        facade().registerProxy(config);
        facade().registerProxy(tm);
        listen();
        TimeModeGameDataProxy::initGameData(EnterGameVo::forRoom(TIME_ROOM, true));
    }
    void TearDown() override {
        AbstractGameDataProxy::clearGameData();
        MatchTestEnv::TearDown();
    }

    // Reports the cue ball first, then the object balls in the given order, and the rest last,
    // because moveFinish closes the shot.
    void shot(std::vector<BallInPocketVo> pots, bool cue = false) {
        if (cue) tm->guideBallInPocket({0, 1});
        for (auto& p : pots) tm->targetBallInPocket(p);
        tm->moveFinish();
    }
    // Both flags are off, so the pot earns no extra; the banked ball in WorkedExample sets the
    // first of them.
    static BallInPocketVo plain(int n) { return {n, 0, false, false}; }

    // Declared before tm so that it is destroyed after it: tm holds only a raw pointer to the
    // config.
    std::shared_ptr<TimeModeConfigProxy> config;
    std::shared_ptr<TimeModeGameDataProxy> tm;
};

TEST_F(TimeModeTest, FreshGameAndFirstTurn) {
    EXPECT_EQ(tm->leftTime(), 120);
    EXPECT_EQ(tm->score(), 0);
    EXPECT_EQ(tm->multiple(), 1);
    EXPECT_EQ(tm->comboIn(), 0);
    EXPECT_EQ(tm->maxComboHit(), 1);
    EXPECT_EQ(tm->getCurrPlayerBallType(), -1);
    EXPECT_FALSE(tm->isShowAimDisable());
    tm->moveFinish();  // the first rest after the layout
    for (int i = 0; i < 3; ++i) shot({});
    // One layout rest plus three empty shots give 4, so the opening rest counts too.
    EXPECT_EQ(tm->hitCount(), 4);
    EXPECT_EQ(tm->maxComboHit(), 1);  // nothing potted
}

// Two balls, one banked: multiplier 1 -> 2, (100 + 100 + 50) x 2; then three plain pots of 200
// and a fourth that raises the multiplier to 2.5 before it scores 250.
TEST_F(TimeModeTest, WorkedExample) {
    tm->moveFinish();
    // Two balls in one shot raise the multiplier but do not advance the combo; the four single
    // pots that follow do, and the fourth turns the combo back to 0.
    shot({{1, 0, true, false}, plain(2)});
    EXPECT_EQ(tm->multiple(), 2);
    EXPECT_EQ(tm->score(), 500);
    int expected = 500;
    for (int i = 0; i < 3; ++i) {
        shot({plain(3 + i)});
        expected += 200;
        EXPECT_EQ(tm->score(), expected);
    }
    shot({plain(7)});
    EXPECT_EQ(tm->multiple(), 2.5);
    EXPECT_EQ(tm->score(), expected + 250);
    EXPECT_EQ(tm->comboIn(), 0);
    // An empty shot ends the run of potting shots, which was 1 + 3 + 1 = 5 long with 2 + 4 = 6
    // balls.
    shot({});
    EXPECT_EQ(tm->maxComboHit(), 5);
    EXPECT_EQ(tm->inPocketBalls(), 6);
    EXPECT_EQ(tm->inPocketHitCount(), 5);
}

TEST_F(TimeModeTest, CueBallWithTwoObjectBalls) {
    tm->moveFinish();
    shot({plain(1)});
    shot({plain(2)});  // multiplier still 1, combo 2
    recorder->clear();
    const int before = tm->leftTime();
    shot({plain(3), plain(4)}, true);
    // -30 s for the cue ball (multiplier floored at 1), +5 s per object ball.
    EXPECT_EQ(tm->leftTime(), before - 30 + 10);
    EXPECT_EQ(tm->multiple(), 2);
    // Two single pots at multiplier 1 give 100 each, then the pair gives (100 + 100) x 2 = 400, so
    // the raised multiplier already applies to the shot that raised it.
    EXPECT_EQ(tm->score(), 100 + 100 + 400);
    EXPECT_EQ(recorder->count(F::SHOW_TABLE_TIPS), 0u);  // no "Great!" after a pocketed cue ball
    EXPECT_EQ(tm->comboIn(), 2);                         // a multi-ball shot leaves the combo counter
    // Three balls add 2 to the multiplier where two balls added 1.
    shot({plain(5), plain(6), plain(9)});
    EXPECT_EQ(tm->multiple(), 4);
}

TEST_F(TimeModeTest, ClockRunsOutAndAimToolAddsTimeOnce) {
    svc.aimTools = {2, 0, 0};
    tm->moveFinish();
    tm->useAimTool(0);
    // The second use in the same turn changes nothing: 120 + 25 = 145, not 170.
    tm->useAimTool(0);
    EXPECT_EQ(tm->leftTime(), 145);
    EXPECT_EQ(tm->localGameAimTools()[0], 1);  // one tool booked
    tm->startGame();
    recorder->clear();
    // 144 steps of one second leave exactly one of the 145, the last moment before the game ends.
    loop.advance(144000, 1000);
    EXPECT_EQ(recorder->count(F::GAME_OVER), 0u);
    tm->pauseGame();
    loop.advance(5000, 1000);
    EXPECT_EQ(tm->leftTime(), 1);
    tm->restoreGame();
    loop.advance(1000, 1000);
    EXPECT_EQ(recorder->count(F::GAME_OVER), 1u);
    EXPECT_NE(recorder->lastBody<TimeModeGameOverVo>(F::GAME_OVER), nullptr);
    EXPECT_EQ(tm->leftTime(), 0);
    // The five seconds spent paused are not part of the played time.
    EXPECT_EQ(tm->passTime(), 145);
    tm->restoreGame();  // ignored once over
    EXPECT_FALSE(tm->clockRunning());
}

// Balls 1 to 10 are already pocketed on the table, so the pots reported below only tell the model
// about them. Five balls remain, which triggers a new rack, and ball 11 occupies a spot the rack
// would use.
TEST_F(TimeModeTest, ReRackAtFiveLeft) {
    std::vector<BallPtr> list;
    for (int n = 1; n <= 15; ++n)
        list.push_back(
            ball(n, 100 + 20 * n, 100, n <= 10 ? BallData::nSTATE_POCKETED : BallData::nSTATE_IN_PLAY));
    list[10]->setPosition(455, 189);  // ball 11 lies on the apex spot
    table->initBalls(15, list, ball(0, 150, 300));
    tm->moveFinish();
    std::vector<BallInPocketVo> pots;
    for (int n = 1; n <= 10; ++n) pots.push_back(plain(n));
    recorder->clear();
    shot(pots);
    EXPECT_EQ(recorder->count(F::RESET_ALL_BALL_AT_TIMEMODE), 1u);
    EXPECT_EQ(tm->rack(), 2);
    // No two balls overlap once the table mediator brings the not-in-play balls back.
    for (auto& b : billiard::gameTable().balls)
        if (b->state() != BallData::nSTATE_IN_PLAY && b != billiard::gameTable().guideBall)
            b->setState(BallData::nSTATE_IN_PLAY);
    for (size_t i = 0; i < billiard::gameTable().balls.size(); ++i)
        for (size_t j = i + 1; j < billiard::gameTable().balls.size(); ++j) {
            auto& a = billiard::gameTable().balls[i];
            auto& b = billiard::gameTable().balls[j];
            // Centres closer than 24 would mean overlapping balls; the small tolerance absorbs
            // rounding for balls that just touch.
            EXPECT_GE(std::hypot(a->positionX() - b->positionX(), a->positionY() - b->positionY()), 24 - 1e-6)
                << a->number() << " " << b->number();
        }
}

// A save writes when at least one value beats its record, and playCount grows only with such a
// write. Each kind of record stands alone: the 300 second game takes the time record and leaves
// the score at 1000.
TEST_F(TimeModeTest, BestRecords) {
    EXPECT_EQ(config->getHighScore(), 0);
    config->saveGameRecord(1000, 100, 20, 10, 12, 2.5, 4, 1);
    EXPECT_EQ(config->getHighScore(), 1000);
    EXPECT_EQ(svc.store["HIGH_TIMEMODE"]["playCount"], 1);
    // Equal score and everything else lower: nothing written.
    config->saveGameRecord(1000, 90, 1, 1, 1, 1, 1, 1);
    EXPECT_EQ(svc.store["HIGH_TIMEMODE"]["playCount"], 1);
    // A longer game takes the "time" kind even with a lower score.
    config->saveGameRecord(10, 300, 1, 1, 1, 1, 1, 1);
    EXPECT_EQ(config->getHighTime(), 300);
    EXPECT_EQ(config->getHighScore(), 1000);
    EXPECT_EQ(svc.store["HIGH_TIMEMODE"]["playCount"], 2);

    // A stored count read back from outside: never wraps, never goes below 1 after a save.
    struct Case {
        const char* stored;
        int after;
    } cases[] = {{"5", 6},    {"-3", 1},   {"2147483647", 2147483647}, {"18446744073709551615", 2147483647},
                 {"1e20", 1}, {"\"x\"", 1}};
    int best = 1000000;
    for (const auto& c : cases) {
        svc.store["HIGH_TIMEMODE"]["playCount"] = nlohmann::json::parse(c.stored);
        // Without a new best nothing would be written, and the planted count would be read back
        // unchanged.
        config->saveGameRecord(++best, 1, 1, 1, 1, 1, 1, 1);  // a new best each time
        EXPECT_EQ(svc.store["HIGH_TIMEMODE"]["playCount"], c.after) << c.stored;
    }
}

// Whole-number settings drop the fraction (90.7 becomes 90, 1.5 becomes 1), while comboMAdd keeps
// it. Text that is no number and a missing attribute both read as 0.
TEST(TimeModeConfigTest, AttributesReadAsTheirTypes) {
    pugi::xml_document doc;
    doc.load_string(
        R"(<timeMode type="119806" timeLimit="90.7" comboMAdd="0.25" sameInMAdd="1.5" addTime="x"/>)");
    TimeModeConfigProxy c;
    c.init(doc.child("timeMode"));
    EXPECT_EQ(c.roomType(), "119806");
    EXPECT_EQ(c.timeLimit(), 90);
    EXPECT_EQ(c.comboMAdd(), 0.25);
    EXPECT_EQ(c.sameInMAdd(), 1);
    EXPECT_EQ(c.addTime(), 0);
    EXPECT_EQ(c.useAimAddT(), 0);
}

}  // namespace
