/*
 * Drives the real input layer as the PC edition does, with a pointer and keyboard codes, and
 * checks what reaches the table: the aim, the shot power, the spin and the notifications sent.
 * Each test calls turnOf first, which builds the layer, binds its controls and clears the
 * recorder, so counts start from zero at that point. Tests that loop over cases rebuild the whole
 * environment between them. Points are given in table units or in layer units, which are table
 * units times the table scale, and the difference matters for the expected numbers.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "InputTestEnv.h"
#include "platform/sdl/KeyCodes.h"

using namespace billiard;
using billiard::testing::InputTestEnv;
using common::Vector2D;
using platform::Point2D;

namespace {

constexpr double PI = std::numbers::pi;

// The PC edition with touch control off: mouse and keys.
class PcTest : public InputTestEnv {
  protected:
    // The flags are set after the base SetUp and reach the layer through callbacks, so a test may
    // still change them before turnOf. Running SetUp again restores both flags, but not other
    // fields such as spinLevel.
    void SetUp() override {
        InputTestEnv::SetUp();
        touchCtr = false;
        pc = true;
    }
    // The press point in front of the cue ball, 100 table units along +x.
    Point2D front() const { return at(400, 190); }
    // The offsets are layer units and are not scaled. At the PC scale of 1.28 the press point lies
    // at layer x 512, and a dx of -50.5 ends at 461.5.
    Point2D pulled(double dx, double dy) const { return atLayer(400 * ts + dx, 190 * ts + dy); }
};

TEST_F(PcTest, BindingAimsAtThePointerAndHoverOverTheTableFollowsIt) {
    // The hook runs inside turnOf, once the stage exists but before the controls are bound, so the
    // pointer is already resting at (500, 300) when the turn begins. From the cue ball at (300,
    // 190) that is 200 across and 110 down.
    beforeTurn = [this] { hover(at(500, 300)); };
    turnOf(LOCAL_ROOM);
    ASSERT_TRUE(input->mouseMode());
    EXPECT_NEAR(aimAngle(), std::atan2(110.0, 200.0), 1e-6);
    hover(at(300, 340));
    EXPECT_NEAR(aimAngle(), PI / 2, 1e-6);
    ASSERT_TRUE(lastBody<Vector2D>(F::UPDATE_CUE_VELOCITY_WITH_POSITION));
    EXPECT_NEAR(lastBody<Vector2D>(F::UPDATE_CUE_VELOCITY_WITH_POSITION)->x, 300, 1e-3);
    EXPECT_NEAR(lastBody<Vector2D>(F::UPDATE_CUE_VELOCITY_WITH_POSITION)->y, 340, 1e-3);
    // The stick lies above the touch layer but does not catch the mouse: over it the hover still
    // aims and a press still holds the table (the pointer often rests there after a pull).
    placeStick();
    const size_t aims = count(F::UPDATE_CUE_VELOCITY_WITH_POSITION);
    // The point (180, 190) is inside the stick's area, x 120..245 and y 184..196.
    hover(at(180, 190));
    EXPECT_EQ(count(F::UPDATE_CUE_VELOCITY_WITH_POSITION), aims + 1);
    EXPECT_NEAR(lastBody<Vector2D>(F::UPDATE_CUE_VELOCITY_WITH_POSITION)->x, 180, 1e-3);
    down(0, at(180, 190));
    EXPECT_TRUE(input->mouseButtonDown());
    up(0, at(180, 190));
    EXPECT_FALSE(input->mouseButtonDown());
    EXPECT_EQ(count(F::SET_CUE_CTR_VISIBLE), 1u) << "a press and release without a pull shows the bars";
}

TEST_F(PcTest, ThePowerIsThePartOfThePullThatPointsAtTheCueBall) {
    struct Case {
        const char* name;
        double dx, dy;  // layer units from the press point
        int power;
    } cases[] = {
        {"straight back 50", -50.5, 0, 50}, {"sideways", 0, 50, 0},     {"away", 40, 0, 0},
        {"back and aside", -30.5, 40, 30},  {"far back", -200, 0, 150}, {"back 60.9", -60.9, 0, 60},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        turnOf(LOCAL_ROOM);
        const double aim = aimAngle();
        down(0, front());
        EXPECT_TRUE(input->mouseButtonDown());
        move(0, pulled(c.dx, c.dy));
        ASSERT_TRUE(lastBody<int>(F::UPDATE_CUE_POWER_AND_VIEW));
        EXPECT_EQ(*lastBody<int>(F::UPDATE_CUE_POWER_AND_VIEW), c.power);
        EXPECT_EQ(aimAngle(), aim);  // frozen while the button is held
        up(0, pulled(c.dx, c.dy));
        EXPECT_FALSE(input->mouseButtonDown());
        EXPECT_EQ(count(F::START_HITTING_BALL), c.power > 0 ? 1u : 0u);
        EXPECT_EQ(game->getOperVal(1), c.power > 0 ? 1 : 0);
        // A release with no power counts as a click, which shows the bars instead of shooting.
        if (c.power == 0) {
            EXPECT_EQ(bodies<bool>(F::SET_CUE_CTR_VISIBLE), std::vector<bool>{true});
        }
        // Each case needs a fresh game and recorder. The last SetUp of the loop is matched by the
        // TearDown that the test framework runs after the body.
        TearDown();
        SetUp();
    }
}

TEST_F(PcTest, EscAndCCancelThePowerUntilTheNextMove) {
    turnOf(LOCAL_ROOM);
    key('C');
    key(platform::KeyCodes::ESCAPE);
    EXPECT_EQ(count(F::UPDATE_CUE_POWER_AND_VIEW), 0u);  // nothing held
    for (std::uint32_t k : {std::uint32_t{platform::KeyCodes::ESCAPE}, std::uint32_t{'C'}}) {
        SCOPED_TRACE(k);
        down(0, front());
        move(0, pulled(-50.5, 0));
        EXPECT_EQ(table->hitBallVoPow(), 50);
        key(k);
        EXPECT_EQ(*lastBody<int>(F::UPDATE_CUE_POWER_AND_VIEW), 0);
        EXPECT_EQ(table->hitBallVoPow(), 0);
        move(0, pulled(-60.5, 0));
        EXPECT_EQ(table->hitBallVoPow(), 60);
        key(k);
        // The pointer is still 60 units back here, so the release must use the cancelled power and
        // not work it out again from its position.
        up(0, pulled(-60, 0));
        EXPECT_EQ(count(F::START_HITTING_BALL), 0u);
    }
}

// Unlike a normal release, a cancel gives neither a shot nor the click that shows the bars.
TEST_F(PcTest, APressThePlatformCancelsShootsNothing) {
    turnOf(LOCAL_ROOM);
    down(0, front());
    move(0, pulled(-80, 0));
    stage->cancelTouches(clock->nowMs());
    EXPECT_FALSE(input->mouseButtonDown());
    EXPECT_EQ(count(F::START_HITTING_BALL), 0u);
    EXPECT_EQ(count(F::SET_CUE_CTR_VISIBLE), 0u);
}

// A key moves the spin by 0.1, and the limit is a circle of radius spinLevel / 10. In the second
// case five D reach (0.5, 0); W would give a length of about 0.51 and is refused; A goes back to
// 0.4, and then W fits. That makes 7 accepted steps from 8 keys, and refused ones are not counted.
TEST_F(PcTest, SpinStepsStayWithinTheSpinLimit) {
    struct Case {
        int spinLevel;
        std::vector<std::uint32_t> keys;
        Vector2D spin;
        int steps;
    } cases[] = {
        {5, {'D', 'D', 'D', 'D', 'D', 'D'}, {0.5, 0}, 5},
        {5, {'D', 'D', 'D', 'D', 'D', 'W', 'A', 'W'}, {0.4, -0.1}, 7},
        {5, {'W', 'W', 'S', 'S', 'S'}, {0, 0.1}, 5},
        {10, {'A', 'A', 'A', 'A', 'A', 'A', 'A', 'A', 'A', 'A', 'A'}, {-1, 0}, 10},
        {0, {'W', 'A', 'S', 'D'}, {0, 0}, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.spinLevel);
        // Must be set before turnOf, which copies it into the room's limits.
        spinLevel = c.spinLevel;
        turnOf(LOCAL_ROOM);
        for (auto k : c.keys) key(k);
        EXPECT_NEAR(table->hitBallVo().guideBallPoint.x, c.spin.x, 1e-12);
        EXPECT_NEAR(table->hitBallVo().guideBallPoint.y, c.spin.y, 1e-12);
        EXPECT_EQ(count(F::UPDATE_GUIDE_ANGLE), static_cast<size_t>(c.steps));
        EXPECT_EQ(game->getOperVal(9), c.steps);
        TearDown();
        SetUp();
    }
}

TEST_F(PcTest, FineTurnKeysTurnByFiveTenThousandthsOnlyWhenAllowed) {
    struct Case {
        const char* name;
        bool touch, hold;
        std::uint32_t k;
        double turn;
    } cases[] = {
        {"mouse, held, Z", false, true, 'Z', 0.0005},
        {"mouse, held, left", false, true, platform::KeyCodes::LEFT, 0.0005},
        {"mouse, held, X", false, true, 'X', -0.0005},
        {"mouse, held, right", false, true, platform::KeyCodes::RIGHT, -0.0005},
        {"mouse, up, Z", false, false, 'Z', 0},
        {"touch, free, Z", true, false, 'Z', 0.0005},
        {"touch, free, X", true, false, 'X', -0.0005},
        {"touch, finger down, Z", true, true, 'Z', 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        touchCtr = c.touch;
        turnOf(LOCAL_ROOM);
        if (c.hold) down(1, front());
        // Read after the press, so that only the key's own turn is measured.
        const double before = aimAngle();
        key(c.k);
        EXPECT_NEAR(aimAngle() - before, c.turn, 1e-9);
        EXPECT_EQ(game->getOperVal(10), c.turn != 0 ? 1 : 0);
        TearDown();
        SetUp();
    }
}

// The first move with Ctrl down only sets the anchor. Later ones send the offset from it divided
// by 3 with y flipped: from (100, 200) to (130, 170) is (30, -30), sent as (10, 10).
TEST_F(PcTest, CtrlDragsTheSpinFromAnAnchorInsteadOfAiming) {
    turnOf(LOCAL_ROOM);
    const double aim = aimAngle();
    key(platform::KeyCodes::CONTROL);
    hover(atLayer(100, 200));
    EXPECT_EQ(count(F::UPDATE_GUIDE_ANDLE_BY_MOVE), 0u);
    hover(atLayer(130, 170));
    ASSERT_EQ(count(F::UPDATE_GUIDE_ANDLE_BY_MOVE), 1u);
    EXPECT_NEAR(lastBody<Vector2D>(F::UPDATE_GUIDE_ANDLE_BY_MOVE)->x, 10, 1e-4);
    EXPECT_NEAR(lastBody<Vector2D>(F::UPDATE_GUIDE_ANDLE_BY_MOVE)->y, 10, 1e-4);
    EXPECT_EQ(game->getOperVal(11), 1);
    EXPECT_EQ(aimAngle(), aim);
    // With the button held a Ctrl move sets spin, not power.
    down(0, front());
    move(0, pulled(-40, 0));
    EXPECT_EQ(count(F::UPDATE_CUE_POWER_AND_VIEW), 0u);
    EXPECT_EQ(count(F::UPDATE_GUIDE_ANDLE_BY_MOVE), 2u);
    up(0, pulled(-40, 0));
    // Releasing Ctrl and pressing it again starts a new anchor.
    key(platform::KeyCodes::CONTROL, false);
    hover(at(350, 250));
    EXPECT_NE(aimAngle(), aim);
    key(platform::KeyCodes::CONTROL);
    const size_t spins = count(F::UPDATE_GUIDE_ANDLE_BY_MOVE);
    hover(atLayer(400, 300));
    EXPECT_EQ(count(F::UPDATE_GUIDE_ANDLE_BY_MOVE), spins);
    hover(atLayer(403, 306));
    EXPECT_NEAR(lastBody<Vector2D>(F::UPDATE_GUIDE_ANDLE_BY_MOVE)->x, 1, 1e-4);
    EXPECT_NEAR(lastBody<Vector2D>(F::UPDATE_GUIDE_ANDLE_BY_MOVE)->y, -2, 1e-4);
}

TEST_F(PcTest, ShiftQAndTheUnboundKeys) {
    turnOf(LOCAL_ROOM);
    key(platform::KeyCodes::SHIFT);
    key('Q');
    key('P');  // no action
    EXPECT_EQ(count(F::CHANGE_PC_CTR_MODE), 1u);
    EXPECT_EQ(count(F::RESET_GUIDE_ANGLE_AND_POW), 1u);
    // Unbound, the keys do nothing.
    facade().sendNotification(F::REMOVE_HIT_BALL_EVENT);
    // Drops the records of the earlier keys and of the unbinding itself, so the list must stay
    // empty from here.
    recorder->clear();
    for (std::uint32_t k : {16u, 17u, 27u, 81u, 87u, 90u, 39u}) key(k);
    hover(at(500, 300));
    EXPECT_TRUE(recorder->entries().empty());
    // The mobile editions have no key handlers at all.
    TearDown();
    SetUp();
    touchCtr = true;
    // Touch control alone does not silence the keys, as the fine turn cases with touch on show;
    // the edition flag has to be off too.
    pc = false;
    turnOf(LOCAL_ROOM);
    key('D');
    key('Z');
    EXPECT_EQ(count(F::UPDATE_GUIDE_ANGLE), 0u);
    EXPECT_EQ(count(F::UPDATE_CUE_VELOCITY_WITH_POSITION), 0u);
}

TEST_F(PcTest, KeysStopWhenTheLayerLeavesItsStageOrIsGone) {
    turnOf(LOCAL_ROOM);
    EXPECT_TRUE(stage->hasEventListener(platform::KeyboardEvent::KEY_DOWN));
    gameCont->removeFromParent();
    EXPECT_FALSE(stage->hasEventListener(platform::KeyboardEvent::KEY_DOWN));
    EXPECT_FALSE(stage->hasEventListener(platform::KeyboardEvent::KEY_UP));
    key('D');
    EXPECT_EQ(count(F::UPDATE_GUIDE_ANGLE), 0u);
    stage->addChild(gameCont);
    facade().sendNotification(F::REMOVE_HIT_BALL_EVENT);
    facade().sendNotification(F::ADD_HIT_BALL_EVENT);
    key('D');
    // Exactly one step shows that binding again left a single key handler, not two.
    EXPECT_EQ(count(F::UPDATE_GUIDE_ANGLE), 1u);
    // Taken off its container while bound, it leaves no key handler behind.
    gameCont->removeChildren();
    EXPECT_FALSE(stage->hasEventListener(platform::KeyboardEvent::KEY_DOWN));
    key('D');
    EXPECT_EQ(count(F::UPDATE_GUIDE_ANGLE), 1u);
    // A stage torn down under a bound layer is not touched again by its unbinding.
    gameCont->addChild(input);
    facade().sendNotification(F::ADD_HIT_BALL_EVENT);
    // The container and the layer are held by the fixture's own pointers, so they outlive the
    // stage and the unbinding below runs without one.
    stage.reset();
    facade().sendNotification(F::REMOVE_HIT_BALL_EVENT);
    EXPECT_FALSE(input->bound());
}

}  // namespace
