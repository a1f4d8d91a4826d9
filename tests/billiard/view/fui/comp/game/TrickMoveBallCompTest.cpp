// The trick editor's move arrows: where the four arrows stand and how they are turned, what a
// tap, a hold and a release report, on a timer service of the test's own.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <vector>

#include "../CompEnv.h"
#include "billiard/view/fui/comp/game/TrickMoveBallComp.h"
#include "platform/display/Touch.h"

using billiard::TrickMoveBallComp;

namespace {

constexpr float PI = std::numbers::pi_v<float>;

// The timers run on the fixture's own clock, which moves only in advance(), so a test decides to
// the millisecond when a repeat or a settle is due.
class TrickMoveBallCompTest : public ::testing::Test {
  protected:
    void SetUp() override {
        TrickMoveBallComp::Env e;
        e.timers = &timers;
        e.tableScale = 1.5;
        e.logError = [this](const std::string& l) { errors.push_back(l); };
        comp = std::make_shared<TrickMoveBallComp>(e);
        comp->setOnStep([this](double dx, double dy) { steps.push_back({dx, dy}); });
        comp->setOnSettle([this] { ++settles; });
        comp->setStep(0.5);
    }
    // Goes 1 ms at a time and runs the due timers after each, so a repeating timer fires at its
    // own moments instead of catching up after one long jump.
    void advance(int64_t ms) {
        for (int64_t t = 0; t < ms; ++t) {
            clock.advance(1);
            timers.runDue();
        }
    }
    // A touch on an arrow, as the stage delivers it.
    void touch(const char* direction, platform::TouchPhase phase, bool over = true) {
        platform::DisplayObject* a = comp->arrow(direction);
        ASSERT_NE(a, nullptr);
        // The picture's centre is its pivot; far off it for a finger that slid away.
        const platform::Point2D g =
            over ? a->localToGlobal({a->pivotX(), a->pivotY()}) : a->localToGlobal({-500, -500});
        platform::Touch t;
        t.id = 1;
        t.phase = phase;
        t.globalX = g.x;
        t.globalY = g.y;
        t.setTarget(a);
        platform::TouchEvent e({t});
        a->dispatchEvent(e);
    }

    CompEnv env;  // the built atlases: the arrows have their picture
    platform::VirtualClock clock{0};
    platform::TimerService timers{clock};
    // Declared after the timers, so it is destroyed before them and can still cancel what it has
    // pending.
    std::shared_ptr<TrickMoveBallComp> comp;
    std::vector<std::array<double, 2>> steps;
    int settles = 0;
    std::vector<std::string> errors;
};

TEST_F(TrickMoveBallCompTest, FourArrowsStandAroundTheCentreTurnedTowardTheirSides) {
    EXPECT_TRUE(comp->hasPicture());
    EXPECT_TRUE(errors.empty());
    // The picture points down when unturned, so "down" has turn 0 and "up" half a turn. Each arrow
    // stands 43 units out, before the component's own scale.
    struct Case {
        const char* d;
        float x, y, turn;
    } cases[] = {{"up", 0, -43, PI}, {"down", 0, 43, 0}, {"right", 43, 0, -PI / 2}, {"left", -43, 0, PI / 2}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.d);
        auto* a = comp->arrow(c.d);
        ASSERT_NE(a, nullptr);
        EXPECT_FLOAT_EQ(a->x(), c.x);
        EXPECT_FLOAT_EQ(a->y(), c.y);
        // The remainder folds whole turns away, so PI and -PI count as the same rotation.
        EXPECT_NEAR(std::remainder(a->rotation() - c.turn, 2 * PI), 0, 1e-5);
        // Turned about its own centre, with the tip (below the centre in the picture) outward.
        const auto mid = comp->globalToLocal(a->localToGlobal({a->pivotX(), a->pivotY()}));
        EXPECT_NEAR(mid.x, c.x, 1e-3);
        EXPECT_NEAR(mid.y, c.y, 1e-3);
        // A point 10 below the pivot must land 10 further out after turning: for "up" that is (0,
        // -53).
        const auto tip = comp->globalToLocal(a->localToGlobal({a->pivotX(), a->pivotY() + 10}));
        EXPECT_NEAR(tip.x, c.x + 10 * c.x / 43, 1e-3);
        EXPECT_NEAR(tip.y, c.y + 10 * c.y / 43, 1e-3);
    }
    EXPECT_FLOAT_EQ(comp->scaleX(), 0.75f) << "0.5 x the table scale";
    // The position is scaled by the table scale of 1.5 alone, not by the component's 0.75: 100
    // becomes 150 and 40 becomes 60.
    comp->placeAt(100, 40);
    EXPECT_FLOAT_EQ(comp->x(), 150);
    EXPECT_FLOAT_EQ(comp->y(), 60);
}

TEST_F(TrickMoveBallCompTest, EachArrowStepsTowardItsOwnSide) {
    // Here y grows downward, so "up" is negative; the step of 0.5 comes from SetUp.
    struct Case {
        const char* d;
        double dx, dy;
    } cases[] = {{"up", 0, -0.5}, {"down", 0, 0.5}, {"right", 0.5, 0}, {"left", -0.5, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.d);
        steps.clear();
        comp->pressBegan(c.d);
        // 120 ms is short of the first repeat at 200, so the press still counts as a tap and its
        // one step comes at release.
        advance(120);
        comp->pressEnded(true);
        ASSERT_EQ(steps.size(), 1u) << "a tap is one step";
        EXPECT_DOUBLE_EQ(steps[0][0], c.dx);
        EXPECT_DOUBLE_EQ(steps[0][1], c.dy);
        advance(300);
        EXPECT_EQ(steps.size(), 1u) << "nothing repeats after the tap";
    }
    EXPECT_EQ(settles, 0) << "the editor settles after each tap's step itself";
}

TEST_F(TrickMoveBallCompTest, AHeldArrowRepeatsEvery200MsAndSettles50MsAfterRelease) {
    comp->pressBegan("right");
    advance(199);
    EXPECT_TRUE(steps.empty());
    advance(1);
    EXPECT_EQ(steps.size(), 1u);
    // Repeats at 200, 400 and 600 ms make three steps.
    advance(400);
    EXPECT_EQ(steps.size(), 3u);
    EXPECT_TRUE(comp->repeating());
    comp->pressEnded(true);
    EXPECT_EQ(steps.size(), 3u) << "the release after a hold makes no extra step";
    // One millisecond on either side of the 50 ms delay pins the settle to its exact moment.
    advance(49);
    EXPECT_EQ(settles, 0);
    advance(1);
    EXPECT_EQ(settles, 1);
    advance(1000);
    EXPECT_EQ(steps.size(), 3u);
    EXPECT_EQ(settles, 1);
    EXPECT_EQ(timers.activeCount(), 0u);
}

TEST_F(TrickMoveBallCompTest, ATapEndingOffTheArrowOrCancelledMovesNothing) {
    comp->pressBegan("up");
    // The argument tells whether the finger was still over the arrow; false drops the tap's step.
    comp->pressEnded(false);
    comp->pressBegan("up");
    comp->pressCancelled();
    advance(500);
    EXPECT_TRUE(steps.empty());
    EXPECT_EQ(settles, 0);
    // A hold cancelled by the platform settles what it moved at once.
    comp->pressBegan("down");
    advance(200);
    // The hold has already moved the ball one step, so a settle is owed, and a cancel gives it
    // without the 50 ms wait.
    comp->pressCancelled();
    EXPECT_EQ(steps.size(), 1u);
    EXPECT_EQ(settles, 1);
    EXPECT_EQ(timers.activeCount(), 0u);
}

TEST_F(TrickMoveBallCompTest, TouchesOnTheArrowsDriveIt) {
    touch("left", platform::TouchPhase::Began);
    touch("left", platform::TouchPhase::Ended);
    ASSERT_EQ(steps.size(), 1u);
    EXPECT_DOUBLE_EQ(steps[0][0], -0.5);
    touch("down", platform::TouchPhase::Began);
    // 450 ms covers the repeats at 200 and 400; with the tap before, that makes three steps. Only
    // the hold leads to a settle.
    advance(450);
    touch("down", platform::TouchPhase::Ended);
    advance(50);
    EXPECT_EQ(steps.size(), 3u);
    EXPECT_EQ(settles, 1);
}

TEST_F(TrickMoveBallCompTest, DroppingAHeldPressReportsNothingMore) {
    comp->pressBegan("left");
    advance(200);
    comp->pressEnded(true);
    // The new press starts at 200 ms while the first hold's settle is still due at 250, so
    // pressing again must not cancel that settle.
    comp->pressBegan("left");
    advance(20);
    EXPECT_EQ(settles, 0);
    advance(30);
    EXPECT_EQ(settles, 1) << "the first hold's settle comes during the next press";
    // The second press has now been held for 200 ms and has made its one repeat, which is the
    // second step. Dropping it ends the repeats and, unlike a cancel, brings no settle.
    advance(150);
    comp->dropPress();
    advance(1000);
    EXPECT_EQ(steps.size(), 2u);
    EXPECT_EQ(settles, 1);
    EXPECT_EQ(timers.activeCount(), 0u);
}

TEST_F(TrickMoveBallCompTest, DestroyedWhileHeldLeavesNoTimerBehind) {
    comp->pressBegan("up");
    advance(250);
    comp->pressEnded(true);
    // At this point the first hold's settle is still pending and a new press has begun, so
    // destruction has to clear both kinds of timer.
    comp->pressBegan("up");
    comp.reset();
    EXPECT_EQ(timers.activeCount(), 0u);
    // Running on past every deadline would let a leftover timer call into the destroyed component.
    advance(500);
}

}  // namespace
