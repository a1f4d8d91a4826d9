/*
 * Drives a pair of side bars with simulated touches and button triggers, then checks the
 * notifications they send, the callbacks they make and the state they keep. MobileBars builds both
 * bars on the stage of a BarsEnv and records their callbacks, while the env's probe records the
 * notifications. A typical test enables the bars, begins, moves and ends touches by finger id, and
 * reads both records. The parameterized tests run on several screens and so multiply design
 * distances by env.s; the ball list and control tests each fix one screen.
 */
#include <cmath>
#include <numbers>

#include "BarsEnv.h"
#include "billiard/GameTable.h"
#include "billiard/VarevedGameFacade.h"
#include "billiard/configs/S.h"
#include "billiard/view/dialog/TopTipsVo.h"
#include "billiard/view/fui/comp/game/CueCtrBarMobile.h"

using namespace billiard;
using bars_test::BarsEnv;
using F = VarevedGameFacade;
using common::Vector2D;

namespace {

// The scene's two side bars as the game scene builds them: flags shared, toggles paired, the
// second one on the right; each reports its slot's touch and stores the ring choice in here.
struct MobileBars {
    // Both bars hold the same flags object, so a drag on one can lock out the other and a strip
    // touch shows on both. Each bar also gets the other's toggle, so that one press changes the
    // two together. The bars are left disabled here; a test calls enable() once its game state is
    // ready.
    explicit MobileBars(BarsEnv::Screen screen) : env(screen) {
        auto flags = std::make_shared<CueCtrBarMobile::SharedFlags>();
        left = std::make_shared<CueCtrBarMobile>(flags, barEnv());
        right = std::make_shared<CueCtrBarMobile>(flags, barEnv());
        right->setRight(true);
        left->setOtherChangeCtrModeBt(right->changeCtrModeBt());
        right->setOtherChangeCtrModeBt(left->changeCtrModeBt());
        right->setX(env.stage->stageWidth() - right->explicitWidth());
        env.stage->addChild(left);
        env.stage->addChild(right);
        left->setCueType("cue0");
        right->setCueType("cue0");
    }
    // The bars leave the stage while every member is still alive. The callbacks capture this, and
    // the vectors they fill are declared after the bars, so those vectors are destroyed before
    // left, right and env.
    ~MobileBars() {
        left->removeFromParent();
        right->removeFromParent();
    }
    // Each bar gets its own Env, but both write into the same records. A value in firstTouchIds or
    // a dialog count therefore does not tell which bar it came from; a test knows that from the
    // control it pressed.
    AbstractCueCtrBar::Env barEnv() {
        AbstractCueCtrBar::Env e;
        e.setCueCtrBarFirstTouchId = [this](int id) { firstTouchIds.push_back(id); };
        e.getCueSprite = &BarsEnv::stickSprite;
        // Recording the picture and detaching it lets a test check both that the bar handed it
        // back and that it no longer hangs in the slot.
        e.releaseCueSprite = [this](const AbstractCueCtrBar::CueSprite& sp) {
            released.push_back(sp);
            sp->removeFromParent();
        };
        e.updateCueVelo = [this](double d) { veloTurns.push_back(d); };
        e.ctrUserRing = [this] { return ring; };
        // The stores are counted apart from the value, because two paired toggles both storing the
        // same choice would leave ring correct and only show up as a count of 2.
        e.setCtrUserRing = [this](bool v) {
            ring = v;
            ++ringStores;
        };
        e.showCueAngleDialog = [this] { ++spinDialogs; };
        e.showCueoiceDialog = [this] { ++cueDialogs; };
        return e;
    }
    void enable() {
        left->addEvts();
        right->addEvts();
    }
    // The global point of the slot's middle, and of the strip's.
    platform::Point2D slotOf(const CueCtrBarMobile& bar) const { return BarsEnv::centreOf(bar.powSlot()); }
    platform::Point2D stripOf(const CueCtrBarMobile& bar) const { return BarsEnv::centreOf(bar.veloStrip()); }
    // In these tests index 0 counts shots released, 6 counts arrow presses that found a ball, and
    // 7 counts openings of the spin dialog.
    int oper(int i) const { return env.game->getOperVal(i); }

    // Declared before the bars because the constructor places them on its stage, and so that it is
    // destroyed after them.
    BarsEnv env;
    std::shared_ptr<CueCtrBarMobile> left, right;
    std::vector<int> firstTouchIds;
    std::vector<AbstractCueCtrBar::CueSprite> released;
    std::vector<double> veloTurns;
    bool ring = false;
    int ringStores = 0, spinDialogs = 0, cueDialogs = 0;
};

class MobileBarScreens : public ::testing::TestWithParam<BarsEnv::Screen> {};

// Each MobileBarScreens test runs once per screen listed here, so an expected position must carry
// the screen's own s instead of a fixed pixel number.
INSTANTIATE_TEST_SUITE_P(PadPhone, MobileBarScreens,
                         ::testing::Values(BarsEnv::Screen::Pad, BarsEnv::Screen::Pad2x,
                                           BarsEnv::Screen::Phone));

}  // namespace

// A downward drag of d x s screen pixels gives the power below (limit 100 unless set).
TEST_P(MobileBarScreens, PowerFollowsTheDownwardDragInDesignUnits) {
    struct Case {
        double travel;
        double limit;
        int power;
    };
    // The travel is held between 0 and the limit, then cut to a whole number: 60.9 gives 60, -40
    // gives 0, and 150 stops at a limit of 100. The limit may be fractional: 130 against 100.5 is
    // held to 100.5 and sent as 100, while 99.99 stays under it and gives 99, not a rounded 100.
    const Case cases[] = {{60, 100, 60}, {60.9, 100, 60}, {150, 100, 100},    {150, 150, 150},
                          {0.5, 100, 0}, {-40, 100, 0},   {99.99, 100.5, 99}, {130, 100.5, 100}};
    for (const Case& c : cases) {
        // Fresh bars for each case, so the probe starts empty and the check that a press sends
        // nothing is not upset by the case before.
        MobileBars b(GetParam());
        b.enable();
        b.left->setMaxPow(c.limit);
        platform::Point2D p = b.slotOf(*b.left);
        b.env.stage->touchBegan(1, p.x, p.y);
        EXPECT_EQ(b.env.probe->countOf(F::UPDATE_CUE_POWER_AND_VIEW), 0u) << "nothing is sent at the press";
        // Multiplying by s turns design units into screen pixels: with s at 2, a travel of 60
        // would be a move of 120 pixels and still give power 60.
        b.env.stage->touchMoved(1, p.x, static_cast<float>(p.y + c.travel * b.env.s));
        SCOPED_TRACE(::testing::Message() << "travel " << c.travel << " limit " << c.limit);
        EXPECT_EQ(b.left->power(), c.power);
        // A power of 0 must be sent too. In the cases 0.5 and -40 this is the only move made, so a
        // bar that skipped zeros would leave null here.
        ASSERT_NE(b.env.probe->last<int>(F::UPDATE_CUE_POWER_AND_VIEW), nullptr);
        EXPECT_EQ(*b.env.probe->last<int>(F::UPDATE_CUE_POWER_AND_VIEW), c.power);
        // The cue picture follows the power down the slot by power x s in the slot's units.
        EXPECT_FLOAT_EQ(b.left->cueHolder().y(), static_cast<float>(5 + c.power * b.env.s));
    }
}

TEST_P(MobileBarScreens, ReleaseWithPowerShootsInOrderAndCountsOnce) {
    MobileBars b(GetParam());
    b.enable();
    platform::Point2D p = b.slotOf(*b.left);
    b.env.stage->touchBegan(3, p.x, p.y);
    EXPECT_EQ(b.firstTouchIds, std::vector<int>{3});
    b.env.stage->touchMoved(3, p.x, static_cast<float>(p.y + 40 * b.env.s));
    // Cleared after the move, so that the list below holds only what the release sends. The order
    // matters: the power goes out once more, then the shot record is emptied, and only then does
    // the shot start.
    b.env.probe->clear();
    b.env.stage->touchEnded(3, p.x, static_cast<float>(p.y + 40 * b.env.s));
    ASSERT_EQ(b.env.probe->seen, (std::vector<std::string>{F::UPDATE_CUE_POWER_AND_VIEW, F::SET_HIT_BALL_VO,
                                                           F::START_HITTING_BALL}));
    EXPECT_EQ(std::any_cast<int>(b.env.probe->bodies[0]), 40);
    EXPECT_FALSE(b.env.probe->bodies[1].has_value()) << "the final shot record is cleared, not set";
    EXPECT_EQ(std::any_cast<int>(b.env.probe->bodies[2]), 0);
    EXPECT_EQ(b.oper(0), 1);
    // The id is reported at the press and -1 at the release, -1 meaning that no finger holds the
    // slot.
    EXPECT_EQ(b.firstTouchIds, (std::vector<int>{3, -1}));
    EXPECT_EQ(b.left->dragTouchId(), -1);
    EXPECT_FALSE(b.left->pressed());
    EXPECT_FALSE(b.left->sharedFlags()->powTouch);
    // The picture stays down until the shot's start disables the bar.
    EXPECT_FLOAT_EQ(b.left->cueHolder().y(), static_cast<float>(5 + 40 * b.env.s));
    b.left->removeEvts();
    EXPECT_FLOAT_EQ(b.left->cueHolder().y(), 5.f);
}

TEST_P(MobileBarScreens, DragTakenBackToItsStartCancelsTheShot) {
    MobileBars b(GetParam());
    b.enable();
    platform::Point2D p = b.slotOf(*b.left);
    b.env.stage->touchBegan(1, p.x, p.y);
    b.env.stage->touchMoved(1, p.x, static_cast<float>(p.y + 80 * b.env.s));
    EXPECT_EQ(*b.env.probe->last<int>(F::UPDATE_CUE_POWER_AND_VIEW), 80);
    // Ten units above the starting point is still power 0, not a negative one. A release at 0 is
    // how a player backs out: no shot starts, the shot record is left alone and nothing is
    // counted.
    b.env.stage->touchMoved(1, p.x, static_cast<float>(p.y - 10 * b.env.s));
    EXPECT_EQ(*b.env.probe->last<int>(F::UPDATE_CUE_POWER_AND_VIEW), 0);
    b.env.stage->touchEnded(1, p.x, static_cast<float>(p.y - 10 * b.env.s));
    EXPECT_EQ(b.env.probe->countOf(F::START_HITTING_BALL), 0u);
    EXPECT_EQ(b.env.probe->countOf(F::SET_HIT_BALL_VO), 0u);
    EXPECT_EQ(b.oper(0), 0);
}

// The strip freezes a held drag's power, and the drag goes on measuring from its own start: the
// strip keeps its last position apart.
TEST_P(MobileBarScreens, StripFreezesTheDragWithoutMovingItsStart) {
    MobileBars b(GetParam());
    b.enable();
    const double s = b.env.s;
    // Finger 1 drags in the slot at p while finger 2 works the strip at q, both on the left bar.
    platform::Point2D p = b.slotOf(*b.left), q = b.stripOf(*b.left);
    b.env.stage->touchBegan(1, p.x, p.y);
    b.env.stage->touchMoved(1, p.x, static_cast<float>(p.y + 40 * s));
    b.env.stage->touchBegan(2, q.x, q.y);
    EXPECT_TRUE(b.left->inVeloTouch());
    EXPECT_TRUE(b.right->inVeloTouch()) << "the flag is the scene's";
    b.env.stage->touchMoved(2, q.x, q.y + 7);
    b.env.stage->touchMoved(2, q.x, q.y - 3);
    // Each turn is the step from the strip's previous point, not from its press: +7 first, then
    // from +7 to -3, which is -10.
    EXPECT_EQ(b.veloTurns, (std::vector<double>{7, -10}));
    b.env.probe->clear();
    // While finger 2 holds the strip, the drag's move to 70 is dropped: nothing is sent and the
    // power stays at the 40 reached before.
    b.env.stage->touchMoved(1, p.x, static_cast<float>(p.y + 70 * s));
    EXPECT_EQ(b.env.probe->countOf(F::UPDATE_CUE_POWER_AND_VIEW), 0u);
    EXPECT_EQ(b.left->power(), 40);
    b.env.stage->touchEnded(2, q.x, q.y - 3);
    EXPECT_FALSE(b.left->inVeloTouch());
    // With the strip free again the next move counts in full. It lands 50 units below the press,
    // so the power is 50, whatever happened to the ignored move to 70.
    b.env.stage->touchMoved(1, p.x, static_cast<float>(p.y + 50 * s));
    EXPECT_EQ(b.left->power(), 50) << "measured from the drag's own start, not the strip's last point";
    b.env.stage->touchEnded(1, p.x, static_cast<float>(p.y + 50 * s));
    EXPECT_EQ(*b.env.probe->last<int>(F::UPDATE_CUE_POWER_AND_VIEW), 50);
    EXPECT_EQ(b.env.probe->countOf(F::START_HITTING_BALL), 1u);
}

TEST_P(MobileBarScreens, ADragOnOneBarExcludesTheOther) {
    MobileBars b(GetParam());
    b.enable();
    platform::Point2D l = b.slotOf(*b.left), r = b.slotOf(*b.right);
    b.env.stage->touchBegan(1, l.x, l.y);
    // The left drag has set the shared flag, so the right slot refuses finger 2. Its move and
    // release must then do nothing, as that finger never became a drag.
    b.env.stage->touchBegan(2, r.x, r.y);
    b.env.stage->touchMoved(2, r.x, static_cast<float>(r.y + 30 * b.env.s));
    EXPECT_EQ(b.right->dragTouchId(), -1);
    EXPECT_EQ(b.env.probe->countOf(F::UPDATE_CUE_POWER_AND_VIEW), 0u);
    b.env.stage->touchEnded(2, r.x, static_cast<float>(r.y + 30 * b.env.s));
    EXPECT_EQ(b.env.probe->countOf(F::START_HITTING_BALL), 0u);
    // A third finger on the held slot is ignored as well.
    b.env.stage->touchBegan(4, l.x, l.y + 4);
    b.env.stage->touchMoved(4, l.x, static_cast<float>(l.y + 60 * b.env.s));
    EXPECT_EQ(b.left->dragTouchId(), 1);
    EXPECT_EQ(b.env.probe->countOf(F::UPDATE_CUE_POWER_AND_VIEW), 0u);
    b.env.stage->touchEnded(4, l.x, l.y);
    // Finger 1 never moved, so lifting it at power 0 frees the slot without a shot.
    b.env.stage->touchEnded(1, l.x, l.y);
    // With the left slot free the right one takes a drag.
    b.env.stage->touchBegan(5, r.x, r.y);
    EXPECT_EQ(b.right->dragTouchId(), 5);
    // The refused fingers 2 and 4 leave no trace: the report holds finger 1, its release, and
    // finger 5.
    EXPECT_EQ(b.firstTouchIds, (std::vector<int>{1, -1, 5}));
}

TEST_P(MobileBarScreens, DisablingCutsADragShortAndForgetsTheTurn) {
    MobileBars b(GetParam());
    // The cue ball lies at (100, 100) with one ball to play, so the arrow press below fills the
    // list with a single entry that disabling must then drop.
    b.env.layBalls(100, 100, {{3, 200, 100}});
    b.enable();
    b.left->rightArrow().trigger();
    EXPECT_EQ(b.left->ballList().size(), 1u);
    platform::Point2D p = b.slotOf(*b.left);
    b.env.stage->touchBegan(1, p.x, p.y);
    b.env.stage->touchMoved(1, p.x, static_cast<float>(p.y + 45 * b.env.s));
    // Disabling in the middle of a drag has to undo all of it: power, picture, finger id and the
    // shared flag. If the flag stayed set, neither bar's slot would take a drag in the next turn.
    b.left->removeEvts();
    b.right->removeEvts();
    EXPECT_EQ(b.left->power(), 0);
    EXPECT_FLOAT_EQ(b.left->cueHolder().y(), 5.f);
    EXPECT_EQ(b.left->dragTouchId(), -1);
    EXPECT_FALSE(b.left->pressed());
    EXPECT_TRUE(b.left->ballList().empty());
    EXPECT_EQ(b.left->ballIndex(), -1);
    EXPECT_FALSE(b.left->sharedFlags()->powTouch);
    EXPECT_EQ(b.firstTouchIds.back(), -1);
    // The arrow and the drag have already sent notifications. Clearing them leaves only what the
    // old finger could still cause.
    b.env.probe->clear();
    b.env.stage->touchMoved(1, p.x, static_cast<float>(p.y + 60 * b.env.s));
    b.env.stage->touchEnded(1, p.x, static_cast<float>(p.y + 60 * b.env.s));
    EXPECT_TRUE(b.env.probe->seen.empty()) << "a drag the end of the turn cut short shoots nothing";
    // Enabled again (the next turn), the old finger's end is not a drag of this turn either.
    b.enable();
    // Finger 2 presses and lifts without moving. Had the 45 of the cut drag survived, this release
    // would shoot with it.
    b.env.stage->touchBegan(2, p.x, p.y);
    b.env.stage->touchEnded(2, p.x, p.y);
    EXPECT_EQ(b.env.probe->countOf(F::START_HITTING_BALL), 0u);
}

TEST_P(MobileBarScreens, ATouchThePlatformEndsNeverShoots) {
    MobileBars b(GetParam());
    b.enable();
    platform::Point2D p = b.slotOf(*b.left), q = b.stripOf(*b.right);
    b.env.stage->touchBegan(1, p.x, p.y);
    b.env.stage->touchMoved(1, p.x, static_cast<float>(p.y + 70 * b.env.s));
    // The second finger rests on the other bar's strip, so one cancel has to end a drag and a
    // strip touch on different bars.
    b.env.stage->touchBegan(2, q.x, q.y);
    // An ordinary end at this point would shoot with power 70. A cancelled touch clears the same
    // state and reports -1, but starts no shot and counts none.
    b.env.stage->cancelTouches();
    EXPECT_EQ(b.env.probe->countOf(F::START_HITTING_BALL), 0u);
    EXPECT_EQ(b.oper(0), 0);
    EXPECT_EQ(b.left->dragTouchId(), -1);
    EXPECT_FALSE(b.left->sharedFlags()->powTouch);
    EXPECT_FALSE(b.left->inVeloTouch());
    EXPECT_EQ(b.firstTouchIds.back(), -1);
}

TEST_P(MobileBarScreens, MovesThatAreNotFiniteOrLeaveTheScreenAreIgnored) {
    MobileBars b(GetParam());
    b.enable();
    platform::Point2D p = b.slotOf(*b.left);
    b.env.stage->touchBegan(1, p.x, p.y);
    b.env.stage->touchMoved(1, p.x, static_cast<float>(p.y + 30 * b.env.s));
    // None of the next three positions may reach the power. The count of 1 further down is the
    // good move to 30, which shows that they were dropped before sending and not merely clamped.
    b.env.stage->touchMoved(1, p.x, std::nanf(""));
    b.env.stage->touchMoved(1, p.x, std::numeric_limits<float>::infinity());
    b.env.stage->touchMoved(1, p.x, b.env.stage->stageHeight() + 50);
    EXPECT_EQ(b.left->power(), 30);
    EXPECT_EQ(b.env.probe->countOf(F::UPDATE_CUE_POWER_AND_VIEW), 1u);
    // The end's position is no better, so the release falls back on the last good power and shoots
    // with 30.
    b.env.stage->touchEnded(1, p.x, std::nanf(""));
    EXPECT_EQ(*b.env.probe->last<int>(F::UPDATE_CUE_POWER_AND_VIEW), 30);
    EXPECT_EQ(b.env.probe->countOf(F::START_HITTING_BALL), 1u);
}

// --- the ball list and the arrows ---

namespace {
struct ListCase {
    const char* name;
    // False is the open table, where both groups and the 8 may be played.
    bool closed;
    // Once the table is closed, 0 plays the balls below 8 and 1 those above it.
    int shooterType;
    // The seat to play, counted from 0, so "seat 2" in a case name is 1 here.
    int shooter;
    // How many of its balls that seat has down; at 7 the 8 becomes the ball to play.
    int pocketed;
    std::vector<BarsEnv::BallAt> balls;
    std::vector<int> mobile;  // the list the mobile bar builds, in order
};
// Keeps the list's order, so comparing the result checks the nearest-first sorting as well as the
// choice of balls.
std::vector<int> numbers(const AbstractCueCtrBar& bar) {
    std::vector<int> out;
    for (const auto& b : bar.ballList()) out.push_back(b->number());
    return out;
}
}  // namespace

TEST(CueCtrBarMobileBalls, ListHoldsTheBallsToPlayNearestFirst) {
    const int P = BallData::nSTATE_POCKETED;
    // The cue ball is laid at (100, 100) for all cases. On the open table the 8 is 50 away, the 11
    // is 100 and the 3 is 200, hence 8, 11, 3. With solids assigned and two down, the 8 is still
    // nearest but left out. In the tie all three balls are 100 away and come out in the reverse of
    // the order they were laid.
    const ListCase cases[] = {
        {"open table, the 8 included",
         false,
         0,
         0,
         0,
         {{3, 300, 100}, {8, 150, 100}, {11, 200, 100}},
         {8, 11, 3}},
        {"solids assigned",
         true,
         0,
         0,
         2,
         {{3, 300, 100}, {8, 150, 100}, {11, 200, 100}, {5, 400, 100}},
         {3, 5}},
        {"stripes, seat 2",
         true,
         1,
         1,
         3,
         {{3, 300, 100}, {8, 150, 100}, {11, 200, 100}, {9, 120, 100}},
         {9, 11}},
        {"seven down, only the 8",
         true,
         0,
         0,
         7,
         {{1, 300, 100, P}, {2, 310, 100, P}, {8, 150, 100}, {11, 200, 100}},
         {8}},
        {"seven down in seat 2", true, 1, 1, 7, {{8, 250, 100}, {3, 200, 100}, {12, 220, 100, P}}, {8}},
        {"the opponent's seven do not count", true, 0, 0, 4, {{8, 150, 100}, {3, 300, 100}}, {3}},
        {"pocketed balls and the cue ball left out", false, 0, 0, 0, {{4, 150, 100, P}, {6, 300, 100}}, {6}},
        {"a tie goes to the later ball",
         false,
         0,
         0,
         0,
         {{2, 100, 200}, {7, 200, 100}, {6, 100, 0}},
         {6, 7, 2}},
    };
    for (const ListCase& c : cases) {
        SCOPED_TRACE(c.name);
        // New bars for each case, since a list once built is kept for the whole turn.
        MobileBars b(BarsEnv::Screen::Pad);
        b.env.game->closed = c.closed;
        b.env.game->shooterType = c.shooterType;
        b.env.game->setCurrPlayer(static_cast<uint32_t>(c.shooter));
        // Set by hand and not derived from the balls laid: the seven-down cases lay only one or
        // two pocketed balls and state the 7 here.
        b.env.game->pocketed[c.shooter] = c.pocketed;
        b.env.layBalls(100, 100, c.balls);
        b.enable();
        b.left->rightArrow().trigger();
        EXPECT_EQ(numbers(*b.left), c.mobile);
    }
}

TEST(CueCtrBarMobileBalls, ArrowsWalkTheListAndWrap) {
    MobileBars b(BarsEnv::Screen::Pad);
    // Nearest first: 5 (50 away), 2 (100), 13 (300).
    b.env.layBalls(100, 100, {{13, 100, 400}, {2, 200, 100}, {5, 100, 50}});
    b.enable();
    struct Press {
        bool right;
        int expected;
    };
    // Before the first press no ball is chosen, and the left arrow then takes the nearest, 5. Left
    // from the front of 5, 2, 13 wraps to 13 and goes on to 2 and 5; right goes to 2 and 13 and
    // wraps back to 5.
    const Press presses[] = {{false, 5}, {false, 13}, {false, 2}, {false, 5},
                             {true, 2},  {true, 13},  {true, 5}};
    int count = 0;
    for (const Press& pr : presses) {
        // Only the probe is cleared between presses. The game's counter runs on, which is why it
        // is compared with count.
        b.env.probe->clear();
        (pr.right ? b.left->rightArrow() : b.left->leftArrow()).trigger();
        ++count;
        ASSERT_EQ(b.env.probe->seen,
                  (std::vector<std::string>{F::UPDATE_CUE_ROTATION_BY_OPPONENT, F::SHOW_HIT_BALL_TIPS}));
        EXPECT_EQ(*b.env.probe->last<std::vector<int>>(F::SHOW_HIT_BALL_TIPS), std::vector<int>{pr.expected});
        // The aim point: the cue ball plus the unit vector towards the ball.
        const Vector2D* aim = b.env.probe->last<Vector2D>(F::UPDATE_CUE_ROTATION_BY_OPPONENT);
        ASSERT_NE(aim, nullptr);
        BallPtr target;
        for (const auto& ball : billiard::gameTable().balls)
            if (ball->number() == pr.expected) target = ball;
        // For ball 5 at (100, 50) the offset is (0, -50) and the length 50, so the aim point is
        // (100, 99), one unit from the cue ball however far the target is.
        const double dx = target->positionX() - 100, dy = target->positionY() - 100, len = std::hypot(dx, dy);
        EXPECT_DOUBLE_EQ(aim->x, 100 + dx / len);
        EXPECT_DOUBLE_EQ(aim->y, 100 + dy / len);
        EXPECT_EQ(b.oper(6), count);
    }
    // The list holds for the turn: the cue ball moving does not rebuild it.
    billiard::gameTable().guideBall->setPosition(100, 390);
    b.env.probe->clear();
    b.left->leftArrow().trigger();
    EXPECT_EQ(*b.env.probe->last<std::vector<int>>(F::SHOW_HIT_BALL_TIPS), std::vector<int>{13});
    // The order is what proves the list was kept. A rebuilt one would start with 13, now only 10
    // away; the press alone cannot tell, because left from 5 wraps to 13 anyway.
    EXPECT_EQ(numbers(*b.left), (std::vector<int>{5, 2, 13}));
}

TEST(CueCtrBarMobileBalls, NoBallToAimAtSendsAndCountsNothing) {
    MobileBars b(BarsEnv::Screen::Pad);
    b.env.game->closed = true;
    // With type 1 assigned the 3 is in the wrong group, and the 8 does not count before seven are
    // down, so the list stays empty.
    b.env.game->shooterType = 1;
    b.env.layBalls(100, 100, {{3, 200, 100}, {8, 300, 100}});
    b.enable();
    b.left->rightArrow().trigger();
    b.left->leftArrow().trigger();
    EXPECT_TRUE(b.env.probe->seen.empty());
    EXPECT_EQ(b.oper(6), 0);
    // Disabled bars do not answer their arrows.
    b.left->removeEvts();
    // Now the 3 could be played, so silence after this press comes from the bar being disabled and
    // not from an empty list.
    b.env.game->shooterType = 0;
    b.left->rightArrow().trigger();
    EXPECT_TRUE(b.env.probe->seen.empty());
}

// --- the other controls ---

TEST(CueCtrBarMobileControls, ModeToggleKeepsBothBarsAlikeAndStoresOnce) {
    MobileBars b(BarsEnv::Screen::Phone);
    // Set after the bars are built but before they are enabled, so the toggles cannot have taken
    // it from the constructor.
    b.ring = true;
    b.enable();
    EXPECT_TRUE(b.left->changeCtrModeBt()->isSelected()) << "set from the stored choice";
    EXPECT_TRUE(b.right->changeCtrModeBt()->isSelected());
    b.left->changeCtrModeBt()->trigger();
    EXPECT_FALSE(b.left->changeCtrModeBt()->isSelected());
    EXPECT_FALSE(b.right->changeCtrModeBt()->isSelected());
    EXPECT_FALSE(b.ring);
    // Both toggles changed but only the pressed one stored; passing the change to its partner must
    // not store it a second time.
    EXPECT_EQ(b.ringStores, 1);
    b.right->changeCtrModeBt()->trigger();
    EXPECT_TRUE(b.left->changeCtrModeBt()->isSelected());
    EXPECT_TRUE(b.ring);
    EXPECT_EQ(b.ringStores, 2);
}

TEST(CueCtrBarMobileControls, SpinButtonOpensTheDialogOnlyWhenSpinIsAllowed) {
    MobileBars b(BarsEnv::Screen::Pad);
    b.enable();
    b.env.game->spin = 0;
    b.left->spinBt().trigger();
    EXPECT_EQ(b.spinDialogs, 0);
    EXPECT_EQ(b.oper(7), 0);
    // A refused press answers with a tip instead of the dialog and is not counted.
    const TopTipsVo* tip = b.env.probe->last<TopTipsVo>(F::SHOW_TOP_TIPS);
    ASSERT_NE(tip, nullptr);
    EXPECT_EQ(tip->tipsTxt, S::toptipsNotSpin());
    // Needed beside the comparison, which would also hold if both texts were empty.
    EXPECT_FALSE(tip->tipsTxt.empty());
    b.env.game->spin = 3;
    // Pressed on the right bar this time: the spin allowance belongs to the game, so either bar's
    // button obeys it.
    b.right->spinBt().trigger();
    EXPECT_EQ(b.spinDialogs, 1);
    EXPECT_EQ(b.oper(7), 1);
    b.left->changeCueBt().trigger();
    EXPECT_EQ(b.cueDialogs, 1);
}

TEST(CueCtrBarMobileControls, CueTypeSwapsThePictureInTheSlot) {
    MobileBars b(BarsEnv::Screen::Pad);
    auto first = b.left->cueSprite();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->parent(), &b.left->cueHolder());
    b.left->setCueType("cue7");
    // One release in all: the first setCueType on each bar, made in the constructor, had no
    // earlier picture to give back.
    EXPECT_EQ(b.released.size(), 1u);
    EXPECT_EQ(b.released.back(), first);
    EXPECT_EQ(first->parent(), nullptr);
    EXPECT_EQ(b.left->cueSprite()->name(), "cue7");
    EXPECT_EQ(b.left->cueSprite()->parent(), &b.left->cueHolder());
    // The mobile bar takes a new picture even for the cue it shows.
    auto second = b.left->cueSprite();
    b.left->setCueType("cue7");
    EXPECT_NE(b.left->cueSprite(), second);
}

// Rows, column and background by screen: y = row x s x b, x = 1 x s (left) or 7 x s (right).
TEST_P(MobileBarScreens, LayoutFollowsTheRowsAndTheBarScale) {
    MobileBars b(GetParam());
    const bool pad = common::ScreenUtils::isPad();
    // The bar scale b is 1 on a pad and 1.2 on a phone, and it comes on top of the screen's s.
    const double s = b.env.s, bs = pad ? 1 : 1.2;
    EXPECT_DOUBLE_EQ(b.left->barScale(), bs);
    struct Row {
        const platform::DisplayObject* control;
        double row;
    };
    // On a phone the strip is shortened and the three controls below it move up by 56 units: 415
    // to 359, 462 to 406 and 633 to 577.
    const Row rows[] = {{&b.left->leftArrow(), 10},
                        {&b.left->rightArrow(), 57},
                        {b.left->changeCtrModeBt(), 104},
                        {&b.left->veloStrip(), 151},
                        {&b.left->changeCueBt(), pad ? 415. : 359.},
                        {&b.left->powSlot(), pad ? 462. : 406.},
                        {&b.left->spinBt(), pad ? 633. : 577.}};
    for (const Row& r : rows) {
        // Row and size take both factors, the column only s. On a phone row 104 lies at 104 x 1.2
        // = 124.8 times s, while x stays at 1 times s.
        EXPECT_FLOAT_EQ(r.control->y(), static_cast<float>(r.row * s * bs)) << r.row;
        EXPECT_FLOAT_EQ(r.control->x(), static_cast<float>(1 * s));
        EXPECT_FLOAT_EQ(r.control->scaleX(), static_cast<float>(s * bs));
    }
    EXPECT_FLOAT_EQ(b.left->veloStrip().scaleY(), static_cast<float>(s * bs * (pad ? 1 : 0.7846)));
    EXPECT_FLOAT_EQ(b.right->powSlot().x(), static_cast<float>(7 * s));
    // The background spans the bar: its picture's width x s x b, the shown screen height.
    platform::Rect2D bg = b.left->background().getBounds(b.left.get());
    // The picture is 50 units wide, so the bar measures 50 x s on a pad and 60 x s on a phone.
    EXPECT_NEAR(bg.width, 50 * s * bs, 1e-3);
    EXPECT_NEAR(bg.height, common::ScreenUtils::showScreenHeight(), 1e-3);
    EXPECT_NEAR(bg.x, 0, 1e-3);
    EXPECT_NEAR(b.left->actualWidth(), 50 * s * bs, 1e-3);
    EXPECT_FLOAT_EQ(b.left->background().rotation(), 0.f);
    // Compared without its sign, because a half turn may be held as plus or minus pi.
    EXPECT_FLOAT_EQ(std::abs(b.right->background().rotation()), std::numbers::pi_v<float>);
    platform::Rect2D rbg = b.right->background().getBounds(b.right.get());
    EXPECT_NEAR(rbg.x, 0, 1e-3) << "turned about its centre, it stays in place";
    // The spin button's ball is 44 units wide before the bar's scale.
    EXPECT_NEAR(b.left->spinBt().getBounds(&b.left->spinBt()).width, 44, 0.5);
    // setRight(false) only turns the background back.
    b.right->setRight(false);
    EXPECT_FLOAT_EQ(b.right->background().rotation(), 0.f);
    EXPECT_FLOAT_EQ(b.right->powSlot().x(), static_cast<float>(7 * s));
}
