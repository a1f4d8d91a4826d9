/*
 * Plays scripted fingers on the billiard table's input layer and checks what comes out: the
 * notifications sent, the shot's power, the aim angle and the game's operation counters. A test
 * sets its options, starts a turn with turnOf(), sends down, move and up events, and steps the
 * loop so that hold timers can run. Ring mode reads aim and power from one finger's distance and
 * direction. Direct mode drags the aim with one finger and takes power or spin from a second.
 * Tests with several cases rebuild the whole environment between them, because power, aim, timers
 * and recorded notifications would otherwise carry over.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numbers>

#include "InputTestEnv.h"

using namespace billiard;
using billiard::testing::InputTestEnv;
using common::Vector2D;
using platform::Point2D;

namespace {

constexpr double PI = std::numbers::pi;

// Fixture for ring mode, where the press point becomes the centre of two circles and the finger's
// distance from it decides between doing nothing, aiming and adding power.
class RingTest : public InputTestEnv {
  protected:
    void SetUp() override {
        InputTestEnv::SetUp();
        // Set after the base SetUp and on every call, so the resets inside the case loops come
        // back in ring mode as well.
        ring = true;
    }
    // The press point of the ring gestures: table (450, 250), away from the cue ball.
    Point2D press() const { return at(450, 250); }
};

// The expected powers fit 1.5 per unit beyond the outer radius of 76.8, with the fraction dropped
// and the result held to the cap: (100 - 76.8) * 1.5 = 34.8 gives 34, and (176 - 76.8) * 1.5 =
// 148.8 gives 148, or 100 under the lower cap. At 77 the excess is worth only 0.3, so the power is
// still 0.
TEST_F(RingTest, PowerCountsTheDistanceBeyondTheOuterRadius) {
    struct Case {
        double dist;
        int cap;
        int power;
    } cases[] = {
        {50, 150, 0},   {76.8, 150, 0},  {77, 150, 0},    {78, 150, 1},
        {100, 150, 34}, {176, 150, 148}, {176, 100, 100},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.dist);
        // The cap is 100 plus 5 per level, so 150 needs level 10 and 100 needs level 0. The level
        // goes in before the turn starts, and maxPow() is asserted below so that a wrong cap is
        // not mistaken for a wrong power.
        powLevel = (c.cap - 100) / 5;
        turnOf(LOCAL_ROOM);
        ASSERT_EQ(game->maxPow(), c.cap);
        ASSERT_TRUE(input->ringMode());
        ASSERT_DOUBLE_EQ(input->ringOutter(), 60 * 1.28);
        ASSERT_DOUBLE_EQ(input->ringInner(), 25 * 1.28);
        down(1, press());
        // Straight down the layer's x axis, where a layer unit is a stage pixel.
        move(1, atLayer(450 * ts + c.dist, 250 * ts));
        EXPECT_EQ(table->hitBallVoPow(), c.power);
        ASSERT_TRUE(lastBody<int>(F::UPDATE_CUE_POWER_AND_VIEW));
        EXPECT_EQ(*lastBody<int>(F::UPDATE_CUE_POWER_AND_VIEW), c.power);
        EXPECT_TRUE(input->mouseButtonDown());
        // A fresh environment for the next case. The closing SetUp also leaves something for the
        // TearDown that gtest itself runs after the test body.
        TearDown();
        SetUp();
    }
}

// Between the inner radius of 32 and the outer one of 76.8 the finger works like a slingshot: it
// sets the direction, opposite to the pull, while the power stays 0.
TEST_F(RingTest, OnTheRingTheCueBallAimsAwayFromThePull) {
    turnOf(LOCAL_ROOM);
    const Point2D p0 = press();
    down(1, p0);
    // Inside the inner circle the finger only keeps the power at 0.
    move(1, atLayer(450 * ts + 20, 250 * ts));
    // At 20 units the finger is still inside the inner circle, so the aim must not jump while the
    // pull has no clear direction yet.
    EXPECT_EQ(count(F::UPDATE_CUE_VELOCITY_WITH_POSITION), 0u);
    EXPECT_EQ(*lastBody<int>(F::UPDATE_CUE_POWER_AND_VIEW), 0);
    for (double pull : {0.0, PI / 2, 3.0, -2.0}) {
        SCOPED_TRACE(pull);
        move(1, atLayer(450 * ts + 50 * std::cos(pull), 250 * ts + 50 * std::sin(pull)));
        EXPECT_EQ(table->hitBallVoPow(), 0);
        // Angles are compared modulo a full turn: a pull of PI/2 expects 3 * PI/2, and an aim
        // reported as -PI/2 is the same direction. The remainder of the difference is 0 for both.
        EXPECT_NEAR(std::remainder(aimAngle() - (pull + PI), 2 * PI), 0, 1e-6);
    }
}

// Beyond the outer circle the aim no longer follows the pull directly but turns by 0.4 of the
// angle the finger sweeps about the press point. From 172 to -173 degrees the raw difference is
// -345, yet the finger moved only 15 across the seam, so the aim turns by 6. The plain sweep of 30
// turns it by 12.
TEST_F(RingTest, CirclingBeyondTheRingTurnsByTwoFifthsOfTheSweptAngleAcrossTheSeam) {
    struct Case {
        const char* name;
        double from, to, turn;
    } cases[] = {
        {"upward across pi", 172, -173, 6},
        {"downward across pi", -173, 172, -6},
        {"plain sweep", 10, 40, 12},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        turnOf(LOCAL_ROOM);
        const double from = c.from * PI / 180, to = c.to * PI / 180;
        const double lx = 450 * ts, ly = 250 * ts;
        down(1, press());
        // On the ring first (a slingshot aim), then out beyond it along the same line.
        move(1, atLayer(lx + 60 * std::cos(from), ly + 60 * std::sin(from)));
        // Leaving the ring along the same ray sweeps no angle, so the aim set at 60 units must
        // survive. This gives the sweep below a known starting angle.
        move(1, atLayer(lx + 120 * std::cos(from), ly + 120 * std::sin(from)));
        const double before = aimAngle();
        EXPECT_NEAR(std::remainder(before - (from + PI), 2 * PI), 0, 1e-6);
        move(1, atLayer(lx + 120 * std::cos(to), ly + 120 * std::sin(to)));
        EXPECT_NEAR(std::remainder(aimAngle() - before, 2 * PI), c.turn * PI / 180, 1e-5);
        TearDown();
        SetUp();
    }
}

// Hold time and power act independently: power decides whether the release shoots, and a short
// hold decides whether it aims at the release point. A hold of 200 ms still counts as a tap, one
// of 400 ms does not. Distance 100 lies beyond the outer circle and gives power, while 50 is on
// the ring and gives none.
TEST_F(RingTest, AReleaseCommitsWithThePowerAndATapAimsAtItsPointFirst) {
    struct Case {
        const char* name;
        std::int64_t holdMs;
        double dist;
        bool shot, aimsAtRelease;
    } cases[] = {
        {"tap with power", 150, 100, true, true},
        {"slow release with power", 400, 100, true, false},
        {"tap without power", 200, 0, false, true},
        {"slow release on the ring", 500, 50, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        turnOf(LOCAL_ROOM);
        const Point2D p0 = press();
        down(1, p0);
        const Point2D end = atLayer(450 * ts + c.dist, 250 * ts);
        if (c.dist > 0) move(1, end);
        loop.advance(c.holdMs, 10);
        // Counted after the drag and the hold, so that aims sent while dragging are not taken for
        // the one sent by the release.
        const size_t aims0 = count(F::UPDATE_CUE_VELOCITY_WITH_POSITION);
        up(1, end);
        EXPECT_FALSE(input->mouseButtonDown());
        EXPECT_FALSE(input->ringAim()->visible());
        EXPECT_EQ(count(F::UPDATE_CUE_VELOCITY_WITH_POSITION) > aims0, c.aimsAtRelease);
        if (c.aimsAtRelease) {
            // The release point in table units, aimed at before the commit.
            const auto& entries = recorder->entries();
            auto aim = std::find_if(entries.begin(), entries.end(), [&](const auto& e) {
                return e.name == F::UPDATE_CUE_VELOCITY_WITH_POSITION && &e >= &entries[aims0];
            });
            ASSERT_NE(aim, entries.end());
            const auto* p = std::any_cast<Vector2D>(&aim->body);
            // The notification carries table units, so the layer offset is divided by the table
            // scale: a release 100 units out is expected at x = 450 + 100 / ts.
            EXPECT_NEAR(p->x, (450 * ts + c.dist) / ts, 1e-3);
            EXPECT_NEAR(p->y, 250, 1e-3);
        }
        EXPECT_EQ(count(F::START_HITTING_BALL), c.shot ? 1u : 0u);
        // A ring shot counts 1 twice (here and in the table), a release without power 4 once.
        EXPECT_EQ(game->getOperVal(1), c.shot ? 2 : 0);
        EXPECT_EQ(game->getOperVal(4), c.shot ? 0 : 1);
        if (!c.shot) {
            // A release that does not shoot leaves the turn open, so the cue's control bars must
            // be shown.
            ASSERT_TRUE(lastBody<bool>(F::SET_CUE_CTR_VISIBLE));
            EXPECT_TRUE(*lastBody<bool>(F::SET_CUE_CTR_VISIBLE));
        }
        TearDown();
        SetUp();
    }
}

// The ring is placed at the press point at once but stays hidden until the finger has been held
// for 200 ms, so a quick tap never shows it.
TEST_F(RingTest, TheRingShowsAfter200MsAndASecondFingerMovesTheSpin) {
    turnOf(LOCAL_ROOM);
    down(1, press());
    const auto r = input->ringAim();
    EXPECT_NEAR(r->x(), 450 * ts, 1e-3);
    EXPECT_NEAR(r->y(), 250 * ts, 1e-3);
    loop.advance(190, 10);
    EXPECT_FALSE(r->visible());
    loop.advance(10, 10);
    EXPECT_TRUE(r->visible());
    const Point2D s0 = at(100, 100);
    down(2, s0);
    // The spin moves by a tenth of the finger's pixels times the table scale: 50 and -30 pixels
    // become 5 * ts and -3 * ts.
    move(2, {s0.x + 50, s0.y - 30});
    ASSERT_TRUE(lastBody<Vector2D>(F::UPDATE_GUIDE_ANDLE_BY_MOVE));
    EXPECT_NEAR(lastBody<Vector2D>(F::UPDATE_GUIDE_ANDLE_BY_MOVE)->x, 5 * ts, 1e-4);
    EXPECT_NEAR(lastBody<Vector2D>(F::UPDATE_GUIDE_ANDLE_BY_MOVE)->y, -3 * ts, 1e-4);
    // A third finger is ignored.
    const size_t spins = count(F::UPDATE_GUIDE_ANDLE_BY_MOVE), powers = count(F::UPDATE_CUE_POWER_AND_VIEW);
    down(3, at(600, 100));
    move(3, at(620, 120));
    up(3, at(620, 120));
    EXPECT_EQ(count(F::UPDATE_GUIDE_ANDLE_BY_MOVE), spins);
    EXPECT_EQ(count(F::UPDATE_CUE_POWER_AND_VIEW), powers);
    EXPECT_TRUE(input->mouseButtonDown());
}

// Fixture for direct mode, using the base environment's own setting. Tests that cover both modes
// set ring themselves before turnOf().
class DirectTest : public InputTestEnv {};

// The bars hide once the finger has been held for 200 ms, and a short press aims at its point on
// release. The two limits differ: at 200 ms the bars are already hidden and the release still
// aims, while at 450 ms it no longer does.
TEST_F(DirectTest, HoldingHidesTheBarsAndTheReleaseShowsThemAgainWithoutAShot) {
    struct Case {
        std::int64_t holdMs;
        bool hidden, aims;
    } cases[] = {{100, false, true}, {200, true, true}, {450, true, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.holdMs);
        turnOf(LOCAL_ROOM);
        ASSERT_FALSE(input->ringMode());
        down(1, at(500, 100));
        loop.advance(c.holdMs, 10);
        EXPECT_EQ(bodies<bool>(F::SET_CUE_CTR_VISIBLE),
                  c.hidden ? std::vector<bool>{false} : std::vector<bool>{});
        up(1, at(500, 100));
        // The release sends true even when the bars were never hidden, which is why the 100 ms
        // case ends with one message and the longer holds with two.
        EXPECT_EQ(bodies<bool>(F::SET_CUE_CTR_VISIBLE).back(), true);
        EXPECT_EQ(count(F::UPDATE_CUE_VELOCITY_WITH_POSITION), c.aims ? 1u : 0u);
        if (c.aims) {
            // The aim is the unit vector from the cue ball at (300, 190) to the touch at (500,
            // 100), that is (200, -90) divided by its length, or about (0.912, -0.410).
            EXPECT_NEAR(cue->velocityX(), 200 / std::hypot(200.0, 90.0), 1e-6);
            EXPECT_NEAR(cue->velocityY(), -90 / std::hypot(200.0, 90.0), 1e-6);
        }
        EXPECT_EQ(count(F::START_HITTING_BALL), 0u);
        EXPECT_FALSE(input->mouseButtonDown());
        // The bar-hide timer was cancelled by the release.
        loop.advance(500, 10);
        EXPECT_EQ(bodies<bool>(F::SET_CUE_CTR_VISIBLE).size(), c.hidden ? 2u : 1u);
        TearDown();
        SetUp();
    }
}

TEST_F(DirectTest, ADragOnTheTableTurnsTheAimByItsLargerComponent) {
    // Radians turned per layer unit, about 0.00117, so a drag of 20 units turns the aim by about
    // 0.0234 rad, or 1.3 degrees.
    const double k = 0.003 / 1.28 / 2;
    struct Case {
        const char* name;
        Vector2D aim;
        double dx, dy;  // layer units
        // In each case the smaller component of 3 units must add nothing. The sign depends on the
        // aim: the same drag along y turns the aim one way when it points to +x and the other way
        // when it points to -x.
        double turn;
    } cases[] = {
        {"along x, aim +x", {1, 0}, 20, 3, 20 * k},
        {"along y, aim +x", {1, 0}, 3, 20, 20 * k},
        {"along y, aim -x (y reversed)", {-1, 0}, 3, 20, -20 * k},
        {"along x, aim +y (x reversed)", {0, 1}, -20, 3, 20 * k},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        turnOf(LOCAL_ROOM);
        // The notification takes a point to aim at, not a direction, so the wanted direction is
        // added to the cue ball's place at (300, 190).
        facade().sendNotification(F::UPDATE_CUE_VELOCITY_WITH_POSITION,
                                  Vector2D{300 + c.aim.x, 190 + c.aim.y});
        const double before = aimAngle();
        down(1, at(500, 100));
        move(1, atLayer(500 * ts + c.dx, 100 * ts + c.dy));
        EXPECT_NEAR(std::remainder(aimAngle() - before, 2 * PI), c.turn, 1e-7);
        // Each move counts from the last one.
        move(1, atLayer(500 * ts + 2 * c.dx, 100 * ts + 2 * c.dy));
        EXPECT_NEAR(std::remainder(aimAngle() - before, 2 * PI), 2 * c.turn, 1e-7);
        TearDown();
        SetUp();
    }
}

// The power is the second finger's downward travel in whole pixels, measured from where it touched
// and not from its last move: 40.6 gives 40, 30 above the start gives 0, 160 is held to the cap,
// and coming back to 55 gives 55. Sideways movement does not count.
TEST_F(DirectTest, ASecondFingerBelowTheMiddleSetsThePowerAndShootsOnItsLift) {
    turnOf(LOCAL_ROOM);
    down(1, at(500, 300));
    const Point2D p0{700, 600};  // lower half of the 768-pixel screen
    down(2, p0);
    move(2, {p0.x + 5, p0.y + 40.6f});
    EXPECT_EQ(*lastBody<int>(F::UPDATE_CUE_POWER_AND_VIEW), 40);
    move(2, {p0.x, p0.y - 30});
    EXPECT_EQ(*lastBody<int>(F::UPDATE_CUE_POWER_AND_VIEW), 0);
    move(2, {p0.x, p0.y + 160});
    EXPECT_EQ(*lastBody<int>(F::UPDATE_CUE_POWER_AND_VIEW), game->maxPow());
    move(2, {p0.x, p0.y + 55});
    // Cleared so that the order checks below see only what the lift itself sends.
    recorder->clear();
    up(2, {p0.x, p0.y + 55});
    // In this order (the table's own sends while it starts the shot are heard before the last).
    auto first = [&](const std::string& name) {
        const auto& e = recorder->entries();
        // A name that was not sent yields the index past the end, so a missing SET_HIT_BALL_VO
        // fails the second order check instead of passing unnoticed.
        return std::find_if(e.begin(), e.end(), [&](const auto& x) { return x.name == name; }) - e.begin();
    };
    ASSERT_EQ(count(F::START_HITTING_BALL), 1u);
    EXPECT_LT(first(F::UPDATE_CUE_POWER_AND_VIEW), first(F::SET_HIT_BALL_VO));
    EXPECT_LT(first(F::SET_HIT_BALL_VO), first(F::START_HITTING_BALL));
    EXPECT_EQ(bodies<int>(F::UPDATE_CUE_POWER_AND_VIEW).front(), 55);
    EXPECT_EQ(*lastBody<int>(F::START_HITTING_BALL), 0);
    // A shot by the second finger is counted under 13 and not under 1, the counter that ring shots
    // use.
    EXPECT_EQ(game->getOperVal(13), 1);
    EXPECT_EQ(game->getOperVal(1), 0);
    // Starting the shot unbinds the controls, so further touches cannot alter a shot already under
    // way.
    EXPECT_FALSE(input->bound());
}

// Whether the second finger means spin or power is decided by the screen half it touches: y = 200
// lies above the middle of the 768-pixel screen, y = 600 below it. Lifting a power finger shoots
// only if some power is left.
TEST_F(DirectTest, ASpinFingerAboveTheMiddleNeverShoots) {
    turnOf(LOCAL_ROOM);
    down(1, at(500, 300));
    // A power finger taken back to nothing, then a spin finger.
    down(2, {700, 600});
    move(2, {700, 630});
    move(2, {700, 600});
    up(2, {700, 600});
    const Point2D s0{700, 200};
    down(2, s0);
    move(2, {s0.x + 50, s0.y + 20});
    EXPECT_NEAR(lastBody<Vector2D>(F::UPDATE_GUIDE_ANDLE_BY_MOVE)->x, 5 * ts, 1e-4);
    EXPECT_NEAR(lastBody<Vector2D>(F::UPDATE_GUIDE_ANDLE_BY_MOVE)->y, 2 * ts, 1e-4);
    up(2, {s0.x + 50, s0.y + 20});
    up(1, at(500, 300));
    EXPECT_EQ(count(F::START_HITTING_BALL), 0u);
    EXPECT_EQ(count(F::SET_HIT_BALL_VO), 0u);
    EXPECT_EQ(game->getOperVal(13), 0);
    // A power finger the platform cancels shoots nothing either.
    down(1, at(500, 300));
    down(2, {700, 600});
    move(2, {700, 650});
    // The finger stands at a power of 50 here. A real lift would shoot, but a cancel must end the
    // gesture and put the power back to 0.
    stage->cancelTouches(clock->nowMs());
    EXPECT_EQ(count(F::START_HITTING_BALL), 0u);
    EXPECT_FALSE(input->mouseButtonDown());
    EXPECT_EQ(*lastBody<int>(F::UPDATE_CUE_POWER_AND_VIEW), 0);
}

// A touch that begins on the stick turns the aim one to one with the finger's angle about the cue
// ball, in both modes, and its lift does not shoot.
TEST_F(DirectTest, AGestureOnTheStickTurnsTheAimWithTheFingerAroundTheCueBall) {
    for (bool ringMode : {false, true}) {
        SCOPED_TRACE(ringMode ? "ring mode" : "direct mode");
        ring = ringMode;
        turnOf(LOCAL_ROOM);
        placeStick();
        const double before = aimAngle();
        const Point2D c = at(300, 190);
        const Point2D p0 = at(200, 190);  // on the stick, 100 units behind the cue ball
        down(1, p0);
        EXPECT_TRUE(input->mouseButtonDown());
        EXPECT_FALSE(input->ringAim()->visible());
        // A quarter of the way round about the cue ball, in steps.
        double swept = 0;
        Point2D last = p0;
        for (int i = 1; i <= 6; ++i) {
            const double a = PI + i * 0.15;
            const Point2D p = at(300 + 100 * std::cos(a), 190 + 100 * std::sin(a));
            move(1, p);
            // The sweep is summed from the stage positions actually sent, as a check independent
            // of the layer angles. A step across the seam of atan2 may add a full turn, which the
            // remainder below removes.
            swept += std::atan2(p.y - c.y, p.x - c.x) - std::atan2(last.y - c.y, last.x - c.x);
            last = p;
        }
        // Stage y runs down where the layer's runs up: the layer sweeps the other way.
        EXPECT_NEAR(std::remainder(aimAngle() - before, 2 * PI), std::remainder(-swept, 2 * PI), 1e-6);
        // Six steps of 0.15 rad make 0.9, so the aim must turn by the full sweep and not by the
        // two fifths used outside the ring.
        EXPECT_NEAR(std::remainder(aimAngle() - before, 2 * PI), 0.9, 1e-6);
        up(1, last);
        EXPECT_EQ(count(F::START_HITTING_BALL), 0u);
        EXPECT_FALSE(input->mouseButtonDown());
        TearDown();
        SetUp();
    }
}

// With two fingers down, lifting the first neither ends the gesture nor shoots, even with ring
// power set. The lift of the last one ends it, again without a shot here, because that finger was
// only moving the spin.
TEST_F(DirectTest, TheGestureEndsWhenItsLastFingerLifts) {
    for (bool ringMode : {false, true}) {
        SCOPED_TRACE(ringMode ? "ring mode" : "direct mode");
        ring = ringMode;
        turnOf(LOCAL_ROOM);
        down(1, at(500, 300));
        move(1, atLayer(500 * ts + 100, 300 * ts));  // some power in ring mode
        down(2, {700, 200});                         // a spin finger
        up(1, atLayer(500 * ts + 100, 300 * ts));    // ignored while the second is down
        EXPECT_TRUE(input->mouseButtonDown());
        EXPECT_EQ(count(F::START_HITTING_BALL), 0u);
        up(2, {700, 200});
        EXPECT_FALSE(input->mouseButtonDown());
        EXPECT_FALSE(input->ringAim()->visible());
        EXPECT_EQ(count(F::START_HITTING_BALL), 0u);
        // The next touch starts a gesture of its own, not a second finger of the old one.
        recorder->clear();
        down(3, at(520, 320));
        EXPECT_TRUE(input->mouseButtonDown());
        // Held past the 200 ms limit, the new touch must trigger its own mode's timer, which shows
        // that it was taken as a first finger.
        loop.advance(250, 10);
        if (ringMode) {
            EXPECT_TRUE(input->ringAim()->visible());
        } else {
            EXPECT_EQ(bodies<bool>(F::SET_CUE_CTR_VISIBLE), std::vector<bool>{false});
        }
        TearDown();
        SetUp();
    }
}

// The controls are removed 100 ms into the press, while the 200 ms timer is still pending. A timer
// left running would later show the ring or hide the bars on a turn that no longer takes input.
TEST_F(DirectTest, UnbindingCancelsTheRingAndBarTimers) {
    for (bool ringMode : {false, true}) {
        SCOPED_TRACE(ringMode ? "ring mode" : "direct mode");
        ring = ringMode;
        turnOf(LOCAL_ROOM);
        down(1, at(500, 300));
        loop.advance(100, 10);
        facade().sendNotification(F::REMOVE_HIT_BALL_EVENT);
        EXPECT_FALSE(input->bound());
        EXPECT_FALSE(input->mouseButtonDown());
        loop.advance(400, 10);
        EXPECT_FALSE(input->ringAim()->visible());
        EXPECT_EQ(count(F::SET_CUE_CTR_VISIBLE), 0u);
        // The finger still down does nothing once the controls are gone.
        move(1, at(560, 330));
        up(1, at(560, 330));
        EXPECT_EQ(count(F::UPDATE_CUE_POWER_AND_VIEW), 0u);
        EXPECT_EQ(count(F::START_HITTING_BALL), 0u);
        TearDown();
        SetUp();
    }
}

TEST_F(DirectTest, TheFingerBesideAHeldBarSpinsOrTurnsAndNeverShoots) {
    const double k = 0.003 / 1.28 / 2;
    turnOf(LOCAL_ROOM);
    facade().sendNotification(F::UPDATE_GUIDE_ANGLE, Vector2D{0.3, -0.2});
    // Marks the control bar as held by touch 9. Until the id goes back to -1, a finger on the
    // table assists the bar instead of starting a table gesture.
    input->setCueCtrBarFirstTouchId(9);
    // Upper half: the spin moves on from the shot's own spin point.
    const Point2D s0{600, 150};
    down(1, s0);
    EXPECT_TRUE(input->mouseButtonDown());
    move(1, {s0.x + 10, s0.y + 5});
    ASSERT_TRUE(lastBody<Vector2D>(F::UPDATE_GUIDE_ANDLE_BY_MOVE));
    // The spin point is scaled by 38 and the finger adds 0.2 per pixel: 0.3 * 38 + 10 * 0.2 = 13.4
    // across and -0.2 * 38 + 5 * 0.2 = -6.6 down. Starting from zero instead would make the spin
    // jump at the first move.
    EXPECT_NEAR(lastBody<Vector2D>(F::UPDATE_GUIDE_ANDLE_BY_MOVE)->x, 0.3 * 38 + 2, 1e-9);
    EXPECT_NEAR(lastBody<Vector2D>(F::UPDATE_GUIDE_ANDLE_BY_MOVE)->y, -0.2 * 38 + 1, 1e-9);
    move(1, {s0.x + 20, s0.y + 5});
    EXPECT_NEAR(lastBody<Vector2D>(F::UPDATE_GUIDE_ANDLE_BY_MOVE)->x, 0.3 * 38 + 4, 1e-9);
    // A second finger meanwhile is not tracked.
    const size_t spins = count(F::UPDATE_GUIDE_ANDLE_BY_MOVE);
    down(2, {650, 160});
    move(2, {680, 190});
    EXPECT_EQ(count(F::UPDATE_GUIDE_ANDLE_BY_MOVE), spins);
    up(2, {680, 190});
    up(1, {s0.x + 20, s0.y + 5});
    EXPECT_FALSE(input->mouseButtonDown());
    // Lower half: a fine turn; on a pad with the aim along +x a move to the right turns clockwise.
    const double before = aimAngle();
    down(1, {600, 600});
    move(1, {620, 603});
    // The rate equals that of a drag on the table, but a move to the right turns the aim the
    // opposite way here. As there, only the larger component counts, so the 3 pixels downward add
    // nothing.
    EXPECT_NEAR(std::remainder(aimAngle() - before, 2 * PI), -20 * k, 1e-7);
    move(1, {620, 623});
    EXPECT_NEAR(std::remainder(aimAngle() - before, 2 * PI), -20 * k - 20 * k, 1e-7);
    up(1, {620, 623});
    EXPECT_EQ(count(F::START_HITTING_BALL), 0u);
    EXPECT_EQ(count(F::SET_CUE_CTR_VISIBLE), 0u);  // no direct gesture started
    // With the bar let go the table has its own gestures again.
    input->setCueCtrBarFirstTouchId(-1);
    down(1, at(500, 300));
    loop.advance(210, 10);
    EXPECT_EQ(bodies<bool>(F::SET_CUE_CTR_VISIBLE), std::vector<bool>{false});
}

TEST_F(DirectTest, BadTouchesAreIgnored) {
    turnOf(LOCAL_ROOM);
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    // Not finite, or outside the window: no gesture starts.
    down(1, {nan, 300});
    down(2, {100, inf});
    down(3, {-5, 300});
    down(4, {2000, 300});
    EXPECT_FALSE(input->mouseButtonDown());
    // Long enough to pass the 200 ms limit, so a gesture wrongly started by one of these touches
    // would give itself away by hiding the bars.
    loop.advance(300, 10);
    EXPECT_EQ(count(F::SET_CUE_CTR_VISIBLE), 0u);
    // A gesture ignores such moves, and moves of ids it never saw begin.
    down(5, at(500, 300));
    const double before = aimAngle();
    move(5, {nan, nan});
    move(5, {5000, -40});
    move(42, at(520, 300));
    // Compared exactly, since an ignored move must leave the angle untouched; a single NaN let
    // through would also fail, as NaN equals nothing.
    EXPECT_EQ(aimAngle(), before);
    EXPECT_EQ(count(F::UPDATE_CUE_VELOCITY_WITH_POSITION), 0u);
    // A began with the id of the finger already down is not a second finger.
    stage->touchBegan(5, 700, 600, clock->nowMs());
    stage->touchMoved(5, 700, 700, clock->nowMs());
    EXPECT_EQ(count(F::UPDATE_CUE_POWER_AND_VIEW), 0u);
    up(5, {700, 700});
    EXPECT_FALSE(input->mouseButtonDown());
    EXPECT_EQ(count(F::START_HITTING_BALL), 0u);
}

// A cancel is not a release: although the pull has built up power, it counts neither as a shot (1)
// nor as a release without power (4).
TEST_F(RingTest, ARingGestureThePlatformCancelsShootsNothing) {
    turnOf(LOCAL_ROOM);
    down(1, press());
    move(1, atLayer(450 * ts + 150, 250 * ts));
    ASSERT_GT(table->hitBallVoPow(), 0);
    loop.advance(300, 10);
    stage->cancelTouches(clock->nowMs());
    EXPECT_FALSE(input->mouseButtonDown());
    EXPECT_FALSE(input->ringAim()->visible());
    EXPECT_EQ(count(F::START_HITTING_BALL), 0u);
    EXPECT_EQ(game->getOperVal(1) + game->getOperVal(4), 0);
}

TEST_F(RingTest, PhoneRingRadiiAndTheMouseAsOneFinger) {
    // The screen is switched before the turn starts, because the ring's radii are taken from it:
    // the phone uses 70 and 30 times the table scale, where the default screen has 60 and 25 times
    // 1.28.
    useScreen(PHONE);
    turnOf(LOCAL_ROOM);
    EXPECT_DOUBLE_EQ(input->ringOutter(), 70 * ts);
    EXPECT_DOUBLE_EQ(input->ringInner(), 30 * ts);
    // The picture's width is twice the radius cut to a whole number, so it can be slightly smaller
    // than the circle used for the power.
    EXPECT_EQ(input->ringAim()->width(), 2 * std::trunc(70 * ts));
    // The mouse is touch 0: it plays the ring like a finger.
    const Point2D p0 = at(450, 250);
    down(0, p0);
    // The pull runs along y here, unlike the other power tests, so the power must come from the
    // distance and not from the x offset alone.
    move(0, atLayer(450 * ts, 250 * ts + std::trunc(70 * ts) + 21));
    EXPECT_EQ(table->hitBallVoPow(), 30);
    up(0, atLayer(450 * ts, 250 * ts + std::trunc(70 * ts) + 21));
    EXPECT_EQ(count(F::START_HITTING_BALL), 1u);
}

}  // namespace
