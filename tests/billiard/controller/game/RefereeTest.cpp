/*
 * Puts the rules of the game through finished shots without any physics. prepare() starts a room,
 * racks the table and opens the turn; play() then writes the shot's facts, drops the pots in order
 * and reports that the balls rest, which makes the rules judge. Results are read from the
 * recorder, the model, the booked records and the calls and reports kept in svc. The next turn is
 * sent after a delay, so the loop usually has to advance before it can be seen. Game data and svc
 * outlive a single shot, so tests that judge several games clear them in between.
 */
#include <gtest/gtest.h>

#include "../../model/game/MatchTestEnv.h"
#include "billiard/GameTable.h"
#include "billiard/collision/CollisionPoint.h"
#include "billiard/controller/game/BallInPocketCommand.h"
#include "billiard/controller/game/BallMovedFinishCommand.h"
#include "billiard/controller/game/MatchCommands.h"
#include "billiard/controller/game/StartHittingBallWithVoCommand.h"
#include "billiard/model/data/client/MoveErrorVo.h"
#include "billiard/model/game/TopTipsVo.h"
#include "billiard/vo/DemoData.h"

using namespace billiard;
using billiard::testing::MatchTestEnv;

namespace {

// A random source that answers the same value on each call, so a draw can be pinned to either side
// of its limit.
class FixedRandom : public common::IRandomSource {
  public:
    explicit FixedRandom(double v) : value(v) {}
    double next() override { return value; }
    double value;
};

// Drives the referee with a hand-made shot: who shoots, what was filed before, the first ball
// hit, the cushion count and the pots in dropping order.
class RefereeTest : public MatchTestEnv {
  public:
    void SetUp() override {
        MatchTestEnv::SetUp();
        registerMatchCommands(facade());
        listen();
    }

    // Filled by position throughout the tests, so the field order matters. S{5, 0, 0, {1, 2, 3},
    // {}, 4, 2, {8}} reads: turn 5, role 0 shoots and owns 1..7, balls 1 to 3 are filed, no
    // earlier fouls, ball 4 is hit first, two cushions, and the 8 drops.
    struct Shot {
        int total = 2;  // turn number of the shot (1: the break)
        int shooter = 0;
        int owner0 = -1;              // owner role of balls 1..7, -1: open table
        std::vector<int> filed;       // balls already filed under the shooter
        std::vector<int> priorFouls;  // the shooter's foul list before the shot
        int first = -1;               // first ball hit
        int cushions = 0;
        std::vector<int> pots;  // 0 is the cue ball
    };

    // Lays a table: the cue ball and every ball not filed, all in play.
    void prepare(const Shot& s, std::uint32_t room = LOCAL_ROOM, bool local = true) {
        start(room, local);
        std::vector<BallPtr> objects;
        BallPtr cue = ball(0, 162, 189);
        // Two rows between x = 310 and 450, odd numbers at y = 120 and even ones at 260: ball 3
        // lies at (330, 120), ball 12 at (420, 260).
        for (int n = 1; n <= 15; ++n) objects.push_back(ball(n, 300 + 10 * n, n % 2 ? 120 : 260));
        table->initBalls(15, objects, cue);
        NextRoundVo t;
        t.nextRoundUserId =
            local ? std::to_string(s.shooter) : (s.shooter == 0 ? svc.selfId : svc.opponentId);
        t.hittingBallCount = s.total;
        t.fouls = std::vector<int>{};
        game->startNextRound(t);
        ASSERT_EQ(game->getTotalHittingBallCount(), s.total);
        // Groups are settled before the filing below, because addInPocketBallAtClose is given no
        // role and the owner of a ball must already be known.
        if (s.owner0 != -1) game->close8Ball(0, s.owner0);
        for (int n : s.filed) {
            auto b = byNumber(n);
            b->setState(BallData::nSTATE_POCKETED);
            if (n == 8)
                game->addInPocketBall8Ball(s.shooter, b);
            else
                game->addInPocketBallAtClose(b);
        }
        // Set after startNextRound, which was handed an empty foul list for this turn.
        if (!s.priorFouls.empty()) game->setFaultDatasPublic(s.shooter, s.priorFouls);
        loop.advance(300);
        // Whatever the set-up announced is dropped, so the tests count only what the shot causes.
        // svc.reports is not cleared, so a test with several online games looks at its last entry.
        recorder->clear();
        svc.calls.clear();
    }

    void play(const Shot& s) {
        game->clearLastRoundData();  // the stroke
        // The facts are written by hand after the stroke's reset; first = -1 means the shot
        // touched no ball.
        ShotFacts::current().setFirstCollisionBallNumber(s.first);
        ShotFacts::current().setCollisionLineCount(s.cushions);
        // Pots go in one by one, in order, since a pot on an open table can settle the groups for
        // those after it. The state changes before the notification, as the ball has already left
        // the table when the rules hear of it.
        for (int n : s.pots) {
            auto b = byNumber(n);
            b->setState(BallData::nSTATE_POCKETED);
            facade().sendNotification(F::BALL_IN_POCKET, b);
        }
        facade().sendNotification(F::BALL_MOVED_FINISH, s.total);
        loop.advance(300);
    }

    static BallPtr byNumber(int n) {
        for (const auto& b : billiard::gameTable().balls)
            if (b->number() == n) return b;
        return nullptr;
    }
};

// One row of the rule table, filled by position like Shot. faults is the whole bit mask, while
// fouls holds one entry per foul shot with bit 4 left out. Wrong first ball (32), opponent's ball
// (4) and cue ball (1) give faults 37 but the entry 33.
struct Outcome {
    const char* name;
    RefereeTest::Shot shot;
    std::uint32_t faults;
    // Besides these, the rows use 1 for a legal win on the 8, 2 for the 8 potted too early, 3 for
    // the 8 potted with another fault after the seven own balls, and 4 for three fouls in a row.
    int verdict;  // -1 the game goes on, 100 the rack is replayed
    int next;     // next shooter, or the winner when a verdict stands
    bool freeBall;
    // The list keeps the last three entries: {1, 2, 32} plus a new 1 becomes {2, 32, 1}. A shot
    // without a foul empties it, and a lone bit 4 counts as such a shot.
    std::vector<int> fouls;  // the finished shooter's list handed to the next turn (or the verdict)
};

TEST_F(RefereeTest, EightBallOutcomes) {
    using S = Shot;
    // The bits as the rows use them: 1 cue ball potted, 2 no ball hit, 4 opponent's balls potted
    // but no own one, 32 wrong first ball, 64 the 8 potted too early, 128 no cushion although a
    // ball was hit and nothing fell. A potted 8 outranks the third foul, so {1, 2} plus 64 ends
    // with verdict 2 instead of 4. Some rows sit on both sides of a limit: the 8 hit first is a
    // fault with 6 balls filed and legal with 7.
    const Outcome cases[] = {
        // the break
        {"break pots a ball", S{1, 0, -1, {}, {}, 1, 4, {3}}, 0, -1, 0, false, {}},
        {"break pots two, open table", S{1, 1, -1, {}, {}, 1, 4, {2, 12}}, 0, -1, 1, false, {}},
        {"break drives to a cushion only", S{1, 0, -1, {}, {}, 1, 3, {}}, 0, -1, 1, false, {}},
        {"break reaches no cushion", S{1, 0, -1, {}, {}, 1, 0, {}}, 128, -1, 1, true, {128}},
        // open table
        {"open: other group's ball potted, counted", S{2, 0, -1, {}, {}, 4, 2, {13}}, 0, -1, 0, false, {}},
        {"open: group assigned by the pot", S{2, 0, -1, {}, {}, 4, 2, {6}}, 0, -1, 0, false, {}},
        {"open: the 8 first", S{2, 0, -1, {}, {}, 8, 2, {}}, 32, -1, 1, true, {32}},
        {"open: the 8 potted", S{2, 0, -1, {}, {}, 3, 2, {8}}, 64, 2, 1, false, {64}},
        // each fault bit alone (closed table, role 0 owns 1..7)
        {"bit 1", S{5, 0, 0, {}, {}, 3, 2, {0}}, 1, -1, 1, true, {1}},
        {"bit 2", S{5, 0, 0, {}, {}, -1, 2, {}}, 2, -1, 1, true, {2}},
        {"bit 4", S{5, 0, 0, {}, {}, 3, 2, {10}}, 4, -1, 1, false, {}},
        {"bit 32", S{5, 0, 0, {}, {}, 10, 2, {}}, 32, -1, 1, true, {32}},
        {"bit 64", S{5, 0, 0, {1, 2, 3}, {}, 4, 2, {8}}, 64, 2, 1, false, {64}},
        {"bit 128", S{5, 0, 0, {}, {}, 3, 0, {}}, 128, -1, 1, true, {128}},
        // combined
        {"no ball hit, cue ball potted", S{5, 0, 0, {}, {}, -1, 0, {0}}, 3, -1, 1, true, {3}},
        {"cue ball potted, no cushion: not 128", S{5, 0, 0, {}, {}, 3, 0, {0}}, 1, -1, 1, true, {1}},
        {"opponent's ball and the cue ball", S{5, 0, 0, {}, {}, 3, 2, {10, 0}}, 5, -1, 1, true, {1}},
        {"wrong first ball, cue ball potted", S{5, 0, 0, {}, {}, 9, 2, {0}}, 33, -1, 1, true, {33}},
        {"wrong first ball, pots own ball", S{5, 0, 0, {}, {}, 9, 2, {2}}, 32, -1, 1, true, {32}},
        {"own ball potted: keeps the table", S{5, 1, 0, {}, {}, 12, 1, {12}}, 0, -1, 1, false, {}},
        // bit 4 joins any other fault of a shot that pots only opponent balls; the entry has no 4
        {"wrong first ball, opponent's ball potted", S{5, 0, 0, {}, {}, 9, 2, {10}}, 36, -1, 1, true, {32}},
        {"wrong first ball, opponent's ball and the cue ball",
         S{5, 0, 0, {}, {}, 9, 2, {10, 0}},
         37,
         -1,
         1,
         true,
         {33}},
        {"no ball hit, opponent's ball potted", S{5, 1, 0, {}, {}, -1, 2, {3}}, 6, -1, 0, true, {2}},
        {"own and opponent's balls potted: one counts",
         S{5, 0, 0, {}, {}, 3, 2, {10, 3}},
         0,
         -1,
         0,
         false,
         {}},
        // the break
        {"break: cue ball and an object ball", S{1, 0, -1, {}, {}, 1, 4, {3, 0}}, 1, -1, 1, true, {1}},
        {"break: other group first, both counted", S{1, 1, -1, {}, {}, 9, 4, {3, 11}}, 0, -1, 1, false, {}},
        {"the 8 on the break", S{1, 0, -1, {}, {}, 1, 3, {8}}, 64, 100, 0, false, {}},
        {"the 8 and the cue ball on the break", S{1, 1, -1, {}, {}, 1, 3, {4, 8, 0}}, 65, 100, 0, false, {}},
        // the 8-ball
        {"8 first with 7 filed is legal",
         S{6, 0, 0, {1, 2, 3, 4, 5, 6, 7}, {}, 8, 1, {}},
         0,
         -1,
         1,
         false,
         {}},
        {"8 first with 6 filed", S{6, 0, 0, {1, 2, 3, 4, 5, 6}, {}, 8, 1, {}}, 32, -1, 1, true, {32}},
        {"8 first with 6 filed, then the 7th potted",
         S{6, 0, 0, {1, 2, 3, 4, 5, 6}, {}, 8, 1, {7}},
         32,
         -1,
         1,
         true,
         {32}},
        {"8 potted legally", S{6, 0, 0, {1, 2, 3, 4, 5, 6, 7}, {}, 8, 1, {8}}, 0, 1, 0, false, {}},
        {"8 potted with the cue ball",
         S{6, 0, 0, {1, 2, 3, 4, 5, 6, 7}, {}, 8, 1, {8, 0}},
         1,
         3,
         1,
         false,
         {1}},
        {"last own ball then the 8", S{6, 0, 0, {1, 2, 3, 4, 5, 6}, {}, 7, 1, {7, 8}}, 64, 2, 1, false, {64}},
        {"the 8 then the last own ball",
         S{6, 0, 0, {1, 2, 3, 4, 5, 6}, {}, 7, 1, {8, 7}},
         64,
         2,
         1,
         false,
         {64}},
        {"8 potted early by role 1", S{6, 1, 0, {9}, {}, 10, 1, {8}}, 64, 2, 0, false, {64}},
        {"8 potted early with the cue ball", S{6, 0, 0, {1}, {}, 2, 1, {8, 0}}, 65, 2, 1, false, {65}},
        {"8 potted after a wrong first ball",
         S{6, 0, 0, {1, 2, 3, 4, 5, 6, 7}, {}, 9, 1, {8}},
         32,
         3,
         1,
         false,
         {32}},
        {"8 potted legally by role 1",
         S{8, 1, 0, {9, 10, 11, 12, 13, 14, 15}, {}, 8, 1, {8}},
         0,
         1,
         1,
         false,
         {}},
        // consecutive fouls
        {"third foul in a row", S{7, 1, 0, {}, {1, 2}, -1, 0, {}}, 2, 4, 0, false, {1, 2, 2}},
        {"a clean pot clears the list", S{7, 1, 0, {}, {1, 2}, 12, 1, {12}}, 0, -1, 1, false, {}},
        {"a bit-4 shot clears the list", S{7, 1, 0, {}, {1, 2}, 12, 1, {3}}, 4, -1, 0, false, {}},
        {"second foul", S{7, 1, 0, {}, {32}, 3, 1, {}}, 32, -1, 0, true, {32, 32}},
        // the verdict comes first: bit 4 is not added to a game-ending shot
        {"third foul as the opponent's ball and the cue ball",
         S{7, 0, 0, {}, {2, 128}, 3, 2, {10, 0}},
         1,
         4,
         1,
         false,
         {2, 128, 1}},
        {"third foul that pots the 8 early", S{7, 0, 0, {}, {1, 2}, 3, 2, {8}}, 64, 2, 1, false, {1, 2, 64}},
        {"third foul that files the 8",
         S{7, 0, 0, {1, 2, 3, 4, 5, 6, 7}, {1, 2}, 8, 1, {8, 0}},
         1,
         3,
         1,
         false,
         {1, 2, 1}},
        {"a carried list of three and one more foul",
         S{7, 0, 0, {}, {1, 2, 32}, 3, 2, {0}},
         1,
         4,
         1,
         false,
         {2, 32, 1}},
        {"a bit-4 shot is no third foul", S{7, 0, 0, {}, {1, 2}, 3, 2, {10}}, 4, -1, 1, false, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        prepare(c.shot);
        play(c.shot);
        EXPECT_EQ(game->faultType(), c.faults);
        // lastBody gives null when nothing was sent, so this pair of pointers tells the three
        // endings apart: over alone is set for a verdict, next alone for a further turn, neither
        // for a re-rack.
        const auto* over = recorder->lastBody<GameOverVo>(F::GAME_OVER);
        const auto* next = recorder->lastBody<NextRoundVo>(F::NEXT_ROUND);
        if (c.verdict == 100) {
            // No verdict and no next turn: the same room starts again with a new rack.
            EXPECT_EQ(over, nullptr);
            EXPECT_EQ(next, nullptr);
            const auto* entry = recorder->lastBody<EnterGameVo>(F::ENTER_GAME_BY_TYPE);
            ASSERT_NE(entry, nullptr);
            EXPECT_TRUE(entry->isResetGame);
            EXPECT_EQ(entry->roomType, LOCAL_ROOM);
            EXPECT_TRUE(recorder->lastBody<TopTipsVo>(F::SHOW_TOP_TIPS));
            auto r = records->getLocalRoomRecrod(std::to_string(LOCAL_ROOM));
            EXPECT_EQ(r.win + r.lost, 0);
        } else if (c.verdict == -1) {
            EXPECT_EQ(over, nullptr);
            ASSERT_NE(next, nullptr);
            EXPECT_EQ(next->nextRoundUserId, std::to_string(c.next));
            EXPECT_EQ(next->nextRoundIsFreeBall, c.freeBall);
            // 99 is in no expected list, so a missing foul list fails even where an empty one is
            // expected.
            EXPECT_EQ(next->fouls.value_or(std::vector<int>{99}), c.fouls);
            EXPECT_EQ(next->hittingBallCount, c.shot.total + 1);
            EXPECT_EQ(next->countDown, 0);
        } else {
            EXPECT_EQ(next, nullptr);
            ASSERT_NE(over, nullptr);
            EXPECT_EQ(over->gameOverType, c.verdict);
            EXPECT_EQ(over->winPlayerId, std::to_string(c.next));
            EXPECT_TRUE(over->isLocal);
            // foulsDatas is keyed by user id even in a local game, while winPlayerId above is the
            // role number as text.
            std::string shooterId = c.shot.shooter == 0 ? svc.selfId : svc.opponentId;
            EXPECT_EQ(over->foulsDatas.at(shooterId), c.fouls);
            EXPECT_EQ(over->winCoin, 100);
            EXPECT_TRUE(svc.gameOverFlag);
            auto r = records->getLocalRoomRecrod(std::to_string(LOCAL_ROOM));
            EXPECT_EQ(r.win + r.lost, 1);
            // The record is kept from the view of role 0: a win of role 1 is booked as lost.
            EXPECT_EQ(r.win, c.next == 0 ? 1 : 0);
            // The third foul shows on the seat at once.
            if (c.verdict == 4) {
                EXPECT_EQ(*game->getFaultDatasByRole(c.shot.shooter), c.fouls);
            }
        }
        // Reset between cases.
        svc.gameOverFlag = false;
        // Results are counted from zero in each row; win + lost == 1 fails if the last row's
        // booking stays.
        svc.store = nlohmann::json::object();
        AbstractGameDataProxy::clearGameData();
    }
}

TEST_F(RefereeTest, GroupAssignmentFilesTheHoldingList) {
    // Role 1 shoots on an open table, hits 4 first and drops 13, then 6. Since 4 and 6 are of the
    // same group, 6 gives 1..7 to role 1.
    Shot s{2, 1, -1, {}, {}, 4, 2, {13, 6}};
    prepare(s);
    // Two balls potted earlier, one of each group, still wait without an owner; settling the
    // groups has to hand each to its side.
    game->addInPocketBallInTemp(byNumber(3));
    game->addInPocketBallInTemp(byNumber(11));
    play(s);
    // 13 went to the holding list (first ball 4 is of the other group), 6 settles the groups.
    ASSERT_TRUE(game->isClose8Ball());
    EXPECT_EQ(game->getCloseData(), (std::vector<int>{1, 0}));
    EXPECT_EQ(game->getInPocketBallsLenght(1), 2);  // 3 and 6
    EXPECT_EQ(game->getInPocketBallsLenght(0), 2);  // 11 and 13
    // Only the pots of this shot count, 13 and 6; the waiting 3 and 11 do not.
    EXPECT_EQ(game->oneShotComboBall(), 2);
    EXPECT_EQ(game->faultType(), 0u);
}

TEST_F(RefereeTest, BreakerDraw) {
    // The limit between the two roles lies between 0.505 and 0.515. In a friend room even a draw
    // of 0.999 leaves the break with role 0.
    struct Case {
        std::uint32_t room;
        double draw;
        int breaker;
    } cases[] = {{LOCAL_ROOM, 0.505, 0},
                 {LOCAL_ROOM, 0.515, 1},
                 {LOCAL_ROOM, 0.0, 0},
                 {LOCAL_ROOM, 0.999, 1},
                 {FRIEND_ROOM, 0.999, 0}};
    for (const auto& c : cases) {
        FixedRandom r(c.draw);
        common::Math2::setRandomSource(&r);
        start(c.room);
        recorder->clear();
        // Turn 0 coming to rest means the rack is laid and no shot was played, so the rules name a
        // breaker in place of judging.
        facade().sendNotification(F::BALL_MOVED_FINISH, 0);
        loop.advance(300);
        const auto* next = recorder->lastBody<NextRoundVo>(F::NEXT_ROUND);
        ASSERT_NE(next, nullptr);
        EXPECT_EQ(next->nextRoundUserId, std::to_string(c.breaker)) << c.draw;
        EXPECT_FALSE(next->nextRoundIsFreeBall);
        EXPECT_EQ(next->hittingBallCount, 1);
        EXPECT_TRUE(next->fouls && next->fouls->empty());
        EXPECT_EQ(game->getRoundDatas().size(), 1u);
        common::Math2::setRandomSource(nullptr);
        AbstractGameDataProxy::clearGameData();
    }
}

TEST_F(RefereeTest, EightOnTheBreakReRacks) {
    // The 8 drops with three cushion contacts on turn 1. Fault bit 64 is set as for an early 8,
    // yet no verdict follows; the tip and a reset entry take its place.
    Shot s{1, 0, -1, {}, {}, 1, 3, {8}};
    prepare(s);
    play(s);
    EXPECT_EQ(game->faultType(), 64u);
    EXPECT_EQ(recorder->count(F::GAME_OVER), 0u);
    EXPECT_EQ(recorder->count(F::NEXT_ROUND), 0u);
    ASSERT_TRUE(recorder->lastBody<TopTipsVo>(F::SHOW_TOP_TIPS));
    const auto* entry = recorder->lastBody<EnterGameVo>(F::ENTER_GAME_BY_TYPE);
    ASSERT_TRUE(entry);
    EXPECT_TRUE(entry->isResetGame);
}

TEST_F(RefereeTest, OffTableErrorEndsTheLocalGameWithoutAResult) {
    Shot s{6, 0, 0, {1, 2, 3, 4, 5, 6, 7}, {}, 8, 1, {8}};
    prepare(s);
    byNumber(12)->setPosition(-500, 100);  // a legal win, but a ball lies off the table
    play(s);
    // The position check outranks the verdict: the shot would win with type 1, yet the error ends
    // the game and nothing is booked.
    const auto* err = recorder->lastBody<MoveErrorVo>(F::BIG_GAME_ERROR);
    ASSERT_TRUE(err);
    EXPECT_EQ(err->type, 1);
    EXPECT_TRUE(err->exitGame);
    EXPECT_EQ(recorder->count(F::GAME_OVER), 0u);
    EXPECT_EQ(recorder->count(F::NEXT_ROUND), 0u);
    EXPECT_EQ(records->getLocalRoomRecrod(std::to_string(LOCAL_ROOM)).win, 0);
    EXPECT_EQ(MatchSchedule::pendingCount(), 0u);
}

// The table drops a ball that rests inside a capture zone before the rest is judged; the rules
// take one found there as on the table and leave it alone, since a capture now would be filed
// with the next shot.
TEST_F(RefereeTest, BallRestingInACaptureZoneIsNotOffTheTableAndIsLeftToTheTable) {
    Shot s{5, 0, 0, {}, {}, 3, 2, {}};
    prepare(s);
    // Two units off the pocket centre on each axis, about 2.8 away and well inside the 15.
    byNumber(12)->setPosition(30, 31);  // within 15 of the pocket at (28, 29)
    play(s);
    EXPECT_EQ(byNumber(12)->state(), BallData::nSTATE_IN_PLAY);
    EXPECT_EQ(BallMovedFinishCommand::vaildBallRange(), -1);
    EXPECT_EQ(recorder->count(F::BIG_GAME_ERROR), 0u);
}

TEST_F(RefereeTest, ASecondVerdictIsNotBooked) {
    Shot s{6, 0, 0, {1, 2, 3, 4, 5, 6, 7}, {}, 8, 1, {8}};
    prepare(s);
    // With the flag raised, the winning 8 leads back to the lobby; announcing or booking it would
    // count one game twice.
    svc.gameOverFlag = true;  // the game already ended
    play(s);
    EXPECT_EQ(recorder->count(F::GAME_OVER), 0u);
    EXPECT_EQ(recorder->count(F::CLOSE_ALL_DIALOG_AND_RETURN_LOBBY), 1u);
    EXPECT_EQ(records->getLocalRoomRecrod(std::to_string(LOCAL_ROOM)).win, 0);
}

TEST_F(RefereeTest, PendingNextTurnIsCancelledByGameOver) {
    Shot s{5, 0, 0, {}, {}, -1, 2, {}};
    prepare(s);
    // The steps of play() by hand, because play() lets 300 ms pass and the next turn would be out
    // before the game is ended.
    game->clearLastRoundData();
    facade().sendNotification(F::BALL_MOVED_FINISH, 5);
    game->setGameOver();
    loop.advance(500);
    EXPECT_EQ(recorder->count(F::NEXT_ROUND), 0u);
}

TEST_F(RefereeTest, MultipleModeStakeIsCappedByTheCoins) {
    Shot s{6, 0, 0, {1, 2, 3, 4, 5, 6, 7}, {}, 8, 1, {8, 0}};
    prepare(s, MULTIPLE_ROOM);
    // Only the last of the three multiples changes, from 0 to 2, as the cue ball falls with the 8.
    game->setMultiples({5, 0, 0});
    svc.coins = 250;
    play(s);
    const auto* over = recorder->lastBody<GameOverVo>(F::GAME_OVER);
    ASSERT_TRUE(over);
    EXPECT_EQ(over->gameOverType, 3);
    EXPECT_EQ(game->getMultiples(), (std::vector<int>{5, 0, 2}));  // a foul at the end
    EXPECT_EQ(over->winCoin, 250);
}

TEST_F(RefereeTest, ResumeBetweenShotsRestoresTheTurn) {
    Shot s{9, 0, 0, {}, {}, -1, 0, {}};
    prepare(s);
    // The saved turn belongs to role 1, so of the two foul lists "1" is the one that must come
    // back, {2, 1} and not {4}.
    svc.localGameData = nlohmann::json{{"passTime", 42000},
                                       {"nextRound", {{"currUser", "1"}, {"freeBall", true}}},
                                       {"fouls", {{"1", {2, 1}}, {"self", {4}}}},
                                       {"multiples", {3, 1, 1}}};
    facade().sendNotification(F::BALL_MOVED_FINISH, 9);
    EXPECT_EQ(game->currPlayer(), 1u);
    // The save is used up by the first rest; left in place it would be found again after the next
    // shot.
    EXPECT_FALSE(svc.localGameData);
    loop.advance(300);
    const auto* next = recorder->lastBody<NextRoundVo>(F::NEXT_ROUND);
    ASSERT_TRUE(next);
    EXPECT_EQ(next->nextRoundUserId, "1");
    EXPECT_TRUE(next->nextRoundIsFreeBall);
    EXPECT_EQ(*next->fouls, (std::vector<int>{2, 1}));
    EXPECT_EQ(game->passGameTime(), 42000);
    EXPECT_EQ(game->faultType(), 0u);  // no rules on the first rest after a restore
}

TEST_F(RefereeTest, ResumedMultipleGameKeepsItsMultiplier) {
    Shot s{9, 0, 0, {}, {}, -1, 0, {}};
    prepare(s, MULTIPLE_ROOM);
    // As the resume lays it out: a fresh model with only the total restored.
    start(MULTIPLE_ROOM);
    game->setTotalHittingBallCountAsExistGame(8);
    svc.localGameData = nlohmann::json{{"passTime", 1000},
                                       {"nextRound", {{"currUser", "0"}, {"freeBall", false}}},
                                       {"fouls", {{"self", {1}}}},
                                       {"multiples", {3, 1, 2}}};
    facade().sendNotification(F::BALL_MOVED_FINISH, 9);
    loop.advance(300);
    ASSERT_TRUE(recorder->lastBody<NextRoundVo>(F::NEXT_ROUND));
    // The test starts the announced turn itself; that must leave the restored multiples as they
    // are.
    game->startNextRound(*recorder->lastBody<NextRoundVo>(F::NEXT_ROUND));
    EXPECT_EQ(game->getMultiples(), (std::vector<int>{3, 1, 2}));
    // Role 0 is "0" in the saved turn but "self" in the saved foul map; the list has to be found
    // across the two names.
    EXPECT_EQ(*game->getFaultDatasByRole(0), (std::vector<int>{1}));
}

TEST_F(RefereeTest, MalformedSavedGamesResumeWithoutThrowing) {
    // The saved game comes from the device's store: values of the wrong type or size are read
    // as absent, never thrown out of the rules or cast out of range.
    struct Case {
        const char* what;
        // A readable value survives and any other falls back to a default. The number 1 is still
        // read as shooter "1", a null or a list gives role 0, a free ball counts only as a real
        // boolean, and a pass time of 1e30 or -5 becomes 0.
        nlohmann::json saved;
        std::string next;
        bool freeBall;
        int passTime;
    } cases[] = {
        {"shooter as a number", {{"nextRound", {{"currUser", 1}, {"freeBall", true}}}}, "1", true, 0},
        {"shooter and flag of other types",
         {{"nextRound", {{"currUser", nullptr}, {"freeBall", "yes"}}}},
         "0",
         false,
         0},
        {"shooter as a list", {{"nextRound", {{"currUser", {1}}, {"freeBall", 1}}}}, "0", false, 0},
        {"pass time beyond int", {{"passTime", 1e30}, {"nextRound", {{"currUser", "1"}}}}, "1", false, 0},
        {"negative pass time", {{"passTime", -5}, {"nextRound", {{"currUser", "0"}}}}, "0", false, 0},
        {"shot numbers beyond int",
         {{"hitBallData", {{"playerId", -1e20}, {"pow", 1e300}, {"vx", 1.0}, {"gbpsx", "x"}}}},
         "0",
         false,
         0},
        {"fouls not a map", {{"nextRound", {{"currUser", "0"}}}, {"fouls", {1, 2}}}, "0", false, 0},
        {"neither turn nor shot", {{"passTime", 700}}, "0", false, 700},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Shot s{4, 0, 0, {}, {}, -1, 0, {}};
        prepare(s);
        svc.localGameData = c.saved;
        EXPECT_NO_THROW(facade().sendNotification(F::BALL_MOVED_FINISH, 4));
        loop.advance(300);
        const auto* next = recorder->lastBody<NextRoundVo>(F::NEXT_ROUND);
        ASSERT_TRUE(next);
        EXPECT_EQ(next->nextRoundUserId, c.next);
        EXPECT_EQ(next->nextRoundIsFreeBall, c.freeBall);
        // An unusable foul map gives an empty list, not a missing one; 99 makes the difference
        // visible.
        EXPECT_EQ(next->fouls.value_or(std::vector<int>{99}), std::vector<int>{});
        EXPECT_EQ(game->passGameTime(), c.passTime);
        EXPECT_FALSE(svc.localGameData);
        if (const auto* shot = recorder->lastBody<HittingBallVo>(F::START_HITTING_BALL_WITH_VO)) {
            EXPECT_EQ(shot->power, 0);
            EXPECT_EQ(shot->plyaerId, 0);
        }
        // A shot restored by this row could still be playing when the next game is laid out.
        StartHittingBallWithVoCommand::killHitDelays();
        AbstractGameDataProxy::clearGameData();
    }
}

TEST_F(RefereeTest, ResumeDuringAShotReplaysItAsRecorded) {
    Shot s{4, 0, 0, {}, {}, -1, 0, {}};
    prepare(s);
    // The save holds a shot instead of a next turn, so the game stopped during that shot. gbpsx
    // and gbpsy give the cue ball's place, vx and vy the velocity, pow the power.
    svc.localGameData = nlohmann::json{{"passTime", 500},
                                       {"hitBallData",
                                        {{"playerId", 0},
                                         {"gbpx", 0.1},
                                         {"gbpy", 0.2},
                                         {"gbpsx", 200.0},
                                         {"gbpsy", 150.0},
                                         {"vx", 0.6},
                                         {"vy", 0.8},
                                         {"pow", 70}}},
                                       {"fouls", {{"self", {}}}}};
    facade().sendNotification(F::BALL_MOVED_FINISH, 4);
    loop.advance(300);
    const auto* next = recorder->lastBody<NextRoundVo>(F::NEXT_ROUND);
    ASSERT_TRUE(next);
    EXPECT_TRUE(next->isFromData);
    EXPECT_EQ(next->nextRoundUserId, "0");
    EXPECT_FALSE(next->nextRoundIsFreeBall);
    // The announced turn carries isFromData; once it is started, the recorded shot is sent within
    // the next 300 ms.
    game->startNextRound(*next);
    loop.advance(300);
    const auto* shot = recorder->lastBody<HittingBallVo>(F::START_HITTING_BALL_WITH_VO);
    ASSERT_TRUE(shot);
    EXPECT_TRUE(shot->isFromData);
    EXPECT_EQ(shot->power, 70);
    EXPECT_EQ(shot->guideBallPosition, (common::Vector2D{200, 150}));
    // Position plus velocity: 200 + 0.6 and 150 + 0.8.
    EXPECT_EQ(shot->veloWithPosition, (common::Vector2D{200.6, 150.8}));
    // The show strikes it, though it is the own seat's shot.
    loop.advance(8000);
    EXPECT_EQ(recorder->count(F::START_HITTING_BALL), 1u);
    EXPECT_EQ(recorder->count(F::HITTING_BALL_STOP_WAVE), 0u);
}

TEST_F(RefereeTest, OnlineReportCarriesTheRest) {
    Shot s{5, 0, 0, {2}, {}, 3, 2, {3, 10}};
    prepare(s, ONLINE_ROOM, false);
    game->addOperVal(1);
    play(s);
    ASSERT_EQ(svc.reports.size(), 1u);
    const auto& rep = svc.reports[0];
    EXPECT_EQ(rep.userId, "self");
    EXPECT_EQ(rep.currHittingCount, 5);
    EXPECT_EQ(rep.faultCode, 0);
    EXPECT_EQ(rep.inPocketBalls, (std::vector<int>{3, 10}));
    ASSERT_TRUE(rep.ballSide);
    EXPECT_EQ(*rep.ballSide, (std::vector<std::string>{"self", "1"}));
    EXPECT_EQ(rep.ballCounts, 2);
    EXPECT_EQ(rep.gameOverType, -1);
    // The cue ball and all 15 object balls are listed, potted ones included.
    EXPECT_EQ(rep.ballPositions.size(), 16u);
    EXPECT_EQ(*rep.operDatas, "0,1,0,0,0,0,0,0,0,0,0,0,0,0");  // turn 5
    EXPECT_FALSE(svc.reportVerdicts[0]);
    // Online the device does not make up the next turn: the shot is reported and no NEXT_ROUND
    // goes out.
    EXPECT_EQ(recorder->count(F::NEXT_ROUND), 0u);
    for (const auto& b : rep.ballPositions)
        if (b.state != 1) {
            EXPECT_EQ(b.positionX, 0);
        }
}

TEST_F(RefereeTest, OnlineReportOnAnOpenTableAndItsVerdicts) {
    Shot s{6, 1, -1, {}, {}, 3, 2, {}};
    prepare(s, ONLINE_ROOM, false);
    play(s);
    ASSERT_EQ(svc.reports.size(), 1u);
    EXPECT_FALSE(svc.reports[0].ballSide);
    EXPECT_EQ(svc.reports[0].ballCounts, 0);
    // This shot of role 1 carries no operDatas; the shot of role 0 further down, also on turn 6,
    // does.
    EXPECT_FALSE(svc.reports[0].operDatas);
    EXPECT_EQ(svc.reports[0].userId, "1");

    AbstractGameDataProxy::clearGameData();
    Shot brk{1, 0, -1, {}, {}, 1, 3, {8}};
    prepare(brk, ONLINE_ROOM, false);
    play(brk);
    EXPECT_EQ(svc.reports.back().gameOverType, 100);
    EXPECT_EQ(svc.calls.back(), "setGameOverAtFirst8BallInPocket");

    AbstractGameDataProxy::clearGameData();
    Shot win{6, 0, 0, {1, 2, 3, 4, 5, 6, 7}, {}, 8, 1, {8}};
    prepare(win, ONLINE_ROOM, false);
    play(win);
    ASSERT_TRUE(svc.reportVerdicts.back());
    EXPECT_EQ(svc.reportVerdicts.back()->winPlayerId, "self");
    EXPECT_FALSE(svc.reportVerdicts.back()->isLocal);
    EXPECT_TRUE(svc.reports.back().operDatas);
    EXPECT_EQ(svc.reports.back().gameOverType, 1);
    // The device's verdict is only a proposal: the review waits for the delivered result.
    for (const auto& call : svc.calls) {
        EXPECT_NE(call, "reviewCheck 001");
        EXPECT_EQ(call.rfind("reviewAddGameReviewToServer", 0), std::string::npos) << call;
    }
}

TEST_F(RefereeTest, OnlineBallOffTheTableIsReportedAndTheKeptTurnWaits) {
    Shot s{5, 0, 0, {}, {}, 3, 2, {}};
    prepare(s, ONLINE_ROOM, false);
    // A turn that already came in is kept until the balls rest. Here ball 9 lies off the table, so
    // the shot is reported with -2 and the kept turn stays unplayed.
    NextRoundVo kept;
    kept.nextRoundUserId = "1";
    kept.fouls = std::vector<int>{};
    game->setOnlineNextRound(kept);
    byNumber(9)->setPosition(900, 100);
    play(s);
    EXPECT_EQ(recorder->count(F::BIG_GAME_ERROR), 1u);
    ASSERT_EQ(svc.reports.size(), 1u);
    EXPECT_EQ(svc.reports[0].gameOverType, -2);
    EXPECT_TRUE(game->haveOnlineNextRound());
    EXPECT_EQ(recorder->count(F::NEXT_ROUND), 0u);
}

TEST_F(RefereeTest, OnlineFirstRestPlaysTheKeptTurn) {
    start(ONLINE_ROOM, false);
    NextRoundVo first;
    first.nextRoundUserId = "1";
    first.hittingBallCount = 1;
    first.fouls = std::vector<int>{};
    game->setOnlineNextRound(first);
    facade().sendNotification(F::BALL_MOVED_FINISH, 0);
    // Turn 0 has no shot to report. The kept turn goes out at once, without the loop moving.
    EXPECT_TRUE(svc.reports.empty());
    EXPECT_EQ(recorder->count(F::NEXT_ROUND), 1u);
}

TEST_F(RefereeTest, DemonstrationComparesLayoutsAndPlaysTheRecordedShots) {
    auto entry = EnterGameVo::forRoom(LOCAL_ROOM, true);
    entry.isFromData = true;
    game->initGame(entry);
    ASSERT_TRUE(game->isDemo());
    table->initBalls(1, {ball(1, 400, 200)}, ball(0, 162, 189));
    HittingBallVo shot;
    shot.power = 40;
    shot.velocity = {1, 0};
    shot.guideBallPosition = {162, 189};
    BallSimpleDataVo at;
    at.number = 1;
    at.positionX = 400;
    at.positionY = 200;
    // One layout per rest: index 0 is compared before the first shot, index 1 after it. Both
    // expect ball 1 at (400, 200); the cue ball is not listed.
    DemoData::position = std::vector<std::vector<BallSimpleDataVo>>{{at}, {at}};
    DemoData::hitBallDatas = std::vector<HittingBallVo>{shot, shot};
    facade().sendNotification(F::BALL_MOVED_FINISH, 0);
    EXPECT_EQ(game->getTotalHittingBallCount(), 1);
    ASSERT_TRUE(recorder->lastBody<HittingBallVo>(F::START_HITTING_BALL_WITH_VO));
    EXPECT_TRUE(recorder->lastBody<HittingBallVo>(F::START_HITTING_BALL_WITH_VO)->isFromData);
    EXPECT_EQ(*recorder->lastBody<int>(F::BEGIN_HITTING_BALL), 0);
    // The layout after shot 1 differs: play stops there.
    StartHittingBallWithVoCommand::killHitDelays();
    byNumber(1)->setPosition(401, 200);
    recorder->clear();
    facade().sendNotification(F::BALL_MOVED_FINISH, 1);
    EXPECT_EQ(recorder->count(F::START_HITTING_BALL_WITH_VO), 0u);
    EXPECT_FALSE(svc.errors.empty());
    // The demonstration data is static and would reach later tests.
    DemoData::position.reset();
    DemoData::hitBallDatas.reset();
}

TEST_F(RefereeTest, TimeModePotFlags) {
    svc.rooms["119806"] = {};
    game->initGame(EnterGameVo::forRoom(119806, true));
    // Without recorded contacts a pot has no flags and nothing breaks.
    auto lone = ball(5);
    facade().sendNotification(F::BALL_IN_POCKET, lone);
    ASSERT_EQ(svc.timeModePots.size(), 1u);
    EXPECT_FALSE(svc.timeModePots[0].withStar);
    EXPECT_FALSE(svc.timeModePots[0].withOtherBall);
    facade().sendNotification(F::BALL_IN_POCKET, ball(0));
    EXPECT_EQ(svc.calls.back(), "timeModeGuideBallInPocket");

    const auto& pocket = billiard::gameTable().tableConfig->POCKET_POS[0];
    auto cue = ball(0), b5 = ball(5), b9 = ball(9);
    // The cushion contacts below are placed relative to this pocket, so the ball has to know which
    // one it fell into before the flags are asked for.
    b5->setPocketPoint(&pocket);
    auto hit = [](BallData& a, BallData& b) {
        auto c = std::make_shared<BBCollisionPoint>(&a, &b, 0, 0, a.position());
        a.addCollision(c);
        b.addCollision(c);
    };
    auto cushion = [](BallData& a, double x, double y) {
        a.addCollision(std::make_shared<BLCollisionPoint>(&a, 0, 0, 0, common::Vector2D{x, y},
                                                          common::Vector2D{}, common::Vector2D{}));
    };
    hit(*cue, *b5);
    EXPECT_FALSE(BallInPocketCommand::timeModePot(*b5).withStar);  // a straight pot
    // A cushion contact 60 from the pocket earns the star, the one at 30 further down does not;
    // the limit lies between them.
    cushion(*b5, pocket.x + 60, pocket.y);
    EXPECT_TRUE(BallInPocketCommand::timeModePot(*b5).withStar);
    // Contacts add up on a ball, so those of the last pot have to go before a new one is built.
    b5->clearCollisionPoints();
    hit(*cue, *b5);
    cushion(*b5, pocket.x + 30, pocket.y);
    EXPECT_FALSE(BallInPocketCommand::timeModePot(*b5).withStar);
    // A combination: the cue ball struck 9, 9 struck 5.
    cue->clearCollisionPoints();
    b5->clearCollisionPoints();
    hit(*cue, *b9);
    hit(*b9, *b5);
    auto vo = BallInPocketCommand::timeModePot(*b5);
    EXPECT_TRUE(vo.withOtherBall);
    EXPECT_FALSE(vo.withStar);
    EXPECT_EQ(BallInPocketCommand::timeModePot(*b5).pocketNumber, 0);
}

TEST_F(RefereeTest, OtherGameKindsHandTheRestToTheirModels) {
    svc.rooms["201001"] = {};
    game->initGame(EnterGameVo::forRoom(201001, true));
    // The trick model in svc supplies the free ball and the watching flag; both answers are set
    // before the rest asks for them.
    svc.trickFreeBall = true;
    svc.trickWatching = true;
    facade().sendNotification(F::BALL_MOVED_FINISH, 0);
    const auto* next = recorder->lastBody<NextRoundVo>(F::NEXT_ROUND);
    ASSERT_TRUE(next);
    EXPECT_EQ(next->nextRoundUserId, "0");
    EXPECT_TRUE(next->nextRoundIsFreeBall);  // before the first shot only
    EXPECT_TRUE(next->isFromData);
    svc.trickGameOverType = 3;
    facade().sendNotification(F::BALL_MOVED_FINISH, 1);
    EXPECT_EQ(*recorder->lastBody<int>(F::TRICK_GAME_OVER), 3);

    svc.rooms["119806"] = {};
    game->initGame(EnterGameVo::forRoom(119806, true));
    game->addFaultByType(1);
    facade().sendNotification(F::BALL_MOVED_FINISH, 4);
    EXPECT_TRUE(recorder->lastBody<NextRoundVo>(F::NEXT_ROUND)->nextRoundIsFreeBall);

    svc.rooms["301001"] = {};
    game->initGame(EnterGameVo::forRoom(301001, true));
    facade().sendNotification(F::BALL_MOVED_FINISH, 4);
    EXPECT_EQ(svc.calls.back(), "reviewBallMoveFinish");
}

TEST_F(RefereeTest, PotsOutsideAGameAreIgnored) {
    // No game was started, so both notifications have to end without a call to svc.
    facade().sendNotification(F::BALL_IN_POCKET, ball(3));
    facade().sendNotification(F::BALL_MOVED_FINISH, 3);
    EXPECT_TRUE(svc.calls.empty());
    svc.rooms["301001"] = {};
    game->initGame(EnterGameVo::forRoom(301001, true));
    facade().sendNotification(F::BALL_IN_POCKET, ball(3));
    EXPECT_EQ(game->getCurrRoundInPocketBallLenth(), 0);
}

}  // namespace
