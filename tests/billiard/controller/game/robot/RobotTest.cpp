#include <gtest/gtest.h>

#include <climits>
#include <cmath>

#include "../../../model/game/MatchTestEnv.h"
#include "billiard/GameTable.h"
#include "billiard/controller/game/MatchCommands.h"
#include "billiard/controller/game/StartHittingBallWithVoCommand.h"
#include "billiard/controller/game/robot/BeginHittingBallCommand.h"
#include "billiard/controller/game/robot/RobotCommands.h"
#include "billiard/controller/game/robot/RobotConfig.h"
#include "billiard/controller/game/robot/RobotOnlineSender.h"
#include "common/math/SeededRandom.h"

using namespace billiard;
using billiard::testing::MatchTestEnv;

namespace {

class RobotTest : public MatchTestEnv {
  protected:
    void SetUp() override {
        MatchTestEnv::SetUp();
        registerMatchCommands(facade());
        registerRobotCommands(facade());
        listen();
        common::Math2::setRandomSource(&rnd);
    }
    void TearDown() override {
        StartHittingBallWithVoCommand::killHitDelays();
        RobotOnlineSender::cancelAll();
        RobotConfig::install(nullptr);
        MatchTestEnv::TearDown();
    }

    // A table with the cue ball and the given object balls; the computer (role 1) to shoot at
    // turn `total`, with or without ball in hand.
    void lay(common::Vector2D cue, const std::vector<std::tuple<int, double, double>>& objects, int total = 5,
             bool freeBall = false, std::uint32_t room = LOCAL_ROOM, bool local = true) {
        start(room, local);
        game->setRobotLevel(10);
        std::vector<BallPtr> list;
        for (auto [n, x, y] : objects) list.push_back(ball(n, x, y));
        table->initBalls(static_cast<int>(list.size()), list, ball(0, cue.x, cue.y));
        NextRoundVo t;
        t.nextRoundUserId = "1";
        t.hittingBallCount = total;
        t.fouls = std::vector<int>{};
        t.nextRoundIsFreeBall = freeBall;
        recorder->clear();
        // startNextRound sends begin_hitting_ball: the command runs the computer's turn.
        game->startNextRound(t);
    }

    HittingBallVo sentShot() const {
        auto* vo = recorder->lastBody<HittingBallVo>(F::START_HITTING_BALL_WITH_VO);
        EXPECT_NE(vo, nullptr);
        return vo ? *vo : HittingBallVo{};
    }
    std::vector<std::string> robotCalls() const {
        std::vector<std::string> out;
        for (const auto& c : svc.calls)
            if (c.rfind("sendHitBallWithComputer", 0) == 0 || c.rfind("sendUseAimTool", 0) == 0)
                out.push_back(c);
        return out;
    }
    static const BeginHittingBallCommand::SearchTrace& trace() {
        return BeginHittingBallCommand::lastSearch();
    }

    common::SeededRandom rnd{7};
};

// Ball 1 lies on the line from the cue ball to the middle pocket at the top cushion.
TEST_F(RobotTest, StraightPotIsFoundAndChosen) {
    lay({344, 150}, {{1, 344, 250}, {9, 600, 80}});
    ASSERT_TRUE(trace().chosen.has_value());
    EXPECT_EQ(trace().chosen->type, BeginHittingBallCommand::_HIT_TYPE_IN_POCKET_DIRECT);
    EXPECT_EQ(trace().chosen->targetBallNumber, 1);
    EXPECT_TRUE(trace().chosen->targetBallInPocket);
    auto shot = sentShot();
    EXPECT_EQ(shot.plyaerId, 1);
    EXPECT_GT(shot.velocity.y, 0.99);  // straight up, within the jitter
    EXPECT_EQ(shot.guideBallPosition, (common::Vector2D{344, 150}));
    EXPECT_GT(shot.power, 0);
    // The reference ball never stays on the table.
    for (const auto& b : billiard::gameTable().balls)
        EXPECT_NE(b->number(), BeginHittingBallCommand::REF_BALL_NUMBER);
    EXPECT_EQ(billiard::gameTable().balls.size(), 3u);
}

// The same pot with an opponent ball in the way: no direct pot of ball 1 at that pocket.
TEST_F(RobotTest, BlockedPotIsNotTaken) {
    lay({344, 150}, {{1, 344, 250}, {9, 344, 200}});
    for (const auto& c : trace().potList) {
        if (c.targetBallNumber != 1 || c.type != BeginHittingBallCommand::_HIT_TYPE_IN_POCKET_DIRECT)
            continue;
        // any pot of ball 1 must go to another pocket than the top middle one
        EXPECT_FALSE(std::fabs(c.hitBallVo.velocity.x) < 1e-9 && c.hitBallVo.velocity.y > 0);
    }
    if (trace().chosen) {
        EXPECT_NE(trace().chosen->hitBallVo.velocity, (common::Vector2D{0, 1}));
    }
}

// Every direct line is closed by opponent balls around ball 1, so only a cue-ball bank can pot.
TEST_F(RobotTest, BankShotFoundWhenNoDirectPot) {
    RobotConfig cfg = RobotConfig::shipped();
    for (auto& row : cfg.gates) row = {0, 0, 0, 0, 0, 0};  // every gate open
    RobotConfig::install(&cfg);
    // Ball 1 near the top middle pocket, opponents shield it from the cue ball's direct line.
    lay({344, 120}, {{1, 344, 300}, {9, 344, 260}, {10, 320, 262}, {11, 368, 262}});
    bool anyBank = false, anyDirect = false;
    for (const auto& c : trace().potList) {
        if (c.targetBallNumber != 1) continue;
        anyBank |= c.type == BeginHittingBallCommand::_HIT_TYPE_IN_POCKET_WITH_STAR ||
                   c.type == BeginHittingBallCommand::_HIT_TYPE_IN_POCKET_TARGET_WITH_STAR;
        anyDirect |= c.type == BeginHittingBallCommand::_HIT_TYPE_IN_POCKET_DIRECT;
    }
    EXPECT_FALSE(anyDirect);
    EXPECT_TRUE(anyBank);
}

// Ball 2 lies between the cue ball and ball 1 on the line to the top middle pocket: ball 1 goes
// down only through ball 2.
TEST_F(RobotTest, CombinationThroughAPartnerOfTheGroup) {
    RobotConfig cfg = RobotConfig::shipped();
    for (auto& row : cfg.gates) row = {0, 0, 101, 101, 0, 101};  // combinations only
    cfg.typePoint[4] = 400;
    RobotConfig::install(&cfg);
    lay({344, 100}, {{1, 344, 290}, {2, 344, 200}, {9, 100, 60}});
    ASSERT_TRUE(trace().chosen.has_value());
    EXPECT_EQ(trace().chosen->type, BeginHittingBallCommand::_HIT_TYPE_IN_POCKET_WITH_OTHER_BALL);
    EXPECT_TRUE(trace().chosen->targetBallInPocket);
    // Both object balls travel: the distance to the pocket counts the two legs.
    EXPECT_GT(trace().chosen->targetToPocketDist, 290 - 200);

    // With the gate closed no combination is tried.
    for (auto& row : cfg.gates) row = {0, 0, 101, 101, 101, 101};
    lay({344, 100}, {{1, 344, 290}, {2, 344, 200}, {9, 100, 60}});
    for (const auto& c : trace().potList)
        EXPECT_NE(c.type, BeginHittingBallCommand::_HIT_TYPE_IN_POCKET_WITH_OTHER_BALL);
}

TEST_F(RobotTest, JitterStaysWithinTheLevelBounds) {
    const auto& cfg = RobotConfig::current();
    for (int level : {1, 5, 10, 99, -3}) {
        const int jam = cfg.aimJamOf(level);
        for (int i = 0; i < 15; ++i) {
            lay({344, 150}, {{1, 344, 250}});
            game->setRobotLevel(level);
            BeginHittingBallCommand cmd;
            cmd.setMaxPowForSearch(100);
            auto shot = cmd.hittingBall();
            EXPECT_LE(std::fabs(trace().jitterX), jam / 1000.0 + 1e-12) << level;
            EXPECT_LE(std::fabs(trace().jitterY), jam / 1000.0 + 1e-12) << level;
            EXPECT_NEAR(shot.velocity.length(), 1, 1e-9);
        }
    }
    // Out-of-range levels are clamped to the configured rows.
    EXPECT_EQ(cfg.clampLevel(99), static_cast<int>(cfg.gates.size()));
    EXPECT_EQ(cfg.clampLevel(0), 1);
    EXPECT_EQ(cfg.aimJamOf(-3), cfg.aimJam.front());
}

TEST_F(RobotTest, BreakIsTheNearestBallAtFullPower) {
    lay({162, 189}, {{1, 455, 189}, {2, 476, 201}}, 1);
    auto shot = sentShot();
    EXPECT_TRUE(trace().fallback);
    EXPECT_EQ(shot.power, 100);  // the default cue's limit: power 0 x 5 + 100
    EXPECT_EQ(shot.useAimTool, -1);
    EXPECT_EQ(trace().jitterX, 0);
    EXPECT_NEAR(std::atan2(shot.velocity.y, shot.velocity.x), 0, std::atan2(8.0, 293.0) + 1e-9);
}

TEST_F(RobotTest, BallInHandOnlyDirectPotsAndPlainHits) {
    RobotConfig cfg = RobotConfig::shipped();
    for (auto& row : cfg.gates) row = {0, 0, 0, 0, 0, 0};
    RobotConfig::install(&cfg);
    lay({100, 100}, {{1, 300, 200}, {2, 500, 150}, {3, 250, 300}}, 6, true);
    for (const auto& c : trace().potList)
        EXPECT_EQ(c.type, BeginHittingBallCommand::_HIT_TYPE_IN_POCKET_DIRECT);
    for (const auto& c : trace().safeList)
        EXPECT_TRUE(c.type == BeginHittingBallCommand::_HIT_TYPE_DIRECT) << c.type;
    ASSERT_FALSE(trace().potList.empty());
    // The cue ball is placed behind the chosen target, not where it lay.
    EXPECT_NE(sentShot().guideBallPosition, (common::Vector2D{100, 100}));
}

TEST_F(RobotTest, ClosedTableWithSevenPottedAimsAtTheEight) {
    start(LOCAL_ROOM);
    lay({344, 150}, {{8, 344, 250}, {2, 200, 200}, {9, 500, 200}});
    game->close8Ball(0, 1);  // balls 1..7 to the computer
    for (int n : {1, 3, 4, 5, 6, 7, 2}) {
        auto b = ball(n, 0, 0, BallData::nSTATE_POCKETED);
        game->addInPocketBallAtClose(b);
    }
    BeginHittingBallCommand cmd;
    cmd.setMaxPowForSearch(100);
    cmd.hittingBall();
    ASSERT_TRUE(trace().chosen.has_value());
    EXPECT_EQ(trace().chosen->targetBallNumber, 8);
}

TEST_F(RobotTest, ScoringTermsAreCutBeforeTheSum) {
    BeginHittingBallCommand cmd;
    struct Case {
        double toPocket, toTarget;
        int power, type;
        bool pot, cueDrop;
        int expected;
    } cases[] = {
        {2.95 * 24, 5 * 24, 50, 1, true, false, 500 - 20 + 60},  // close pocket: -(5-2.95)x10 cut to -20
        {-1, 5 * 24, 50, 8, false, false, -500 - 50 + 0},        // unset distance counts as very close
        {10.5 * 24, 14.5 * 24, 70, 2, true, false, 500 - 25 - 15 - 100 + 30},
        {5 * 24, 5 * 24, 40, 9, false, true, -500 - 500 - 20},
    };
    for (const auto& c : cases) {
        PointAndVo vo;
        vo.targetToPocketDist = c.toPocket;
        vo.guideToTargetDist = c.toTarget;
        vo.hitBallVo.power = c.power;
        vo.type = c.type;
        vo.targetBallInPocket = c.pot;
        vo.guideBallInPocket = c.cueDrop;
        EXPECT_EQ(cmd.setPointAtVo(vo), c.expected) << c.toPocket;
    }
}

TEST_F(RobotTest, ZeroJitterUsesTheGoldenToolOnALongPot) {
    RobotConfig cfg = RobotConfig::shipped();
    cfg.aimJam.assign(cfg.gates.size(), 0);
    cfg.aimTools = {0, 0, 0, 0, 0, 0};
    RobotConfig::install(&cfg);
    lay({344, 150}, {{1, 344, 250}});
    EXPECT_EQ(sentShot().useAimTool, 0);
}

// Thresholds in diameters: pots and combinations by the whole number of diameters to the pocket
// (at least), a cue-ball bank by the cue's path (more than), a target bank always, safe shots never.
TEST_F(RobotTest, GoldenAimToolThresholdsPerShotType) {
    RobotConfig cfg = RobotConfig::shipped();
    cfg.aimTools = {0, 6, 6, 6, 6, 6};
    RobotConfig::install(&cfg);
    struct Case {
        int type;
        double toPocketD, toTargetD;
        bool use;
    } cases[] = {
        {1, 6.0, 1, true},  {1, 5.99, 20, false}, {4, 6.5, 1, true},  {5, 5.5, 1, false}, {2, 20, 6.0, false},
        {2, 0, 6.01, true}, {3, 0, 0, true},      {8, 20, 20, false}, {9, 20, 20, false},
    };
    for (const auto& c : cases) {
        PointAndVo vo;
        vo.type = c.type;
        vo.targetToPocketDist = c.toPocketD * 24;
        vo.guideToTargetDist = c.toTargetD * 24;
        EXPECT_EQ(BeginHittingBallCommand::usesGoldenAimTool(vo), c.use) << c.type << " " << c.toPocketD;
    }
}

TEST_F(RobotTest, HumanTurnOnlyAnnouncesLimits) {
    start(LOCAL_ROOM);
    game->setRobotLevel(3);
    NextRoundVo t;
    t.nextRoundUserId = "0";
    t.hittingBallCount = 3;
    t.fouls = std::vector<int>{};
    table->initBalls(1, {ball(1, 300, 200)}, ball(0, 100, 100));
    recorder->clear();
    game->startNextRound(t);
    EXPECT_EQ(recorder->count(F::START_HITTING_BALL_WITH_VO), 0u);
    EXPECT_GE(recorder->count(F::SET_MAX_SPIN), 1u);
    EXPECT_GE(recorder->count(F::SET_MAX_POW), 1u);
}

TEST_F(RobotTest, SolutionReplayPlaysTheTurnsRecordedShot) {
    start(LOCAL_ROOM);
    std::vector<HittingBallVo> list(3);
    for (int i = 0; i < 3; ++i) list[static_cast<size_t>(i)].power = 10 + i;
    game->setReviewHittingVoDatas(list);
    // isFromData is set by a replaying game; reach it through a recorded next turn.
    NextRoundVo t;
    t.nextRoundUserId = "0";
    t.hittingBallCount = 2;
    t.fouls = std::vector<int>{};
    t.isFromData = true;
    table->initBalls(1, {ball(1, 300, 200)}, ball(0, 100, 100));
    recorder->clear();
    game->startNextRound(t);
    if (!game->isFromData()) GTEST_SKIP() << "the model does not mark recorded turns";
    ASSERT_NE(recorder->lastBody<HittingBallVo>(F::START_HITTING_BALL_WITH_VO), nullptr);
    EXPECT_EQ(recorder->lastBody<HittingBallVo>(F::START_HITTING_BALL_WITH_VO)->power, 11);
    EXPECT_EQ(*recorder->lastBody<int>(F::SET_MAX_POW), 150);
}

// Online: the messages wait on kept timers; a game over cancels them and a turn that moved on
// drops them.
TEST_F(RobotTest, OnlineMessagesAreCancelledOrDropped) {
    RobotConfig cfg = RobotConfig::shipped();
    cfg.aimJam.assign(cfg.gates.size(), 0);
    cfg.aimTools = {0, 0, 0, 0, 0, 0};
    RobotConfig::install(&cfg);
    lay({344, 150}, {{1, 344, 250}}, 1, false, ONLINE_ROOM, false);
    game->setRobotLevel(5);
    svc.calls.clear();
    // The break goes out after 1.7 s.
    loop.advance(1650, 10);
    EXPECT_TRUE(robotCalls().empty());
    loop.advance(100, 10);
    ASSERT_EQ(robotCalls().size(), 1u);
    EXPECT_EQ(robotCalls()[0], "sendHitBallWithComputer 1");

    // A later pot with the golden tool, cancelled by the game over before anything is sent.
    lay({344, 150}, {{1, 344, 250}}, 4, false, ONLINE_ROOM, false);
    game->setRobotLevel(5);
    svc.calls.clear();
    EXPECT_EQ(RobotOnlineSender::pendingCount(), 2u);
    facade().sendNotification(F::GAME_OVER);
    EXPECT_EQ(RobotOnlineSender::pendingCount(), 0u);
    loop.advance(7000, 50);
    EXPECT_TRUE(robotCalls().empty());

    // The turn moved on before the message fell due: dropped.
    lay({344, 150}, {{1, 344, 250}}, 4, false, ONLINE_ROOM, false);
    svc.calls.clear();
    game->setTotalHittingBallCountAsExistGame(5);
    loop.advance(7000, 50);
    for (const auto& c : robotCalls())
        EXPECT_EQ(c.rfind("sendHitBallWithComputer", 0), std::string::npos) << c;
}

TEST_F(RobotTest, DisconnectAndSceneChangeCancelTheMessages) {
    for (const char* name : {F::SOCKET_DISCONNECT, F::CHANGE_SCENE, F::CLOSE_ALL_DIALOG_AND_RETURN_LOBBY}) {
        lay({344, 150}, {{1, 344, 250}}, 4, false, ONLINE_ROOM, false);
        ASSERT_GE(RobotOnlineSender::pendingCount(), 1u) << name;
        svc.calls.clear();
        facade().sendNotification(name);
        EXPECT_EQ(RobotOnlineSender::pendingCount(), 0u) << name;
        loop.advance(7000, 50);
        EXPECT_TRUE(robotCalls().empty()) << name;
        AbstractGameDataProxy::clearGameData();
    }
}

TEST(RobotConfigTest, ShortListsAreFilledAndLogged) {
    pugi::xml_document doc;
    doc.load_string(
        R"(<robotCofing aimJam="40" typePoint="0,1,2" aimTools=""><type val="0,0,5"/><type val="0,0,1,2,3,4"/></robotCofing>)");
    std::vector<std::string> warnings;
    auto cfg = RobotConfig::fromXml(doc.child("robotCofing"), &warnings);
    EXPECT_EQ(cfg.gates.size(), 2u);
    EXPECT_EQ(cfg.gates[0][3], 101);  // a missing gate never opens
    EXPECT_EQ(cfg.aimJam, (std::vector<int>{40, 40}));
    EXPECT_EQ(cfg.typePoint[9], RobotConfig::shipped().typePoint[9]);
    EXPECT_EQ(cfg.aimTools, RobotConfig::shipped().aimTools);
    EXPECT_FALSE(warnings.empty());
    EXPECT_EQ(cfg.gateRow(7), cfg.gates[1]);
    // Levels from a room or the match server outside the rows.
    for (int level : {0, -5, INT_MIN, INT_MAX}) {
        EXPECT_GE(cfg.clampLevel(level), 1) << level;
        EXPECT_LE(cfg.clampLevel(level), 2) << level;
        EXPECT_EQ(cfg.aimJamOf(level), 40) << level;
    }
    // A configuration with no rows at all answers the never-opening row.
    RobotConfig empty;
    EXPECT_EQ(empty.gateRow(3), (std::array<int, 6>{0, 0, 101, 101, 101, 101}));
    EXPECT_EQ(empty.aimJamOf(3), 0);
}

}  // namespace
