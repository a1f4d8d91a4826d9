// The drawn cue stick: its parts, glides, aim and power animations, the waiting stroke and the
// strike, driven on a virtual clock with the display list's frames.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "StickEnv.h"
#include "billiard/GameTable.h"
#include "billiard/VarevedGameFacade.h"
#include "billiard/view/fui/comp/game/AimsView.h"
#include "common/fui/utils/A.h"
#include "platform/display/Image.h"

using namespace billiard;
using F = VarevedGameFacade;
using common::ScreenUtils;
using common::Vector2D;

namespace {

// Holds one stick on a layer together with the environment that supplies its clock and records
// what it sends. Tests make a request, run the clock for some milliseconds and read the state and
// the recorded notifications.
class CueSiteCompTest : public ::testing::Test {
  protected:
    // Must be declared before the stick, whose construction takes its callbacks from here, and so
    // also outlives it.
    StickEnv env;
    std::shared_ptr<platform::Sprite> layer = std::make_shared<platform::Sprite>();
    // Coordinates are in table units, and the stick applies the table scale itself; the glide
    // requests below take points that are already scaled.
    std::shared_ptr<CueSiteComp> stick = std::make_shared<CueSiteComp>(344, 398, 0, env.env());

    void SetUp() override { layer->addChild(stick); }

    double s() const { return ScreenUtils::tableScale(); }
    // At the cue ball, aimed along +x.
    void atTable(double x = 300, double y = 190, double rot = 0) {
        stick->startMoveCubToTable(x * s(), y * s(), rot);
        // The move in waits 100 ms and glides for 500 ms, so 601 ms is just past its end.
        env.run(601);
        // A failed ASSERT leaves this helper alone and not the calling test, which would then go
        // on from a wrong state.
        ASSERT_EQ(stick->state(), 2u);
        env.sent.clear();
    }
    // Drives the stick into `state` in the plainest way.
    void reach(unsigned state) {
        switch (state) {
            case 0:
                break;
            case 1:
                stick->startMoveCubToTable(300 * s(), 190 * s(), 0);
                env.run(100);
                break;
            case 2:
                atTable();
                break;
            case 3:
            case 4:
                atTable();
                stick->startCuePowTween(40);
                // A power animation lasts 300 ms: 100 ms is inside it, 301 ms is past its end.
                env.run(state == 3 ? 100 : 301);
                break;
            case 5:
                atTable();
                stick->startCueRotationTween(0.8, {300, 191});
                env.run(100);
                break;
            case 6:
            case 7:
                atTable();
                stick->startCueWaveInTween(40);
                // Each half of the swing takes 400 ms, so 500 ms lies 100 ms into the backward
                // half. The stop timings tested further down count on exactly these offsets.
                env.run(state == 6 ? 100 : 500);
                break;
            case 8:
                atTable();
                stick->hittingBall();
                break;
            case 9:
                atTable();
                stick->startMoveCueFromTableTween(0.6);
                break;
        }
        ASSERT_EQ(stick->state(), state);
        env.sent.clear();
    }
    // Replaces the stick but keeps the environment and its running clock, so later checks must
    // measure from a time taken afterwards and not from zero.
    void fresh() {
        stick->removeFromParent();
        stick = std::make_shared<CueSiteComp>(344, 398, 0, env.env());
        layer->addChild(stick);
        env.sent.clear();
    }
};

TEST_F(CueSiteCompTest, TheStickIsBuiltAtItsRestPlaceWithTheRootOneRadiusBehindThePivot) {
    EXPECT_EQ(stick->state(), 0u);
    EXPECT_FLOAT_EQ(stick->x(), static_cast<float>(344 * s()));
    EXPECT_FLOAT_EQ(stick->y(), static_cast<float>(398 * s()));
    EXPECT_FLOAT_EQ(stick->rootCont().x(), static_cast<float>(-12 * s()));
    EXPECT_FLOAT_EQ(stick->rootCont().scaleX(), static_cast<float>(ScreenUtils::gpu2dScaleFactor()));
    EXPECT_EQ(stick->powCont().parent(), &stick->rootCont());
    EXPECT_EQ(stick->powCont().x(), 0);
    EXPECT_TRUE(stick->isWaveTween());
    // Drawn back by a power: the power container moves along the stick's negative axis.
    stick->updatePowPosition(37);
    // The offset is the bare power, without the table scale, because the container sits inside the
    // root, which carries its own scale.
    EXPECT_EQ(stick->powCont().x(), -37);
    EXPECT_EQ(stick->machine().pow(), 37);
}

// On a pad both seats share one rest place and seat 2 is turned by half a circle; on a phone seat
// 2 rests at y -44, beyond the upper edge, without a turn.
TEST_F(CueSiteCompTest, BothSeatsRestBesideTheTableForTheDeviceClass) {
    struct Case {
        bool pad;
        CuesView::RestPlace seat1, seat2;
    } cases[] = {
        {true, {344, 398, 0}, {344, 398, std::numbers::pi}},
        {false, {680, 419, 0}, {680, -44, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pad ? "pad" : "phone");
        StickEnv e(c.pad);
        CuesView view(e.env());
        const double k = ScreenUtils::tableScale();
        ASSERT_EQ(view.numChildren(), 2);
        EXPECT_EQ(view.getChildAt(0), &view.seat1());
        EXPECT_EQ(view.getChildAt(1), &view.seat2()) << "seat 2 starts on top";
        EXPECT_FLOAT_EQ(view.seat1().x(), static_cast<float>(c.seat1.x * k));
        EXPECT_FLOAT_EQ(view.seat1().y(), static_cast<float>(c.seat1.y * k));
        EXPECT_FLOAT_EQ(view.seat2().x(), static_cast<float>(c.seat2.x * k));
        EXPECT_FLOAT_EQ(view.seat2().y(), static_cast<float>(c.seat2.y * k));
        // The absolute value is compared because pi and -pi are the same turn and either may come
        // back.
        EXPECT_NEAR(std::abs(view.seat2().rotation()), c.seat2.rotation, 1e-6);
        EXPECT_EQ(&view.getCurrCueComp(true), &view.seat1CueView());
        EXPECT_EQ(&view.getCurrCueComp(false), &view.seat2CueView());
        EXPECT_EQ(view.seat1().otherCueSiteComp(), &view.seat2());
        EXPECT_EQ(view.seat2().otherCueSiteComp(), &view.seat1());
    }
}

TEST_F(CueSiteCompTest, TheMoveInGlidesLinearlyAfterATenthAndArrivesExactly) {
    const double tx = 300 * s(), ty = 190 * s();
    const float x0 = stick->x(), y0 = stick->y();
    const auto t0 = env.now();
    stick->startMoveCubToTable(tx, ty, 0.5);
    EXPECT_EQ(stick->state(), 1u);
    env.run(100);
    EXPECT_FLOAT_EQ(stick->x(), x0) << "no move during the delay";
    // 250 of the 500 ms make the expected place the midpoint. The tolerance of two percent of the
    // way leaves room for the frame steps.
    env.run(250);  // half the glide
    EXPECT_NEAR(stick->x(), (x0 + tx) / 2, 0.02 * std::abs(tx - x0) + 0.5);
    EXPECT_NEAR(stick->y(), (y0 + ty) / 2, 0.02 * std::abs(ty - y0) + 0.5);
    EXPECT_NEAR(stick->rotation(), 0.25, 0.02);
    EXPECT_EQ(env.count(F::CUE_MOVE_TO_TABLE_COMPLETE), 0u);
    env.run(251);
    // Comparing the whole list also proves that the arrival is sent once and that nothing else
    // goes out during the glide.
    ASSERT_EQ(env.names(), (std::vector<std::string>{F::CUE_MOVE_TO_TABLE_COMPLETE}));
    EXPECT_NEAR(env.sent[0].atMs - t0, 600, 1);
    EXPECT_EQ(stick->state(), 2u);
    EXPECT_FLOAT_EQ(stick->x(), static_cast<float>(tx));
    EXPECT_FLOAT_EQ(stick->y(), static_cast<float>(ty));
    EXPECT_FLOAT_EQ(stick->rotation(), 0.5f);
    // Arriving clears the power kept from earlier, which is why the next power animation counts
    // from 0.
    EXPECT_EQ(stick->machine().keptPow(), 0);
}

TEST_F(CueSiteCompTest, GlidesTurnTheShorterWay) {
    // Rest at pi; the aim just past -pi is a small turn, not almost a whole one.
    auto other = std::make_shared<CueSiteComp>(344, 398, std::numbers::pi, env.env());
    layer->addChild(other);
    // The short way is 0.2 rad, about 0.0004 per frame. The long way is about 6.08 rad, or 0.012
    // per frame, which the limit of 0.01 below would catch.
    other->startMoveCubToTable(300 * s(), 190 * s(), -std::numbers::pi + 0.2);
    double largestStep = 0;
    float last = other->rotation();
    for (int i = 0; i < 700; ++i) {
        env.run(1);
        // remainder folds the difference into the range from -pi to pi, so a jump between the two
        // spellings of one angle does not count as a step.
        const double step = std::abs(std::remainder(other->rotation() - last, 2 * std::numbers::pi));
        largestStep = std::max(largestStep, step);
        last = other->rotation();
    }
    EXPECT_NEAR(std::remainder(other->rotation() - (-std::numbers::pi + 0.2), 2 * std::numbers::pi), 0, 1e-5);
    EXPECT_LT(largestStep, 0.01) << "0.2 rad over 500 frames";
}

// The state a request leaves the stick in, from every state.
TEST_F(CueSiteCompTest, EachRequestIsTakenOrIgnoredByState) {
    enum Req { MoveIn, Turn, Final, Pow, WaveIn, Stop, MoveOut };
    const char* reqNames[] = {"move in", "turn", "final turn", "power", "waiting stroke", "stop", "move out"};
    // After-states for the states 0..9.
    const unsigned expect[7][10] = {
        /* MoveIn  */ {1, 1, 2, 3, 4, 5, 6, 7, 8, 1},
        /* Turn    */ {5, 5, 5, 3, 4, 5, 6, 7, 8, 9},
        /* Final   */ {5, 5, 5, 5, 5, 5, 6, 7, 8, 9},
        /* Pow     */ {3, 3, 3, 3, 3, 3, 6, 7, 8, 9},
        /* WaveIn  */ {0, 1, 6, 6, 6, 5, 6, 6, 8, 9},
        /* Stop    */ {0, 8, 8, 8, 8, 8, 6, 7, 8, 9},
        /* MoveOut */ {0, 9, 9, 9, 9, 9, 9, 9, 9, 9},
    };
    for (int r = MoveIn; r <= MoveOut; ++r) {
        for (unsigned from = 0; from < 10; ++from) {
            SCOPED_TRACE(std::string(reqNames[r]) + " in state " + std::to_string(from));
            // Each of the 70 pairs needs its own stick, since a final aim or a stop leaves flags
            // behind that would change the next answer.
            fresh();
            reach(from);
            switch (r) {
                case MoveIn:
                    stick->startMoveCubToTable(310 * s(), 200 * s(), 0.1);
                    break;
                case Turn:
                    stick->startCueRotationTween(0.4, {300, 191});
                    break;
                case Final:
                    stick->startCueRotationTweenFinal(0.8, {300, 191});
                    break;
                case Pow:
                    stick->startCuePowTween(60);
                    break;
                case WaveIn:
                    stick->startCueWaveInTween(50);
                    break;
                case Stop:
                    // Clearing the wave flag is the stop request; apart from rest, the swing and
                    // the glide back, it starts the strike at once.
                    stick->setIsWaveTween(false);
                    break;
                case MoveOut:
                    stick->startMoveCueFromTableTween(0.6);
                    break;
            }
            EXPECT_EQ(stick->state(), expect[r][from]);
            // Only a forced arrival, and the end of the animation a final aim or a power
            // replaces (the power's value, the aim's target), send anything at once.
            const bool forced = (r == Turn || r == Final || r == Pow) && from <= 1;
            // A final aim over a running aim, or a power over a running power, is not listed: the
            // replaced value is dropped without being sent.
            const bool powerEnded = r == Final && from == 3, aimEnded = r == Pow && from == 5;
            EXPECT_EQ(env.count(F::CUE_MOVE_TO_TABLE_COMPLETE), forced ? 1u : 0u);
            EXPECT_EQ(env.count(F::UPDATE_CUE_POWER_AND_VIEW), powerEnded ? 1u : 0u);
            EXPECT_EQ(env.count(F::UPDATE_CUE_VELOCITY_WITH_POSITION), aimEnded ? 1u : 0u);
            // The conditions exclude one another by their starting states (0 or 1, 3, 5), so one
            // message is the most a request can send at once.
            EXPECT_EQ(env.sent.size(), forced || powerEnded || aimEnded ? 1u : 0u);
        }
    }
}

// The strike itself takes 400 ms. Outside the swing it starts with the stop request; inside it,
// the rest of the swing comes first, as in state 6: 300 ms forward, 400 ms back and 400 ms of
// strike make 1100.
TEST_F(CueSiteCompTest, AStopRequestGivesOneStrikeAtTheTimeItsStateAllows) {
    struct Case {
        unsigned from;
        int strikes;
        std::int64_t atMs;  // after the stop request
    } cases[] = {
        {0, 0, 0},    // at rest: nothing to strike
        {1, 1, 400},  // gliding in: strikes from where it is
        {2, 1, 400}, {3, 1, 400},  {4, 1, 400},
        {5, 1, 400}, {6, 1, 1100},  // 0.1 s into the forward half: the backward half ends 0.7 s later
        {7, 1, 700},                // 0.1 s into the backward half: it ends 0.3 s later
        {8, 1, 400},                // already striking: only the strike under way
        {9, 0, 0},                  // gliding back after the stroke: no second strike
    };
    for (const auto& c : cases) {
        SCOPED_TRACE("state " + std::to_string(c.from));
        fresh();
        reach(c.from);
        const auto t0 = env.now();
        stick->setIsWaveTween(false);
        EXPECT_FALSE(stick->isWaveTween());
        // Runs far past the latest expected strike at 1100 ms, so that a second one would be seen.
        env.run(3000);
        ASSERT_EQ(env.count(F::HITTING_BALL), static_cast<std::size_t>(c.strikes));
        if (c.strikes) {
            EXPECT_NEAR(env.last(F::HITTING_BALL)->atMs - t0, c.atMs, 1);
            EXPECT_EQ(stick->powCont().x(), 0) << "the stick touches the cue ball";
            // The stick stays in state 8 after striking; it takes a move out or a reset to leave
            // it.
            EXPECT_EQ(stick->state(), 8u);
            EXPECT_FALSE(stick->machine().safetyRunning());
        }
    }
}

TEST_F(CueSiteCompTest, AWaveWhoseSwingCannotEndStrikesAtTheSafetyTimer) {
    atTable();
    stick->startCueWaveInTween(30);
    env.run(250);
    // A paused replay takes the swing's tween away: only the safety timer is left to strike.
    stick->stopAndClearTweens();
    const auto t0 = env.now();
    stick->setIsWaveTween(false);
    EXPECT_TRUE(stick->machine().safetyRunning());
    // The safety timer takes 800 ms, as long as a whole swing, so an undisturbed swing has ended
    // by then. The strike's 400 ms follow, giving the 1200 checked below.
    env.run(799);
    EXPECT_EQ(stick->state(), 6u);
    env.run(1);
    EXPECT_EQ(stick->state(), 8u);
    env.run(2000);
    ASSERT_EQ(env.count(F::HITTING_BALL), 1u);
    EXPECT_EQ(env.last(F::HITTING_BALL)->atMs - t0, 1200);
}

TEST_F(CueSiteCompTest, AWaitingStrokeSwingsInAndOutEveryEightTenths) {
    atTable();
    // Leaves a different power on the stick, to show that the waiting stroke draws back by its own
    // 50 and not by the 20 already there.
    stick->updatePowPosition(20);
    stick->startCueWaveInTween(50);
    EXPECT_EQ(stick->state(), 6u);
    EXPECT_EQ(stick->powCont().x(), -50) << "drawn back by the power at once";
    env.run(200);
    // Half of the forward half: 50 * (1 - 200 / 400) = 25 still drawn back.
    EXPECT_NEAR(stick->powCont().x(), -25, 1.5);
    env.run(201);
    EXPECT_EQ(stick->state(), 7u);
    EXPECT_NEAR(stick->powCont().x(), 0, 1.5);
    env.run(400);
    EXPECT_EQ(stick->state(), 6u) << "still waiting: the next forward half";
    // Four more whole swings of 800 ms end right at a turning point, so either half is accepted
    // below. Without a stop request the stroke goes on and sends nothing.
    env.run(3200);
    EXPECT_TRUE(env.sent.empty());
    EXPECT_TRUE(stick->state() == 6u || stick->state() == 7u);
}

TEST_F(CueSiteCompTest, APowerAnimationRunsFromTheLastValueReachedAndFromZeroAfterArrival) {
    atTable();
    const auto t0 = env.now();
    stick->startCuePowTween(60);
    env.run(301);
    std::vector<int> seen;
    for (const auto& e : env.sent)
        if (e.name == F::UPDATE_CUE_POWER_AND_VIEW) seen.push_back(std::any_cast<int>(e.body));
    ASSERT_GE(seen.size(), 250u) << "one per frame";
    EXPECT_LE(seen.front(), 1);
    // The values may repeat, as they are whole numbers sent per frame, but must not fall back on
    // the way up.
    EXPECT_TRUE(std::is_sorted(seen.begin(), seen.end()));
    EXPECT_EQ(seen.back(), 60);
    EXPECT_NEAR(env.last(F::UPDATE_CUE_POWER_AND_VIEW)->atMs - t0, 300, 1);
    EXPECT_EQ(stick->state(), 4u);
    EXPECT_EQ(stick->powCont().x(), -60);

    // The next one in the same turn starts at 60; cut short half way, the one after that
    // starts where it stopped.
    env.sent.clear();
    stick->startCuePowTween(20);
    env.run(150);
    const int half = std::any_cast<int>(env.last(F::UPDATE_CUE_POWER_AND_VIEW)->body);
    // Half way from 60 down to 20 is 40.
    EXPECT_NEAR(half, 40, 1);
    EXPECT_GE(std::any_cast<int>(env.sent.front().body), 59);
    env.sent.clear();
    stick->startCuePowTween(100);
    env.run(1);
    // Cut off half way, the previous animation counts as far as it got: the next starts near 40
    // and neither at its target 20 nor at the older 60.
    EXPECT_NEAR(std::any_cast<int>(env.sent.front().body), half, 1);
    env.run(400);

    // After a new arrival it starts from 0 again.
    stick->startMoveCueFromTableTween(0);
    env.run(600);
    atTable();
    stick->startCuePowTween(10);
    env.run(1);
    EXPECT_EQ(std::any_cast<int>(env.sent.front().body), 0);
}

// Positions are sent along the straight line between the current aim point, the ball plus its
// direction, and the target; the target itself goes out as an exact value at the end.
TEST_F(CueSiteCompTest, AnAimAnimationMovesAlongTheChordAndEndsOnTheTarget) {
    atTable();
    env.ballAt = {300, 190};
    env.ballDir = {1, 0};
    const Vector2D tp{300, 191};
    const auto t0 = env.now();
    stick->startCueRotationTween(0.4, tp);
    EXPECT_EQ(stick->state(), 5u);
    env.run(200);
    const auto* mid = env.last(F::UPDATE_CUE_VELOCITY_WITH_POSITION);
    ASSERT_NE(mid, nullptr);
    const auto p = std::any_cast<Vector2D>(mid->body);
    // The line from (301, 190) to (300, 191) has its middle at (300.5, 190.5); a turn along the
    // circle would give about (300.71, 190.71).
    EXPECT_NEAR(p.x, 300.5, 0.01);
    EXPECT_NEAR(p.y, 190.5, 0.01);
    env.run(201);
    EXPECT_EQ(stick->state(), 2u);
    const auto* end = env.last(F::UPDATE_CUE_VELOCITY_WITH_POSITION);
    EXPECT_EQ(std::any_cast<Vector2D>(end->body), tp);
    EXPECT_NEAR(end->atMs - t0, 400, 1);
    // Counts exact hits, so that a last frame already at the target followed by the end's own
    // message would show up as two.
    std::size_t atTarget = 0;
    for (const auto& e : env.sent)
        if (e.name == F::UPDATE_CUE_VELOCITY_WITH_POSITION) atTarget += std::any_cast<Vector2D>(e.body) == tp;
    EXPECT_EQ(atTarget, 1u) << "the target is sent once, at the end";
}

// An opponent's relays come as they are made, not one animation after the other: a turn that
// arrives during a power animation, or a power during a turn, ends the one under way at its own
// value first, so both the relayed power and the relayed aim are what the stick shows at the end.
TEST_F(CueSiteCompTest, ARelayedTurnAndPowerOverlappingEachEndAtTheirRelayedValues) {
    const Vector2D aimA{300, 191}, aimB{299, 190};
    struct Step {
        int atMs;   // after the first relay
        char what;  // 'p' power, 'f' final aim
        int power;
        Vector2D aim;
    };
    // In the first case the final aim arrives 100 ms into a 300 ms power animation, when about a
    // third of the 70 is reached; the power must jump to 70 before the aim starts, or the stick
    // would keep the lower value.
    const struct Case {
        const char* name;
        std::vector<Step> steps;
        int power;  // the last power sent and drawn back
        Vector2D aim;
        unsigned state;
    } cases[] = {
        {"turn during the power", {{0, 'p', 70, {}}, {100, 'f', 0, aimA}}, 70, aimA, 2},
        {"power during the turn", {{0, 'f', 0, aimA}, {200, 'p', 50, {}}}, 50, aimA, 4},
        {"power, power, turn", {{0, 'p', 30, {}}, {100, 'p', 80, {}}, {150, 'f', 0, aimA}}, 80, aimA, 2},
        {"turn, power, turn", {{0, 'f', 0, aimA}, {100, 'p', 60, {}}, {200, 'f', 0, aimB}}, 60, aimB, 2},
        {"turn during the power's last frame", {{0, 'p', 40, {}}, {299, 'f', 0, aimB}}, 40, aimB, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        fresh();
        atTable();
        env.ballAt = {300, 190};
        env.ballDir = {1, 0};
        int t = 0;
        for (const Step& step : c.steps) {
            // Step times count from the first relay, so the clock runs by the difference to the
            // step before.
            env.run(step.atMs - t);
            t = step.atMs;
            if (step.what == 'p')
                stick->startCuePowTween(step.power);
            else
                stick->startCueRotationTweenFinal(0.8, step.aim);
        }
        env.run(2000);
        // The animation that ran last decides the state: 4 after a power, 2 after an aim.
        EXPECT_EQ(stick->state(), c.state);
        const auto* power = env.last(F::UPDATE_CUE_POWER_AND_VIEW);
        ASSERT_NE(power, nullptr);
        EXPECT_EQ(std::any_cast<int>(power->body), c.power);
        // An aim that follows a power must leave the stick drawn back, so both relayed values hold
        // at the same time.
        EXPECT_EQ(stick->powCont().x(), -c.power) << "drawn back by the relayed power";
        EXPECT_EQ(stick->machine().keptPow(), c.power);
        const auto* aim = env.last(F::UPDATE_CUE_VELOCITY_WITH_POSITION);
        ASSERT_NE(aim, nullptr);
        EXPECT_EQ(std::any_cast<Vector2D>(aim->body), c.aim);
        EXPECT_EQ(stick->machine().sourcePoint(), c.aim);
        // Every aim that was replaced by a power got to its target first; none after it.
        for (std::size_t i = 0; i + 1 < env.sent.size(); ++i)
            if (env.sent[i].name == F::UPDATE_CUE_VELOCITY_WITH_POSITION &&
                env.sent[i + 1].name == F::UPDATE_CUE_POWER_AND_VIEW) {
                const auto at = std::any_cast<Vector2D>(env.sent[i].body);
                EXPECT_TRUE(at == aimA || at == aimB) << at.x << "," << at.y;
            }
    }
}

TEST_F(CueSiteCompTest, AnAimBetweenNearlyOppositePointsSkipsTheFramesAtTheCueBallsCentre) {
    atTable();
    env.ballAt = {300, 190};
    env.ballDir = {1, 0};
    // From (301, 190) to almost (299, 190): the chord crosses the centre half way.
    const Vector2D tp{299, 190 + 1e-9};
    stick->startCueRotationTween(0.2, tp);
    env.run(201);
    std::size_t frames = 0;
    bool before = false, after = false;
    for (const auto& e : env.sent) {
        if (e.name != F::UPDATE_CUE_VELOCITY_WITH_POSITION) continue;
        const auto q = std::any_cast<Vector2D>(e.body);
        ++frames;
        // Each point sent must keep the minimum distance from the centre, as a direction is taken
        // from the ball to that point.
        EXPECT_GE(std::hypot(q.x - 300, q.y - 190), CueStickMachine::MIN_AIM_RADIUS) << q.x << ", " << q.y;
        // Points on both sides of the ball prove that the animation went on past the gap and did
        // not stop there.
        before |= q.x > 300;
        after |= q.x < 300;
    }
    EXPECT_TRUE(before);
    EXPECT_TRUE(after);
    EXPECT_LT(frames, 200u) << "the frame at the centre was skipped";
    EXPECT_EQ(std::any_cast<Vector2D>(env.sent.back().body), tp);
}

TEST_F(CueSiteCompTest, AfterAFinalAimOrdinaryAimsAreIgnoredUntilTheStickLeaves) {
    atTable();
    stick->startCueRotationTweenFinal(0.8, {300, 191});
    env.run(801);
    env.sent.clear();
    // Ignored at the table because a final aim has already been given; neither the state nor the
    // list of messages may change.
    stick->startCueRotationTween(0.4, {301, 190});
    EXPECT_EQ(stick->state(), 2u);
    env.run(500);
    EXPECT_TRUE(env.sent.empty());
    stick->startCueRotationTweenFinal(0.8, {299, 190});
    EXPECT_EQ(stick->state(), 5u) << "every later final aim plays";
    env.run(801);
    EXPECT_EQ(std::any_cast<Vector2D>(env.sent.back().body), (Vector2D{299, 190}));
    // Leaving the table lifts the block for the next turn.
    stick->startMoveCueFromTableTween(0.6);
    EXPECT_FALSE(stick->machine().finalRotation());
    env.run(1200);
    atTable();
    stick->startCueRotationTween(0.4, {301, 190});
    EXPECT_EQ(stick->state(), 5u);
}

TEST_F(CueSiteCompTest, APowerRequestWhileGlidingInSnapsTheStickToTheBallFirst) {
    stick->startMoveCubToTable(300 * s(), 190 * s(), 0.3);
    env.run(200);
    stick->startCuePowTween(45);
    // The arrival goes out inside the request itself; the power values follow with the frames and
    // are not in the list yet.
    ASSERT_EQ(env.names(), (std::vector<std::string>{F::CUE_MOVE_TO_TABLE_COMPLETE}));
    EXPECT_FLOAT_EQ(stick->x(), static_cast<float>(300 * s()));
    EXPECT_FLOAT_EQ(stick->rotation(), 0.3f);
    EXPECT_EQ(stick->state(), 3u);
    env.run(1000);
    EXPECT_EQ(env.count(F::CUE_MOVE_TO_TABLE_COMPLETE), 1u) << "the glide's own end never comes";
    // In state 0 it snaps to the last place it was sent to.
    stick->resetCue();
    env.sent.clear();
    stick->startCueRotationTween(0.4, {300, 191});
    EXPECT_EQ(env.count(F::CUE_MOVE_TO_TABLE_COMPLETE), 1u);
    EXPECT_FLOAT_EQ(stick->x(), static_cast<float>(300 * s()));
}

TEST_F(CueSiteCompTest, TheGlideBackStartsAfterItsDelayAndEndsAtRest) {
    atTable();
    stick->updatePowPosition(40);
    const float rx = static_cast<float>(344 * s()), ry = static_cast<float>(398 * s());
    stick->startMoveCueFromTableTween(0.6);
    EXPECT_EQ(stick->state(), 9u);
    // The drawn-back offset is removed at once, before the delay has passed and before the stick
    // moves.
    EXPECT_EQ(stick->powCont().x(), 0);
    env.run(590);
    EXPECT_FLOAT_EQ(stick->x(), static_cast<float>(300 * s())) << "waiting for its delay";
    // 590 + 511 = 1101 ms, just past the delay of 600 and the glide of 500.
    env.run(511);
    EXPECT_EQ(stick->state(), 0u);
    EXPECT_FLOAT_EQ(stick->x(), rx);
    EXPECT_FLOAT_EQ(stick->y(), ry);
    EXPECT_FLOAT_EQ(stick->rotation(), 0);
    // At rest a move back does nothing.
    stick->startMoveCueFromTableTween(0.6);
    EXPECT_EQ(stick->state(), 0u);
    EXPECT_FALSE(stick->tweening());
}

TEST_F(CueSiteCompTest, AMoveInDuringTheGlideBackGlidesInFromWhereTheStickIs) {
    atTable();
    stick->startMoveCueFromTableTween(0);
    // With no delay, 250 ms is the middle of the glide back, so the place taken below is neither
    // the table nor the rest place.
    env.run(250);
    const float x = stick->x(), y = stick->y();
    stick->startMoveCubToTable(320 * s(), 180 * s(), 0);
    EXPECT_EQ(stick->state(), 1u);
    env.run(100);
    EXPECT_FLOAT_EQ(stick->x(), x) << "the glide back stopped where it was";
    EXPECT_FLOAT_EQ(stick->y(), y);
    env.run(501);
    EXPECT_EQ(stick->state(), 2u);
    EXPECT_FLOAT_EQ(stick->x(), static_cast<float>(320 * s()));
}

// A glide back still running when the next turn starts no longer ends inside that turn.
TEST_F(CueSiteCompTest, ResetCueStopsTheRunningGlideSoTheNextTurnKeepsItsStick) {
    atTable();
    // Left running, this glide would end 800 ms after its start, about 100 ms after the new move
    // in arrives, and would put the stick to rest in the middle of the turn.
    stick->startMoveCueFromTableTween(0.3);  // a time-out: back to rest after 0.3 s
    env.run(100);
    // The next turn of the same seat, as the table starts it.
    stick->resetCue();
    EXPECT_FALSE(stick->tweening());
    stick->startMoveCubToTable(310 * s(), 200 * s(), 0.2);
    env.run(601);
    ASSERT_EQ(stick->state(), 2u);
    env.run(2000);
    EXPECT_EQ(stick->state(), 2u) << "not put to rest by the old glide";
    EXPECT_FLOAT_EQ(stick->x(), static_cast<float>(310 * s()));
    EXPECT_FLOAT_EQ(stick->rotation(), 0.2f);
}

// A game over, or the game laid out again from the server's snapshot after a lost connection,
// resets the stick while its stroke is on its way: that stroke must not strike the new table.
TEST_F(CueSiteCompTest, ResetCueDropsAStrokeOnItsWayToTheBall) {
    reach(8);
    // 100 of the strike's 400 ms have passed; the 1000 ms after the reset would cover the
    // remaining 300 if the stroke were still alive.
    env.run(100);
    stick->resetCue();
    env.run(1000);
    EXPECT_EQ(env.count(F::HITTING_BALL), 0u);
    EXPECT_EQ(stick->state(), 0u);
    // The next stroke strikes as ever.
    atTable();
    stick->hittingBall();
    env.run(400);
    EXPECT_EQ(env.count(F::HITTING_BALL), 1u);
}

TEST_F(CueSiteCompTest, TheStrikeEndsAnAnimationStillRunning) {
    atTable();
    stick->startCueRotationTween(0.8, {300, 191});
    env.run(100);
    stick->setIsWaveTween(false);
    EXPECT_FALSE(stick->tweening());
    const std::size_t aims = env.count(F::UPDATE_CUE_VELOCITY_WITH_POSITION);
    // One millisecond short of the strike, to show that the aim's end, due in the meantime, does
    // not take the stick out of state 8.
    env.run(399);
    EXPECT_EQ(stick->state(), 8u) << "no aim end puts it back to aiming";
    EXPECT_EQ(env.count(F::UPDATE_CUE_VELOCITY_WITH_POSITION), aims);
    env.run(1);
    EXPECT_EQ(env.count(F::HITTING_BALL), 1u);
}

// A move in exchanges the two sticks' places in the stack and does not simply raise the moving
// one, so the result depends on the order before it.
TEST_F(CueSiteCompTest, TwoTurnsOfOneSeatSwapTheStackingTwice) {
    CuesView view(env.env());
    CueSiteComp& one = view.seat1();
    one.startMoveCubToTable(300 * s(), 190 * s(), 0);
    EXPECT_EQ(view.getChildIndex(&one), 1) << "on top after its first move in";
    env.run(601);
    one.startMoveCueFromTableTween(0);
    env.run(600);
    one.startMoveCubToTable(300 * s(), 190 * s(), 0);
    EXPECT_EQ(view.getChildIndex(&one), 0) << "below the other after its second";
    view.seat2().startMoveCubToTable(300 * s(), 190 * s(), 0);
    // Seat 2 lay on top again after the two exchanges, so its own first move in puts it below.
    EXPECT_EQ(view.getChildIndex(&view.seat2()), 0);
}

TEST_F(CueSiteCompTest, RequestsWithPointsThatAreNotFiniteAreIgnoredAndLogged) {
    atTable();
    const double nan = std::nan("");
    stick->startCueRotationTween(0.4, {nan, 190});
    stick->startCueRotationTweenFinal(0.8, {300, INFINITY});
    EXPECT_EQ(stick->state(), 2u);
    // A refused final aim must not set the block either, or ordinary aims would be ignored for the
    // rest of the turn.
    EXPECT_FALSE(stick->machine().finalRotation());
    stick->updatePowPosition(nan);
    EXPECT_EQ(stick->powCont().x(), 0);
    env.run(1000);
    EXPECT_TRUE(env.sent.empty());
    // Three bad values were given, yet two log entries are expected.
    EXPECT_EQ(env.errors.size(), 2u);
    fresh();
    stick->startMoveCubToTable(nan, 10, 0);
    EXPECT_EQ(stick->state(), 0u);
    // States run from 0 to 9; a number beyond them is refused and the old state stays.
    stick->setState(12);
    EXPECT_EQ(stick->state(), 0u);
}

TEST_F(CueSiteCompTest, ADestroyedStickSendsNothingMore) {
    atTable();
    stick->startCueWaveInTween(30);
    stick->setIsWaveTween(false);
    // Both the layer and the fixture own the stick, so both references must go before it is really
    // destroyed.
    stick->removeFromParent();
    stick.reset();
    env.run(3000);
    EXPECT_TRUE(env.sent.empty());
    // The stop request started the safety timer, and destruction has to cancel it as well; a timer
    // left over would call into a dead object.
    EXPECT_EQ(env.loop.timers().activeCount(), 0u);
}

// The aiming guide reaches the drawn stick through the table's interface alone.
TEST_F(CueSiteCompTest, TheGuidePlacesAndFadesTheDrawnStick) {
    // The game table is shared through one facade, so the test starts by dropping an older one and
    // ends by dropping its own, or this ball would reach other tests.
    billiard::VarevedGameFacade::getInstance().forget(billiard::GAME_TABLE_KEY);
    auto ball = std::make_shared<BallData>(0, 12);
    ball->setPosition(210, 120);
    billiard::gameTable().guideBall = ball;
    AimsView aims;
    // A plain pointer without ownership; the stick belongs to the fixture and so outlives the
    // local guide.
    ICueSiteComp* asTable = stick.get();
    aims.setCurrCueSiteComp(asTable);
    aims.updateCuePosition();
    aims.setCueAlpha(0.5);
    EXPECT_FLOAT_EQ(stick->x(), static_cast<float>(210 * aims.scale()));
    EXPECT_FLOAT_EQ(stick->y(), static_cast<float>(120 * aims.scale()));
    EXPECT_FLOAT_EQ(stick->alpha(), 0.5f);
    billiard::VarevedGameFacade::getInstance().forget(billiard::GAME_TABLE_KEY);
}

// --- cue pictures ---

class CuePictureTest : public CueSiteCompTest {
  protected:
    // The stick is never handed this store, yet finds its pictures through it, so the store has to
    // exist before setCueType is called.
    std::unique_ptr<common::A> store = std::make_unique<common::A>(std::vector<std::string>{});
    // Both textures have the same size, so the tests tell them apart by object and not by measure.
    std::shared_ptr<platform::Texture> def = texture(64, 512), own = texture(64, 512);

    static std::shared_ptr<platform::Texture> texture(int w, int h) {
        return std::make_shared<platform::Texture>(std::make_shared<platform::TextureSource>(w, h));
    }
    void SetUp() override {
        CueSiteCompTest::SetUp();
        // A picture is registered under img, the cue's id and 0000, so cue0 becomes imgcue00000
        // and cue7 becomes imgcue70000.
        store->addTexture("imgcue00000", def);
        store->addTexture("imgcue70000", own);
    }
    // Gives null without a cue sprite, with a number of children other than one, or when that
    // child is not an image, so a picture left over from an earlier cue also fails the check.
    const platform::Image* picture() const {
        const auto& spr = stick->cueSpr();
        if (!spr || spr->numChildren() != 1) return nullptr;
        return dynamic_cast<const platform::Image*>(spr->getChildAt(0));
    }
};

TEST_F(CuePictureTest, ACueShowsItsPictureTurnedAQuarterAndAnUnknownOneTheDefault) {
    struct Case {
        const char* id;
        bool own;
    } cases[] = {
        {"cue7", true}, {"cue0", false}, {"cue404", false}, {"", false}, {"../../etc/passwd", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.id);
        stick->setCueType(c.id);
        ASSERT_NE(picture(), nullptr);
        EXPECT_EQ(picture()->texture(), c.own ? own : def);
        // Half of the picture's width of 64, which puts its long middle line on the sprite's
        // origin and makes the quarter turn swing around the tip.
        EXPECT_EQ(picture()->x(), -32);
        EXPECT_EQ(picture()->y(), -32);
        EXPECT_EQ(stick->cueSpr()->parent(), &stick->powCont());
        EXPECT_NEAR(stick->cueSpr()->rotation(), std::numbers::pi / 2, 1e-6);
        // The sprite keeps the requested id as its name even where the default picture is shown
        // instead.
        EXPECT_EQ(stick->cueSpr()->name(), c.id);
        EXPECT_EQ(stick->powCont().numChildren(), 1) << "the previous picture was taken away";
    }
}

TEST_F(CuePictureTest, TheCuePictureLiesAlongTheNegativeAxisWithItsTipAtTheRoot) {
    stick->setCueType("cue0");
    stick->setPosition(0, 0);
    // Picture point (32, 32) is the tip; (32, 480) a point of the butt.
    const auto tip = picture()->localToGlobal({32, 32});
    // This point lies 448 below the sprite's origin; the quarter turn carries it to 448 along the
    // negative axis, well beyond the 400 asked for below.
    const auto butt = picture()->localToGlobal({32, 480});
    const auto root = stick->rootCont().localToGlobal({0, 0});
    EXPECT_NEAR(tip.x, root.x, 1e-3);
    EXPECT_NEAR(tip.y, root.y, 1e-3);
    EXPECT_LT(butt.x, tip.x - 400 * ScreenUtils::gpu2dScaleFactor());
    EXPECT_NEAR(butt.y, tip.y, 1e-3);
}

TEST_F(CuePictureTest, SetCueTypeAndClearCueGiveTheOldPictureBack) {
    std::vector<std::shared_ptr<platform::Sprite>> released;
    CueSiteComp::Env e = env.env();
    e.releaseCueSprite = [&](const std::shared_ptr<platform::Sprite>& spr) {
        released.push_back(spr);
        // The callback takes the place of the default release, so it has to do that work itself
        // after recording the sprite.
        CueSiteComp::releasePackagedCueSprite(spr);
    };
    auto s2 = std::make_shared<CueSiteComp>(344, 398, 0, e);
    s2->setCueType("cue7");
    // Holding the sprite here keeps it alive after its release, so that it can be seen detached
    // and emptied.
    auto first = s2->cueSpr();
    s2->setCueType("cue0");
    ASSERT_EQ(released.size(), 1u);
    EXPECT_EQ(released[0], first);
    EXPECT_EQ(first->parent(), nullptr);
    EXPECT_EQ(first->numChildren(), 0);
    // Puts the stick into a glide first, so that clearCue is shown to reset the state as well as
    // to release the picture.
    s2->startMoveCubToTable(10, 10, 0);
    s2->clearCue();
    EXPECT_EQ(released.size(), 2u);
    EXPECT_EQ(s2->cueSpr(), nullptr);
    EXPECT_EQ(s2->state(), 0u);
    EXPECT_EQ(s2->powCont().numChildren(), 0);
}

TEST_F(CuePictureTest, WithoutAnyPictureLoadedTheStickStaysEmpty) {
    // Takes away the default picture too, so there is nothing to fall back on; the stick still
    // gets a sprite, just without children.
    store.reset();
    stick->setCueType("cue0");
    ASSERT_NE(stick->cueSpr(), nullptr);
    EXPECT_EQ(stick->cueSpr()->numChildren(), 0);
}

}  // namespace
