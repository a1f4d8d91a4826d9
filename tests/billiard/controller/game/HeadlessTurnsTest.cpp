#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "../../model/game/MatchTestEnv.h"
#include "billiard/GameTable.h"
#include "billiard/VarevedGameFacade.h"
#include "billiard/collision/CollisionEngine.h"
#include "billiard/collision/SimCollisionEngine.h"
#include "billiard/controller/game/MatchCommands.h"
#include "billiard/game/HeadlessTable.h"
#include "common/math/SeededRandom.h"
#include "uitls/BallUtils.h"

using namespace billiard;
using billiard::testing::MatchTestEnv;

namespace {

// The game scene's part: every turn start goes to the model, a game over marks it.
class SceneStandIn : public platform::mvc::Mediator {
  public:
    SceneStandIn() : platform::mvc::Mediator("NormalGameMainMediator") {}
    std::vector<std::string> listNotificationInterests() const override {
        // The handler takes whatever isn't NEXT_ROUND as a game over, so a third name added here
        // needs its own branch there.
        return {VarevedGameFacade::NEXT_ROUND, VarevedGameFacade::GAME_OVER};
    }
    void handleNotification(const platform::mvc::Notification& note) override {
        auto* game = AbstractGameDataProxy::proxy();
        if (!game) return;
        if (note.name() == VarevedGameFacade::NEXT_ROUND) {
            if (const auto* vo = note.bodyAs<NextRoundVo>()) game->startNextRound(*vo);
        } else {
            game->setGameOver();
        }
    }
};

class HeadlessTurnsTest : public MatchTestEnv {
  protected:
    void SetUp() override {
        MatchTestEnv::SetUp();
        registerMatchCommands(facade());
        facade().registerMediator(std::make_shared<SceneStandIn>());
        headless = std::make_unique<HeadlessTable>(loop, facade());
        listen();
    }

    void TearDown() override {
        // The table was built on the base's loop and facade, so it goes before the base takes its
        // environment down.
        headless.reset();
        MatchTestEnv::TearDown();
    }

    // One UPDATE_REVIEW_LEFT_SHOTS is taken as one strike, and both strike helpers judge success
    // by this count going up.
    size_t strikes() const { return recorder->count(F::UPDATE_REVIEW_LEFT_SHOTS); }

    // Plays a record as the local controls do: the cue ball dragged to its place when the turn
    // gives ball in hand, the aim, the spin, the power and the release. True when the table
    // struck it (the stick strikes 400 ms after the stroke starts).
    bool strike(const HittingBallVo& vo) {
        const size_t before = strikes();
        auto& cue = *billiard::gameTable().guideBall;
        // Without ball in hand the record's position is ignored and the shot is played from where
        // the cue ball lies. A ball already in place is not dragged either, so no move is
        // reported.
        if (game->currRoundIsFreeBall() && !(cue.positionClone() == vo.guideBallPosition)) {
            cue.setPositionWithPoint(vo.guideBallPosition);
            cue.setLast_position();
            facade().sendNotification(F::MOVE_GUIDE_BALL_END);
        }
        // The aim goes out as a point on the table, not as a direction: a cue ball at (200, 189)
        // with velocity (1, 0) aims at (201, 189).
        facade().sendNotification(
            F::UPDATE_CUE_VELOCITY_WITH_POSITION,
            common::Vector2D{cue.positionX() + vo.velocity.x, cue.positionY() + vo.velocity.y});
        facade().sendNotification(F::UPDATE_GUIDE_ANGLE, vo.guideBallPoint);
        facade().sendNotification(F::UPDATE_CUE_POWER_AND_VIEW, static_cast<int>(vo.power));
        headless->table().operEvtStartHitBall();
        // Passes the 400 ms delay with 50 ms to spare; with less than the delay, the count below
        // would be read before the stick had struck.
        loop.advance(450);
        return strikes() > before;
    }

    // A record that reaches the table as a received one does: the final record, then the strike.
    bool strikeRecord(const HittingBallVo& vo) {
        const size_t before = strikes();
        facade().sendNotification(F::SET_HIT_BALL_VO, vo);
        // The clock is not moved here, so a strike counts only if it happens while this
        // notification is handled.
        facade().sendNotification(F::HITTING_BALL);
        return strikes() > before;
    }

    void rack(std::uint64_t seed) {
        common::SeededRandom random(seed);
        auto vo = uitls::BallUtils::init8Balls(billiard::gameTable(), nullptr, &random);
        table->initBalls(static_cast<int>(vo.ballCount), vo.balls, vo.guideBall);
    }

    // Runs the virtual clock until the next turn has started or the game has ended.
    bool runUntilTurn() {
        size_t turns = recorder->count(F::BEGIN_HITTING_BALL), overs = recorder->count(F::GAME_OVER);
        // 1200 steps of 100 ms give up after two virtual minutes; false then means that neither
        // event came.
        for (int i = 0; i < 1200; ++i) {
            loop.advance(100);
            if (recorder->count(F::BEGIN_HITTING_BALL) > turns || recorder->count(F::GAME_OVER) > overs)
                return true;
        }
        return false;
    }

    HittingBallVo shotFromCue(common::Vector2D dir, int power) {
        // Leaves only the direction in the velocity, as strength travels separately in power. The
        // argument is a copy, so the caller's vector is not changed.
        dir.normalise();
        HittingBallVo vo;
        vo.guideBallPosition = billiard::gameTable().guideBall->positionClone();
        vo.velocity = dir;
        vo.power = power;
        return vo;
    }

    // A direction in which the cue ball's first contact is not a ball.
    common::Vector2D missDirection() {
        auto& cue = *billiard::gameTable().guideBall;
        for (int deg = 0; deg < 360; deg += 5) {
            double a = deg * common::Math2::PI / 180;
            // The search is given the ball itself, so the probe writes the direction into its
            // velocity, and the last one tried stays there.
            cue.setVelocity(std::cos(a), std::sin(a));
            auto c = CollisionEngine::findFirstCollisionBall(billiard::gameTable(), cue,
                                                             std::numeric_limits<double>::infinity());
            // A cushion first, or no contact, will do. The ball could still meet another one after
            // the cushion, so the caller plays this direction softly.
            if (!c || c->kind != CollisionPoint::Kind::Ball) return {std::cos(a), std::sin(a)};
        }
        return {};
    }

    // A straight pot for the shooter with ball in hand, checked by the re-simulation first.
    std::optional<std::pair<HittingBallVo, int>> findPot(int role) {
        std::vector<BallSimpleDataVo> layout;
        uitls::BallUtils::genCurrBallSimpleVos(billiard::gameTable(), &layout, true);
        const double r = billiard::gameTable().ballConfig->RADIUS;
        const auto& range = billiard::gameTable().tableConfig->TABLE_RANGE;
        // Tells whether a ball can travel from a to b without touching another. The other ball's
        // place is projected onto the segment, with t held between 0 and 1 so that the nearest
        // point never lies beyond an end. The distance from there must be at least 2r + 2: for a
        // radius of 12 that is 26, so a ball 25 away blocks the path (625 < 676). The cue ball,
        // number 0, is passed over because the shot puts it somewhere else.
        auto clearOf = [&](common::Vector2D a, common::Vector2D b, int skipA, int skipB) {
            for (const auto& s : layout) {
                if (s.number == skipA || s.number == skipB || s.number == 0) continue;
                double dx = b.x - a.x, dy = b.y - a.y, len2 = dx * dx + dy * dy;
                double t = std::clamp(((s.positionX - a.x) * dx + (s.positionY - a.y) * dy) / len2, 0.0, 1.0);
                double px = a.x + t * dx - s.positionX, py = a.y + t * dy - s.positionY;
                if (px * px + py * py < (2 * r + 2) * (2 * r + 2)) return false;
            }
            return true;
        };
        for (const auto& target : layout) {
            if (target.number == 0 || target.number == 8) continue;
            // Balls below 8 form group 0 and those above it group 1; the 8 itself was skipped just
            // before.
            int group = target.number < 8 ? 0 : 1;
            if (!game->isCorrectBall(group, role)) continue;
            for (const auto& pocket : billiard::gameTable().tableConfig->POCKET_POS) {
                common::Vector2D b{target.positionX, target.positionY};
                common::Vector2D dir{pocket.x - b.x, pocket.y - b.y};
                if (dir.length() > 300) continue;
                dir.normalise();
                // Puts the cue ball on the line from the pocket through the target, 3.5 radii
                // behind the target. For a radius of 12 the centres are 42 apart, which leaves a
                // gap of 18 between the balls.
                common::Vector2D cue{b.x - dir.x * 3.5 * r, b.y - dir.y * 3.5 * r};
                if (cue.x < range[0] + r + 2 || cue.x > range[1] - r - 2 || cue.y < range[2] + r + 2 ||
                    cue.y > range[3] - r - 2)
                    continue;
                // The -1 matches no ball, so only the target itself is left out of the check.
                if (!clearOf(b, pocket, target.number, -1) || !clearOf(cue, b, target.number, -1)) continue;
                HittingBallVo vo;
                vo.guideBallPosition = cue;
                vo.velocity = dir;
                vo.power = 35;
                auto sim = layout;
                for (auto& s : sim)
                    if (s.number == 0) {
                        s.positionX = cue.x;
                        s.positionY = cue.y;
                    }
                auto res = SimCollisionEngine::run(billiard::gameTable(), sim, {vo});
                if (!res.ok || res.shots.empty()) continue;
                const auto& pots = res.shots[0].pocketed;
                // The clear lines are only a first sieve. The shot is accepted when the simulation
                // hits the target first and pockets that ball and no other.
                if (res.shots[0].firstBallHit == target.number && pots.size() == 1 &&
                    pots[0] == target.number)
                    return std::make_pair(vo, target.number);
            }
        }
        return std::nullopt;
    }

    std::unique_ptr<HeadlessTable> headless;
};

TEST_F(HeadlessTurnsTest, RackToAFoulAChangeOfTurnAndAPot) {
    // The order matters: balls on the table, then the match, then play. The first turn begins only
    // after the virtual clock has moved on.
    rack(7);
    start(FRIEND_ROOM);  // seat 1 always breaks
    facade().sendNotification(F::START_PLAY_GAME);
    ASSERT_TRUE(runUntilTurn());
    EXPECT_EQ(game->currPlayer(), 0u);
    EXPECT_EQ(game->getTotalHittingBallCount(), 1);
    EXPECT_EQ(recorder->count(F::BALL_MOVED_FINISH), 1u);
    // The rack itself is reported as a rest with number 0, so the break below comes back as 1.
    EXPECT_EQ(*recorder->lastBody<int>(F::BALL_MOVED_FINISH), 0);

    // The break.
    auto dir = common::Vector2D{455 - billiard::gameTable().guideBall->positionX(),
                                189 - billiard::gameTable().guideBall->positionY()};
    ASSERT_TRUE(strike(shotFromCue(dir, 110)));
    // The helper still runs its 450 ms, but the table takes no stroke while a shot is under way,
    // so the strike count stays.
    EXPECT_FALSE(strike(shotFromCue(dir, 110)));  // balls are moving
    ASSERT_TRUE(runUntilTurn());
    ASSERT_EQ(recorder->count(F::GAME_OVER), 0u);
    ASSERT_EQ(recorder->count(F::ENTER_GAME_BY_TYPE), 0u);
    EXPECT_GT(ShotFacts::current().collisionLineCount(), 0);
    EXPECT_EQ(*recorder->lastBody<int>(F::BALL_MOVED_FINISH), 1);
    EXPECT_EQ(game->getTotalHittingBallCount(), 2);
    // Every pot of the break arrived before its rest, each drop after the simulation had captured it.
    for (const auto& e : recorder->entries())
        if (e.name == F::BALL_IN_POCKET) {
            EXPECT_EQ(std::any_cast<BallPtr>(e.body)->state(), BallData::nSTATE_POCKETED);
        }

    // A foul: the cue ball touches nothing. The turn passes with ball in hand.
    const int fouler = static_cast<int>(game->currPlayer());
    ASSERT_TRUE(strike(shotFromCue(missDirection(), 8)));
    ASSERT_TRUE(runUntilTurn());
    const auto* next = recorder->lastBody<NextRoundVo>(F::NEXT_ROUND);
    ASSERT_TRUE(next);
    EXPECT_EQ(next->nextRoundUserId, std::to_string(1 - fouler));
    EXPECT_TRUE(next->nextRoundIsFreeBall);
    EXPECT_EQ(*next->fouls, (std::vector<int>{2}));
    EXPECT_EQ(game->currPlayer(), static_cast<std::uint32_t>(1 - fouler));
    EXPECT_TRUE(game->currRoundIsFreeBall());
    EXPECT_EQ(*game->getFaultDatasByRole(fouler), (std::vector<int>{2}));

    // A pot with the ball in hand: the shooter keeps the table and the foul list stays the fouler's.
    const int potter = 1 - fouler;
    auto pot = findPot(potter);
    ASSERT_TRUE(pot) << "no straight pot on this layout";
    // The break may have pocketed balls too, so the pot is measured against the count before the
    // shot.
    size_t potsBefore = recorder->count(F::BALL_IN_POCKET);
    ASSERT_TRUE(strike(pot->first));
    ASSERT_TRUE(runUntilTurn());
    EXPECT_EQ(recorder->count(F::BALL_IN_POCKET), potsBefore + 1);
    EXPECT_EQ(std::any_cast<BallPtr>(recorder->last(F::BALL_IN_POCKET)->body)->number(), pot->second);
    next = recorder->lastBody<NextRoundVo>(F::NEXT_ROUND);
    ASSERT_TRUE(next);
    EXPECT_EQ(next->nextRoundUserId, std::to_string(potter));
    EXPECT_FALSE(next->nextRoundIsFreeBall);
    EXPECT_TRUE(next->fouls->empty());
    EXPECT_EQ(game->faultType(), 0u);
    EXPECT_EQ(game->currPlayer(), static_cast<std::uint32_t>(potter));
    EXPECT_EQ(game->getRoundDatas().size(), 4u);  // the rack and three rests
    EXPECT_EQ(strikes(), 3u);
    // Each local stroke was kept for a save during the shot.
    EXPECT_EQ(std::count_if(svc.calls.begin(), svc.calls.end(),
                            [](const std::string& c) { return c.rfind("saveHitBallVo", 0) == 0; }),
              3);
}

class AlwaysHigh : public common::IRandomSource {
  public:
    double next() override { return 0.99; }
};

class AlwaysLow : public common::IRandomSource {
  public:
    double next() override { return 0.0; }
};

TEST_F(HeadlessTurnsTest, ComputerBreakIsPlayedThroughTheShow) {
    AlwaysHigh high;
    common::Math2::setRandomSource(&high);  // the draw gives the break to the computer
    rack(11);
    start(LOCAL_ROOM);
    game->setRobotLevel(1);
    facade().sendNotification(F::START_PLAY_GAME);
    ASSERT_TRUE(runUntilTurn());
    common::Math2::setRandomSource(nullptr);
    ASSERT_EQ(game->currPlayer(), 1u);
    HittingBallVo vo = shotFromCue({455 - billiard::gameTable().guideBall->positionX(),
                                    189 - billiard::gameTable().guideBall->positionY()},
                                   110);
    vo.plyaerId = 1;
    // Timed from here, as START_HITTING_BALL should follow about 2800 ms after the record is
    // handed over.
    auto t0 = clock->nowMs();
    facade().sendNotification(F::START_HITTING_BALL_WITH_VO, vo);
    ASSERT_TRUE(runUntilTurn());
    EXPECT_EQ(strikes(), 1u);
    // The show aims at the record's own direction; a local stroke takes it from the aim point,
    // renormalised, so it may differ in the last bits.
    const auto& kept = headless->table().finalRecord();
    ASSERT_TRUE(kept);
    EXPECT_NEAR(kept->velocity.x, vo.velocity.x, 1e-12);
    EXPECT_NEAR(kept->velocity.y, vo.velocity.y, 1e-12);
    EXPECT_EQ(kept->power, 110);
    // The model holds the very velocity the table struck with, so this comparison is exact where
    // those with the sent record allow 1e-12.
    EXPECT_EQ(game->getCurrHittingBallVo()->velocity, kept->velocity);
    const auto* strike = recorder->last(F::START_HITTING_BALL);
    ASSERT_TRUE(strike);
    EXPECT_NEAR(static_cast<double>(strike->atMs - t0), 2800, 100);  // the break's timing
    EXPECT_EQ(game->getTotalHittingBallCount(), 2);
}

TEST_F(HeadlessTurnsTest, BrokenRecordsNeverReachTheTable) {
    rack(5);
    start(FRIEND_ROOM);
    facade().sendNotification(F::START_PLAY_GAME);
    ASSERT_TRUE(runUntilTurn());
    auto vo = shotFromCue({1, 0}, 50);
    // Starts from a good record and spoils one field at a time: first a direction that is NaN,
    // then a power of 400.
    vo.velocity = {std::numeric_limits<double>::quiet_NaN(), 0};
    EXPECT_FALSE(strikeRecord(vo));
    vo = shotFromCue({1, 0}, 400);
    EXPECT_FALSE(strikeRecord(vo));
    EXPECT_EQ(strikes(), 0u);
    EXPECT_FALSE(headless->table().isMoveTimerRunning());
    EXPECT_EQ(svc.errors.size(), 2u);  // each refusal is logged
}

TEST_F(HeadlessTurnsTest, PlacementOffTheTableIsRefused) {
    rack(4);
    start(FRIEND_ROOM);
    facade().sendNotification(F::START_PLAY_GAME);
    ASSERT_TRUE(runUntilTurn());
    // Hands seat 1 a turn with ball in hand directly, without playing a foul, so that the model
    // lets the cue ball be moved.
    NextRoundVo inHand;
    inHand.nextRoundUserId = "1";
    inHand.hittingBallCount = 2;
    inHand.fouls = std::vector<int>{2};
    inHand.nextRoundIsFreeBall = true;
    game->startNextRound(inHand);
    ASSERT_TRUE(game->canMoveBall());
    const auto before = billiard::gameTable().guideBall->positionClone();
    for (common::Vector2D p : {common::Vector2D{std::numeric_limits<double>::quiet_NaN(), 100},
                               common::Vector2D{5000, 100}, common::Vector2D{300, -1e300}}) {
        facade().sendNotification(F::UPDATE_GUIDE_BALL_MOVE_POSITION, p);
        EXPECT_EQ(billiard::gameTable().guideBall->positionClone(), before);
    }
    // A good point goes through the same notification, which shows that the earlier ones were
    // refused for their values.
    facade().sendNotification(F::UPDATE_GUIDE_BALL_MOVE_POSITION, common::Vector2D{300, 150});
    loop.advance(600);  // the cue ball glides there in 0.5 s
    EXPECT_EQ(billiard::gameTable().guideBall->positionClone(), (common::Vector2D{300, 150}));
}

TEST_F(HeadlessTurnsTest, ClockPausesWhileTheAppIsAway) {
    rack(2);
    start(LOCAL_ROOM);
    facade().sendNotification(F::START_PLAY_GAME);
    loop.advance(10000);
    facade().sendNotification(F::APP_DEACTIVATE);
    // The loop's clock keeps running while the game's stands still: 10000 + 5000 = 15000 ms of
    // play, without the 60000 between.
    loop.advance(60000);  // away for a minute
    facade().sendNotification(F::APP_ACTIVATE);
    loop.advance(5000);
    EXPECT_NEAR(game->gameTime(), 15000, 100);
}

TEST_F(HeadlessTurnsTest, CueChangeOfTheShootingSeatSetsTheLimits) {
    svc.cues["cue9"] = {0, 0, 4, 6};
    rack(2);
    start(FRIEND_ROOM);
    facade().sendNotification(F::START_PLAY_GAME);
    ASSERT_TRUE(runUntilTurn());
    ASSERT_EQ(game->currPlayer(), 0u);
    // Seat 0 is shooting and is the player's own, so a new cue on the other side leaves the limit
    // at 115.
    facade().sendNotification(F::UPDATE_OPPONENT_CUB, std::string("cue9"));
    EXPECT_EQ(game->maxPow(), 115);  // not the shooting seat
    facade().sendNotification(F::UPDATE_SELF_CUB, std::string("cue9"));
    EXPECT_EQ(game->maxPow(), 120);
    EXPECT_EQ(*recorder->lastBody<int>(F::SET_MAX_SPIN), 6);
    EXPECT_EQ(*recorder->lastBody<int>(F::SET_MAX_POW), 120);
}

TEST_F(HeadlessTurnsTest, GameOverStopsTheTableAndTheShow) {
    AlwaysLow low;
    common::Math2::setRandomSource(&low);  // the draw gives the break to the player
    rack(3);
    start(LOCAL_ROOM);
    facade().sendNotification(F::START_PLAY_GAME);
    ASSERT_TRUE(runUntilTurn());
    auto dir = common::Vector2D{455 - billiard::gameTable().guideBall->positionX(),
                                189 - billiard::gameTable().guideBall->positionY()};
    ASSERT_TRUE(strike(shotFromCue(dir, 110)));
    // Together with the 450 ms inside strike, the game over arrives 650 ms after the stroke began,
    // in the middle of the shot.
    loop.advance(200);
    facade().sendNotification(F::GAME_OVER);
    size_t rests = recorder->count(F::BALL_MOVED_FINISH);
    loop.advance(20000);
    EXPECT_EQ(recorder->count(F::BALL_MOVED_FINISH), rests);
    EXPECT_FALSE(strike(shotFromCue(dir, 50)));
}

}  // namespace
