/*
 * Plays a recorded shot through the facade on a virtual clock and reads back when each step of its
 * show was announced. A test picks turn, shooter and room with at(), sends the shot with play(),
 * moves time with run() and then asks when() or the recorder about the result. The waiting steps
 * are controlled through static functions of the command and belong to no single test, so they
 * must be dropped before the fixture goes. Times are milliseconds from the start of the show.
 */
#include <gtest/gtest.h>

#include "../../model/game/MatchTestEnv.h"
#include "billiard/controller/game/MatchCommands.h"
#include "billiard/controller/game/StartHittingBallWithVoCommand.h"
#include "common/math/SeededRandom.h"

using namespace billiard;
using billiard::testing::MatchTestEnv;

namespace {

// The show runs on the virtual clock; every step is read back from the recorder with its time.
class PlaybackTest : public MatchTestEnv {
  protected:
    void SetUp() override {
        MatchTestEnv::SetUp();
        registerMatchCommands(facade());
        listen();
        // The cue ball rests on the default spot of record(), so a default show needs no placing
        // step.
        auto cue = ball(0, 162, 189);
        table->initBalls(0, {ball(1, 455, 189)}, cue);
    }
    void TearDown() override {
        // Waiting steps are held statically and would otherwise fire into the next test's game.
        StartHittingBallWithVoCommand::killHitDelays();
        MatchTestEnv::TearDown();
    }

    // The game at a given turn with a given shooter.
    void at(int total, int shooter, std::uint32_t room = LOCAL_ROOM, bool local = true) {
        start(room, local);
        game->setTotalHittingBallCountAsExistGame(total);
        game->setCurrPlayer(static_cast<std::uint32_t>(shooter));
    }

    HittingBallVo record(double x = 162, double y = 189) {
        HittingBallVo vo;
        vo.guideBallPosition = {x, y};
        vo.velocity = {1, 0};
        vo.power = 60;
        return vo;
    }

    std::int64_t play(const HittingBallVo& vo) {
        std::int64_t t0 = clock->nowMs();
        // The recorder is emptied first, so its front entry is the first one this show caused.
        recorder->clear();
        facade().sendNotification(F::START_HITTING_BALL_WITH_VO, vo);
        return t0;
    }

    // Time of the first entry of that name after t0, -1 when none came.
    std::int64_t when(const std::string& name, std::int64_t t0) const {
        // Entries are scanned in recorded order, so a repeated name yields its earliest time; the
        // two approximate aims of a computer shot report 1500, that of the first.
        for (const auto& e : recorder->entries())
            if (e.name == name) return e.atMs - t0;
        return -1;
    }

    // Frames of 1 ms so step times are read exactly.
    void run(std::int64_t ms) { loop.advance(ms, 1); }
};

TEST_F(PlaybackTest, ComputerStrikesInItsWindow) {
    std::int64_t earliest = 1 << 30, latest = 0;
    for (std::uint64_t seed = 1; seed <= 25; ++seed) {
        common::SeededRandom r(seed);
        common::Math2::setRandomSource(&r);
        at(4, 1);
        game->setRobotLevel(2);
        auto t0 = play(record());
        run(7000);
        auto strike = when(F::START_HITTING_BALL, t0);
        ASSERT_GE(strike, 5100) << seed;
        ASSERT_LE(strike, 5900) << seed;
        earliest = std::min(earliest, strike);
        latest = std::max(latest, strike);
        EXPECT_EQ(recorder->count(F::UPDATE_CUE_ROTATION_BY_OPPONENT), 2u);
        EXPECT_EQ(when(F::UPDATE_CUE_ROTATION_BY_OPPONENT, t0), 1500);
        // The last 1800 ms are fixed, so the spread comes earlier: a strike at 5100 had its final
        // aim at 3300, one at 5900 at 4100.
        EXPECT_EQ(when(F::UPDATE_CUE_ROTATION_BY_OPPONENT_FINAL, t0) + 1800, strike);
        EXPECT_EQ(recorder->count(F::UPDATE_GUIDE_BALL_MOVE_POSITION), 0u);
        // The aim is sent as a point, cue ball position plus velocity: (162, 189) + (1, 0).
        EXPECT_EQ(*recorder->lastBody<common::Vector2D>(F::UPDATE_CUE_ROTATION_BY_OPPONENT_FINAL),
                  (common::Vector2D{163, 189}));
        // r is known by pointer and dies with this pass, so the global source must let go of it
        // here.
        common::Math2::setRandomSource(nullptr);
    }
    EXPECT_LT(earliest, latest);  // the aims do vary
}

TEST_F(PlaybackTest, ComputerBreakHasNoApproximateAims) {
    at(1, 1);
    auto t0 = play(record());
    run(4000);
    EXPECT_EQ(recorder->count(F::UPDATE_CUE_ROTATION_BY_OPPONENT), 0u);
    EXPECT_EQ(when(F::UPDATE_CUE_ROTATION_BY_OPPONENT_FINAL, t0), 1000);
    EXPECT_EQ(when(F::UPDATE_CUE_POWER_WITH_TWEEN, t0), 2000);
    EXPECT_EQ(when(F::START_HITTING_BALL, t0), 2800);
}

TEST_F(PlaybackTest, ComputerWithBallInHandPlacesTheCueBallFirst) {
    at(6, 1);
    // A recorded spot other than the table's (162, 189) adds the placing step and moves the first
    // approximate aim from 1500 to 700.
    auto t0 = play(record(200, 150));
    run(8000);
    EXPECT_EQ(when(F::UPDATE_GUIDE_BALL_MOVE_POSITION, t0), 500);
    EXPECT_EQ(*recorder->lastBody<common::Vector2D>(F::UPDATE_GUIDE_BALL_MOVE_POSITION),
              (common::Vector2D{200, 150}));
    EXPECT_EQ(when(F::UPDATE_CUE_ROTATION_BY_OPPONENT, t0), 700);
    EXPECT_EQ(recorder->count(F::START_HITTING_BALL), 1u);
}

TEST_F(PlaybackTest, TimesFromTheFinalAimToTheStroke) {
    // Offsets run from the final aim, -1 meaning the step is absent. The last row has both an aim
    // tool and spin: final aim at 500, spin at 1700, power at 3700, stroke at 5700.
    struct Case {
        int tool;
        double spinX;
        std::int64_t spin, power, stroke;
    } cases[] = {{-1, 0, -1, 1000, 1800},
                 {-1, 0.3, 800, 2400, 4000},
                 {0, 0, -1, 1400, 2600},
                 {0, 0.3, 1200, 3200, 5200}};
    for (const auto& c : cases) {
        at(5, 1, ONLINE_ROOM, false);  // an online human: no approximate aims
        auto vo = record();
        vo.useAimTool = c.tool;
        vo.guideBallPoint = {c.spinX, 0};
        auto t0 = play(vo);
        run(7000);
        auto fin = when(F::UPDATE_CUE_ROTATION_BY_OPPONENT_FINAL, t0);
        EXPECT_EQ(fin, 500);
        EXPECT_EQ(when(F::UPDATE_GUIDE_ANGLE, t0), c.spin == -1 ? -1 : fin + c.spin);
        EXPECT_EQ(when(F::UPDATE_CUE_POWER_WITH_TWEEN, t0), fin + c.power);
        EXPECT_EQ(when(F::START_HITTING_BALL, t0), fin + c.stroke);
        EXPECT_TRUE(StartHittingBallWithVoCommand::isFinal());
        EXPECT_EQ(recorder->count(F::UPDATE_CUE_ROTATION_BY_OPPONENT), 0u);
    }
}

TEST_F(PlaybackTest, ComputerAimToolShowUsesTheTool) {
    at(3, 1);
    game->setCueDatas("cue0");
    auto vo = record();
    vo.useAimTool = 0;
    auto t0 = play(vo);
    run(9000);
    EXPECT_EQ(recorder->count(F::USE_AIM_TOOLS), 1u);
    EXPECT_EQ(recorder->count(F::UPDATE_CUE_ROTATION_BY_OPPONENT_SLOW), 1u);
    EXPECT_GT(when(F::USE_AIM_TOOLS, t0), when(F::UPDATE_CUE_ROTATION_BY_OPPONENT, t0));
    EXPECT_EQ(recorder->count(F::START_HITTING_BALL), 1u);
    // The stored copy carries no aim tool.
    EXPECT_EQ(recorder->entries().front().name, F::SET_HIT_BALL_VO);
    EXPECT_EQ(std::any_cast<HittingBallVo>(recorder->entries().front().body).useAimTool, -1);
}

TEST_F(PlaybackTest, OwnShotOnlyStopsTheWave) {
    at(3, 0);
    auto vo = record();
    // Sent as 0, the power comes out as 30 in the stored copy.
    vo.power = 0;
    auto t0 = play(vo);
    run(8000);
    // SET_HIT_BALL_VO is sent while the command runs, before the recorder hears the notification
    // that started it.
    EXPECT_EQ(recorder->names(), (std::vector<std::string>{F::SET_HIT_BALL_VO, F::START_HITTING_BALL_WITH_VO,
                                                           F::HITTING_BALL_STOP_WAVE}));
    EXPECT_EQ(when(F::HITTING_BALL_STOP_WAVE, t0), 2100);
    EXPECT_EQ(std::any_cast<HittingBallVo>(recorder->entries().front().body).power, 30);
}

TEST_F(PlaybackTest, RecordedOwnShotIsPlayedWithoutApproximateAims) {
    at(3, 0);
    auto vo = record();
    // This flag makes the own seat's shot a show; without it the test above gets just the wave
    // stop.
    vo.isFromData = true;
    auto t0 = play(vo);
    run(8000);
    EXPECT_EQ(recorder->count(F::UPDATE_CUE_ROTATION_BY_OPPONENT), 0u);
    EXPECT_EQ(when(F::UPDATE_CUE_ROTATION_BY_OPPONENT_FINAL, t0), 500);
    EXPECT_EQ(recorder->count(F::START_HITTING_BALL), 1u);
}

TEST_F(PlaybackTest, CancelledShowStrikesNothing) {
    at(4, 1);
    play(record());
    // After the first approximate aim at 1500 and before the earliest final aim at 3300, so steps
    // are still waiting.
    run(3000);
    StartHittingBallWithVoCommand::killHitDelays();
    EXPECT_EQ(StartHittingBallWithVoCommand::pendingCount(), 0u);
    run(10000);
    EXPECT_EQ(recorder->count(F::START_HITTING_BALL), 0u);
    EXPECT_FALSE(StartHittingBallWithVoCommand::isFinal());
}

TEST_F(PlaybackTest, GameOverOrTheEndOfTheGameDataStopsTheShow) {
    // A show still running when its game ends must not strike into whatever the table holds next.
    for (bool clearData : {false, true}) {
        SCOPED_TRACE(clearData ? "game data cleared" : "game over");
        at(4, 1);
        play(record());
        run(3000);
        if (clearData)
            AbstractGameDataProxy::clearGameData();
        else
            game->setGameOver();
        // Checked before time moves on: ending the game itself has to drop the steps, as this test
        // never calls killHitDelays.
        EXPECT_EQ(StartHittingBallWithVoCommand::pendingCount(), 0u);
        run(10000);
        EXPECT_EQ(recorder->count(F::START_HITTING_BALL), 0u);
        EXPECT_EQ(recorder->count(F::UPDATE_CUE_POWER_WITH_TWEEN), 0u);
    }
}

TEST_F(PlaybackTest, ASecondShowReplacesTheFirst) {
    at(4, 1);
    auto first = record();
    first.power = 11;
    play(first);
    run(2000);
    auto second = record();
    second.power = 22;
    // Sent directly, since play() would clear the recorder and hide steps left over from the first
    // show.
    facade().sendNotification(F::START_HITTING_BALL_WITH_VO, second);
    run(10000);
    EXPECT_EQ(recorder->count(F::START_HITTING_BALL), 1u);
    EXPECT_EQ(recorder->count(F::UPDATE_CUE_POWER_WITH_TWEEN), 1u);
    EXPECT_EQ(*recorder->lastBody<int>(F::UPDATE_CUE_POWER_WITH_TWEEN), 22);
}

}  // namespace
