/*
 * Exercises three parts of the table's input layer: dragging the cue ball while it is in hand, the
 * two arrows that turn the aim in small steps, and the messages over the table. InputTestEnv
 * supplies the touches, the count of sent notifications and a loop whose time the tests advance
 * themselves. A test starts a turn with turnOf, touches points that at() converts from table
 * units, and then compares the ball, the marker and the notifications. Tests that loop over cases
 * call TearDown and SetUp themselves, so that each case starts with fresh counts and a fresh
 * table.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "InputTestEnv.h"
#include "billiard/GameTable.h"
#include "billiard/view/fui/comp/game/TableTipsComp.h"
#include "uitls/BallUtils.h"

using namespace billiard;
using billiard::testing::InputTestEnv;
using common::Vector2D;
using platform::Point2D;

namespace {

constexpr double PI = std::numbers::pi;
constexpr std::uint32_t TRICK_ROOM = 201001;

class BallInHandTest : public InputTestEnv {
  protected:
    void SetUp() override {
        InputTestEnv::SetUp();
        // Set before a test calls turnOf, so that the turn starts with the ball in hand.
        freeBall = true;
    }
};

// Role 1 is the computer in the local room but a player in the friend room, so the role alone does
// not decide who may drag.
TEST_F(BallInHandTest, TheMarkerStandsOnTheCueBallOpaqueOnlyForTheShooter) {
    struct Case {
        const char* name;
        std::uint32_t room, role;
        bool shown, self, drag;
    } cases[] = {
        {"own turn", LOCAL_ROOM, 0, true, true, true},
        {"computer's turn", LOCAL_ROOM, 1, true, false, false},
        {"second friend", FRIEND_ROOM, 1, true, true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        turnOf(c.room, c.role);
        const auto& hand = input->handComp();
        EXPECT_EQ(hand->visible(), c.shown);
        EXPECT_FLOAT_EQ(hand->alpha(), c.self ? 1.f : 0.5f);
        EXPECT_EQ(hand->useHandCursor(), c.self);
        EXPECT_NEAR(hand->x(), 300 * ts, 1e-3);
        EXPECT_NEAR(hand->y(), 190 * ts, 1e-3);
        // Upright: the inner turn and mirror undo the game container's flip.
        const Point2D a = hand->inner()->localToGlobal({0, 0}), b = hand->inner()->localToGlobal({0, 10});
        EXPECT_NEAR(b.y - a.y, 10, 1e-3);
        down(1, at(300, 190));
        move(1, at(350, 220));
        // Compares both ways: a permitted drag must reach 350, and in the computer's turn the ball
        // must not get there.
        EXPECT_EQ(cue->positionX() == 350, c.drag);
        up(1, at(350, 220));
        EXPECT_EQ(count(F::MOVE_GUIDE_BALL_END), c.drag ? 1u : 0u);
        // Placing the marker from code works in table units and does not depend on whose turn it
        // is.
        input->setGuideBallHandSpPosition(100, 120);
        EXPECT_NEAR(hand->x(), 100 * ts, 1e-3);
        TearDown();
        // Leaves a complete fixture for the next case, and after the last case for the framework's
        // own TearDown.
        SetUp();
    }
}

// The ball's centre is held to 46..642 by 46..332, which is one radius of 12 inside 34..654 by
// 34..344. Each axis is clamped on its own, so the corner case (690, 380) ends at (642, 332). In
// the kitchen the right limit drops to 208.
TEST_F(BallInHandTest, TheDragKeepsTheCueBallOneRadiusInsideItsRange) {
    struct Case {
        const char* name;
        bool kitchen;
        double tx, ty, x, y;
    } cases[] = {
        {"right cushion", false, 700, 190, 642, 190},
        {"left cushion", false, 10, 190, 46, 190},
        {"top cushion", false, 300, 400, 300, 332},
        {"bottom cushion", false, 300, 5, 300, 46},
        {"corner", false, 690, 380, 642, 332},
        {"inside", false, 500, 100, 500, 100},
        {"kitchen line", true, 400, 200, 208, 200},
        {"kitchen left", true, 5, 350, 46, 332},
        {"inside the kitchen", true, 150, 150, 150, 150},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        svc.trickLockAtKitchen = c.kitchen;
        turnOf(c.kitchen ? TRICK_ROOM : LOCAL_ROOM);
        // Stops a kitchen case from running against the whole table, where its expected limits
        // would mean nothing.
        ASSERT_EQ(table->isGuideBallInKitchen(), c.kitchen);
        down(1, at(300, 190));
        move(1, at(c.tx, c.ty));
        EXPECT_NEAR(cue->positionX(), c.x, 1e-3);
        EXPECT_NEAR(cue->positionY(), c.y, 1e-3);
        // The previous position, the marker and the drawn ball must all follow the clamped point
        // and not the finger.
        EXPECT_NEAR(cue->last_positionX(), c.x, 1e-3);
        EXPECT_NEAR(input->handComp()->x(), c.x * ts, 1e-2);
        EXPECT_NEAR(layer.view(0)->lastX, c.x, 1e-3);
        up(1, at(c.tx, c.ty));
        EXPECT_EQ(count(F::MOVE_GUIDE_BALL_END), 1u);
        TearDown();
        SetUp();
    }
}

TEST_F(BallInHandTest, ADropOnAnotherBallIsMovedOffItOnRelease) {
    turnOf(LOCAL_ROOM, 0, {ball(5, 400, 190)});
    down(1, at(300, 190));
    move(1, at(405, 195));
    // (405, 195) is about 7 from the other ball, less than the 24 at which two balls touch. The
    // overlap shows as an alpha of 0.99, and goes back to 1 once the ball is clear.
    EXPECT_DOUBLE_EQ(layer.view(0)->alpha, 0.99);
    move(1, at(450, 260));
    EXPECT_DOUBLE_EQ(layer.view(0)->alpha, 1);
    move(1, at(410, 190));
    // Let go 10 units from the other ball, so the release itself has to move the cue ball before
    // the end is announced.
    up(1, at(410, 190));
    EXPECT_EQ(count(F::MOVE_GUIDE_BALL_END), 1u);
    // Two radii of 12 are the least distance allowed; the small margin is for rounding.
    EXPECT_GE(uitls::BallUtils::get2BallsDist(*cue, *billiard::gameTable().balls.front()), 24 - 1e-9);
    EXPECT_DOUBLE_EQ(layer.view(0)->alpha, 1);
    // The marker follows the corrected position, not the point of release.
    EXPECT_NEAR(input->handComp()->x(), cue->positionX() * ts, 1e-2);
}

TEST_F(BallInHandTest, ADragThatMovedTheBallIsFinishedEvenWhileAnAimGestureHoldsTheTable) {
    turnOf(LOCAL_ROOM);
    down(1, at(300, 190));
    move(1, at(350, 200));
    down(2, at(500, 300));  // a direct gesture: the table is held
    ASSERT_TRUE(input->mouseButtonDown());
    move(1, at(380, 200));  // ignored while held
    EXPECT_NEAR(cue->positionX(), 350, 1e-3);
    // The drag had moved the ball before the second finger came down, so it still has to be
    // finished, with the ball at 350 where the last accepted move left it.
    up(1, at(380, 200));
    EXPECT_EQ(count(F::MOVE_GUIDE_BALL_END), 1u);
    // The move made while the table was held sends no position update.
    EXPECT_EQ(count(F::UPDATE_GUIDE_BALL_POSITION), 1u);
    up(2, at(500, 300));
    // A press on the marker while the table is held is no drag, and its release places nothing.
    down(2, at(500, 300));
    down(1, at(350, 200));
    move(1, at(200, 150));
    up(1, at(200, 150));
    EXPECT_NEAR(cue->positionX(), 350, 1e-3);
    // Still the one from the first drag.
    EXPECT_EQ(count(F::MOVE_GUIDE_BALL_END), 1u);
    // Once the shot starts the marker is gone and takes no drag.
    up(2, at(500, 300));
    input->removeHandEvt();
    input->unShowHand();
    EXPECT_FALSE(input->handComp()->visible());
}

class ArrowsTest : public InputTestEnv {
  protected:
    // The middle of the arrow's bounds in stage coordinates, the same space that at() and down()
    // use, so the result can be compared or touched directly.
    Point2D centre(const std::shared_ptr<platform::Sprite>& arrow) const {
        const platform::Rect2D b = arrow->getBounds(nullptr);
        return {b.x + b.width / 2, b.y + b.height / 2};
    }
};

TEST_F(ArrowsTest, TheArrowsSitAheadOfTheCueBallTurnedToTheAim) {
    turnOf(LOCAL_ROOM);
    // One unit above the cue ball at (300, 190), so the aim is (0, 1) and the angle PI / 2.
    facade().sendNotification(F::UPDATE_CUE_VELOCITY_WITH_POSITION, Vector2D{300, 191});
    const auto& mv = input->microVelo();
    EXPECT_TRUE(mv->visible());
    EXPECT_TRUE(mv->bound());
    EXPECT_NEAR(mv->rotation(), PI / 2, 1e-6);
    // 40 units ahead along the aim (+y) and 30 to either side.
    const Point2D a1 = centre(mv->arrow1()), a2 = centre(mv->arrow2());
    // With the aim along +y, ahead is y and the sides are x: the arrows belong at (330, 230) and
    // (270, 230).
    const Point2D want1 = at(300 + 30, 190 + 40), want2 = at(300 - 30, 190 + 40);
    EXPECT_NEAR(a1.x, want1.x, 0.5);
    EXPECT_NEAR(a1.y, want1.y, 0.5);
    EXPECT_NEAR(a2.x, want2.x, 0.5);
    EXPECT_NEAR(a2.y, want2.y, 0.5);
    // Faded in with the binding; hidden with power, shown again without.
    loop.advance(500, 10);
    EXPECT_FLOAT_EQ(mv->alpha(), 1);
    facade().sendNotification(F::UPDATE_CUE_POWER_AND_VIEW, 20);
    EXPECT_FALSE(mv->visible());
    facade().sendNotification(F::UPDATE_CUE_POWER_AND_VIEW, 0);
    EXPECT_TRUE(mv->visible());
}

// A short press gives one step. Beyond 200 ms each 10 ms adds another: 300 ms gives 1 + 100 / 10 =
// 11 steps and 800 ms gives 1 + 600 / 10 = 61.
TEST_F(ArrowsTest, ATapTurnsByOneStepAndAHoldByOneStepATickFrom200Ms) {
    struct Case {
        const char* name;
        int arrow;
        std::int64_t holdMs;
        int steps;
    } cases[] = {
        {"tap on the first", 1, 100, 1},
        {"tap on the second", 2, 190, 1},
        {"hold 300 ms", 2, 300, 11},
        {"hold 800 ms", 1, 800, 61},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        turnOf(LOCAL_ROOM);
        // The arrows must be fully opaque first, or the alpha check below could not tell a hold
        // from an unfinished fade.
        loop.advance(500, 10);  // faded in
        const auto& mv = input->microVelo();
        const double before = aimAngle();
        const Point2D p = centre(c.arrow == 1 ? mv->arrow1() : mv->arrow2());
        down(1, p);
        EXPECT_TRUE(mv->inTouch());
        EXPECT_FALSE(input->mouseButtonDown());  // the table gestures never hear it
        loop.advance(c.holdMs, 1);
        // Holding fades the arrows only once the repeating has begun, so a tap leaves them opaque.
        EXPECT_EQ(mv->alpha() < 1, c.holdMs > 200);
        up(1, p);
        const double step = c.arrow == 1 ? -0.0005 : 0.0005;
        // The first arrow lowers the angle and the second raises it. Rounding adds up with each
        // step, so the tolerance grows with their number.
        EXPECT_NEAR(aimAngle() - before, c.steps * step, 1e-8 * c.steps);
        EXPECT_EQ(count(F::UPDATE_CUE_VELOCITY_WITH_POSITION), static_cast<size_t>(c.steps));
        EXPECT_EQ(count(F::SET_CUE_CTR_VISIBLE), 0u);
        loop.advance(600, 10);
        EXPECT_FLOAT_EQ(mv->alpha(), 1);
        // The repeating must end with the release: 600 ms later the count is unchanged.
        EXPECT_EQ(count(F::UPDATE_CUE_VELOCITY_WITH_POSITION), static_cast<size_t>(c.steps));
        TearDown();
        SetUp();
    }
}

TEST_F(ArrowsTest, UnbindingWhileAnArrowIsHeldStopsTheTurning) {
    turnOf(LOCAL_ROOM);
    const auto& mv = input->microVelo();
    down(1, centre(mv->arrow2()));
    // Past the 200 ms, so the repeating is running when the arrows are unbound.
    loop.advance(250, 1);
    const size_t steps = count(F::UPDATE_CUE_VELOCITY_WITH_POSITION);
    EXPECT_GT(steps, 1u);
    facade().sendNotification(F::REMOVE_HIT_BALL_EVENT);
    EXPECT_FALSE(mv->inTouch());
    EXPECT_FALSE(mv->bound());
    // The finger is never lifted. Repeating that went on would add about 30 steps in this time.
    loop.advance(300, 1);
    EXPECT_EQ(count(F::UPDATE_CUE_VELOCITY_WITH_POSITION), steps);
}

TEST_F(ArrowsTest, AtGameOverTheArrowsAreHiddenAtOnce) {
    turnOf(LOCAL_ROOM);
    loop.advance(500, 10);
    const auto& mv = input->microVelo();
    ASSERT_TRUE(mv->visible());
    facade().sendNotification(F::GAME_OVER);
    EXPECT_FALSE(mv->visible());
    // Read with no loop time in between, so the arrows cannot have faded out gradually.
    EXPECT_FLOAT_EQ(mv->alpha(), 0);
    // An ordinary fade is a fade.
    TearDown();
    SetUp();
    turnOf(LOCAL_ROOM);
    loop.advance(500, 10);
    input->setVeloMicroVisible(false);
    loop.advance(250, 10);
    // Halfway through a fade of 500 ms the arrows are half transparent and must still be visible.
    EXPECT_NEAR(input->microVelo()->alpha(), 0.5, 0.05);
    EXPECT_TRUE(input->microVelo()->visible());
}

class TableTipsTest : public InputTestEnv {
  protected:
    std::vector<std::string> shownTexts() const {
        std::vector<std::string> out;
        // Keeps the order of the list, in which the newest label is last; the tests rely on that
        // when they call back().
        for (const auto& l : input->tableTips()->shown()) out.push_back(l->text());
        return out;
    }
};

TEST_F(TableTipsTest, MessagesSentTogetherFollowOneAnotherEvery2800Ms) {
    makeInput();
    input->showTableTips("one");
    input->showTableTips("two");
    input->showTableTips("three");
    EXPECT_EQ(shownTexts(), std::vector<std::string>{"one"});
    EXPECT_EQ(input->tableTips()->waiting(), 2u);
    const auto t0 = clock->nowMs();
    std::vector<std::pair<std::string, std::int64_t>> starts{{"one", 0}};
    std::vector<std::string> last = shownTexts();
    // Advances one millisecond at a time so that each start is timed closely. 9000 ms covers the
    // third message, which starts at 5600 and is gone before the loop ends.
    while (clock->nowMs() - t0 < 9000) {
        loop.advance(1, 1);
        auto now = shownTexts();
        // A label that merely disappears also changes the list. It counts as a start only when the
        // newest text is a different one.
        if (now != last && !now.empty() && (last.empty() || now.back() != last.back()))
            starts.emplace_back(now.back(), clock->nowMs() - t0);
        last = now;
    }
    ASSERT_EQ(starts.size(), 3u);
    EXPECT_EQ(starts[1].first, "two");
    EXPECT_EQ(starts[2].first, "three");
    EXPECT_NEAR(static_cast<double>(starts[1].second), 2800, 3);
    // The tolerance is doubled because the delay of the second start carries over to the third.
    EXPECT_NEAR(static_cast<double>(starts[2].second), 5600, 6);
    EXPECT_TRUE(shownTexts().empty());
    EXPECT_EQ(input->tableTips()->pooled(), 1u);  // one label served all three
}

TEST_F(TableTipsTest, AMessageLongAfterTheLastStartIsShownAtOnceBesideTheQueue) {
    makeInput();
    input->showTableTips("one");
    input->showTableTips("two");
    // Less than the 2800 ms between queued messages, so "two" is still waiting when "late" is sent
    // and shown before it.
    loop.advance(2600, 1);
    input->showTableTips("late");
    const auto texts = shownTexts();
    EXPECT_NE(std::find(texts.begin(), texts.end(), "late"), texts.end());
    // A copy of the pointer, so the label can still be read after the list has changed.
    const auto label = input->tableTips()->shown().back();
    EXPECT_FLOAT_EQ(label->alpha(), 1);
    // The label is mirrored to undo the flip of the game container; otherwise the text would stand
    // on its head.
    EXPECT_FLOAT_EQ(label->scaleY(), -1);
    EXPECT_NEAR(label->x(), input->touchRect()->width() / 2 - 30 * ts, 1e-3);
    EXPECT_NEAR(label->y(), input->touchRect()->height() / 2 - 30 * ts, 1e-3);
    loop.advance(2300, 1);
    // Growing and fading before it goes.
    EXPECT_GT(label->scaleX(), 1.2f);
    EXPECT_LT(label->alpha(), 0.6f);
    EXPECT_FALSE(input->tableTips()->touchable());
}

}  // namespace
