/*
 * Drives the PC control bar on a test stage with touches, key events and direct triggers, and
 * checks the notifications, stored choices and layout that result. PcBar builds the stage and the
 * bar, gives the bar callbacks that record into its own fields, and takes the bar down before
 * those fields go. A test that sends touches or keys first calls addEvts, then reads the probe's
 * notifications, the game's operation counters or the bar's state. A drag along the power slot
 * ends in a shot, while Ctrl moves and second touches turn into spin or fine aim.
 */
#include <cmath>
#include <map>

#include "BarsEnv.h"
#include "billiard/GameTable.h"
#include "billiard/VarevedGameFacade.h"
#include "billiard/view/fui/comp/game/CueCtrBarPc.h"
#include "platform/display/KeyboardEvent.h"

using namespace billiard;
using bars_test::BarsEnv;
using F = VarevedGameFacade;
using common::Vector2D;

namespace {

// The PC edition's one bar on the 960 x 720 area, with its stored choices, keys and cue pictures
// in here.
struct PcBar {
    explicit PcBar(bool touchOn = true) : env(BarsEnv::Screen::Pc), mobileCtr(touchOn) {
        AbstractCueCtrBar::Env e;
        e.getCueSprite = [this](const std::string& id) {
            // Counting the requests shows whether the bar made a new picture or kept its old one;
            // the setCueType call in this constructor already brings the count to 1.
            ++picturesMade;
            return BarsEnv::stickSprite(id);
        };
        e.releaseCueSprite = [](const AbstractCueCtrBar::CueSprite& sp) { sp->removeFromParent(); };
        e.updateCueVelo = [this](double d) { veloTurns.push_back(d); };
        e.ctrUserRing = [this] { return ring; };
        e.setCtrUserRing = [this](bool v) {
            ring = v;
            ++ringStores;
        };
        e.usetUseMobileCtr = [this] { return mobileCtr; };
        e.setUsetUseMobileCtr = [this](bool v) {
            mobileCtr = v;
            ++mobileCtrStores;
        };
        e.setCueCtrBarFirstTouchId = [this](int id) { firstTouchIds.push_back(id); };
        bar = std::make_shared<CueCtrBarPc>(e);
        env.stage->addChild(bar);
        bar->setCueType("cue0");
    }
    // The bar goes before what it calls into.
    ~PcBar() {
        bar->removeFromParent();
        bar.reset();
    }
    // A key of the stage the bar stands on.
    void key(uint32_t code, bool down) {
        // The event goes to the stage and not to the bar, so it has an effect just while the bar
        // has its listener registered there.
        platform::KeyboardEvent e(down ? platform::KeyboardEvent::KEY_DOWN : platform::KeyboardEvent::KEY_UP,
                                  code);
        env.stage->dispatchEvent(e);
    }
    // Asks about KEY_DOWN alone; a KEY_UP listener left behind would not show here.
    bool keysHeard() const { return env.stage->hasEventListener(platform::KeyboardEvent::KEY_DOWN); }
    // Global points of a control's middle and of a point given in the bar's own units.
    platform::Point2D at(const platform::DisplayObject& o) const { return BarsEnv::centreOf(o); }
    platform::Point2D inBar(float x, float y) const { return bar->localToGlobal({x, y}); }
    // Operation counters of the game, by index; the tests use them to see that one gesture is
    // counted once.
    int oper(int i) const { return env.game->getOperVal(i); }

    BarsEnv env;
    std::shared_ptr<CueCtrBarPc> bar;
    bool ring = false, mobileCtr;
    int ringStores = 0, mobileCtrStores = 0, picturesMade = 0;
    // Members are destroyed in reverse order, so these vectors would die before the bar; the
    // destructor body drops the bar first so that no callback can reach a dead vector.
    std::vector<double> veloTurns;
    std::vector<int> firstTouchIds;
};

}  // namespace

// Power is the horizontal travel divided by the screen scale, cut down to a whole number and held
// between 0 and 100. A release with power shoots, and a release at 0 sends nothing.
TEST(CueCtrBarPc, PowerFollowsTheDragToTheRight) {
    struct Case {
        double travel;
        int power;
    };
    // 60.9 gives 60, so the fraction is dropped and not rounded; 150 stops at 100 and -30 at 0.
    const Case cases[] = {{60, 60}, {60.9, 60}, {150, 100}, {-30, 0}, {0, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.travel);
        PcBar b;
        b.bar->addEvts();
        platform::Point2D p = b.at(b.bar->powSlot());
        b.env.stage->touchBegan(0, p.x, p.y);
        // The extra 9 downwards must not change the power, since the slot reads the x direction
        // alone.
        b.env.stage->touchMoved(0, static_cast<float>(p.x + c.travel * b.env.s), p.y + 9);
        EXPECT_EQ(b.bar->power(), c.power);
        EXPECT_EQ(*b.env.probe->last<int>(F::UPDATE_CUE_POWER_AND_VIEW), c.power);
        // The holder starts 15 units into the slot and moves one unit per point of power: at 60 it
        // stands at 75 times the scale.
        EXPECT_FLOAT_EQ(b.bar->cueHolder().x(), static_cast<float>((15 + c.power) * b.env.s));
        // Clearing here leaves the notifications of the release alone for the exact, ordered
        // comparison below.
        b.env.probe->clear();
        b.env.stage->touchEnded(0, static_cast<float>(p.x + c.travel * b.env.s), p.y);
        if (c.power > 0) {
            EXPECT_EQ(b.env.probe->seen,
                      (std::vector<std::string>{F::UPDATE_CUE_POWER_AND_VIEW, F::SET_HIT_BALL_VO,
                                                F::START_HITTING_BALL}));
            EXPECT_EQ(b.oper(0), 1);
        } else {
            EXPECT_TRUE(b.env.probe->seen.empty());
        }
        EXPECT_TRUE(b.firstTouchIds.empty()) << "the PC bar keeps its drag to itself";
    }
}

TEST(CueCtrBarPc, BallListLeavesTheBlackOutOfAnOpenTableAndSendsNoTips) {
    PcBar b;
    b.env.layBalls(100, 100, {{3, 150, 100}, {8, 130, 100}, {11, 200, 100}});
    b.bar->addEvts();
    b.bar->rightArrow().trigger();
    std::vector<int> list;
    for (const auto& ball : b.bar->ballList()) list.push_back(ball->number());
    // The table is still open, so both groups, 3 and 11, can be chosen while the 8 is left out.
    EXPECT_EQ(list, (std::vector<int>{3, 11}));
    EXPECT_EQ(b.env.probe->seen, std::vector<std::string>{F::UPDATE_CUE_ROTATION_BY_OPPONENT});
    EXPECT_EQ(b.oper(6), 1);
    // Seven down in seat 2 of a local game between friends: only the 8.
    PcBar c;
    // A closed table, type 1 for the shooter and seven balls down for player index 1 together make
    // the 8 the one ball to aim at, even though the 3 still lies on the table.
    c.env.game->closed = true;
    c.env.game->shooterType = 1;
    c.env.game->setCurrPlayer(1);
    c.env.game->pocketed[1] = 7;
    c.env.layBalls(100, 100, {{3, 150, 100}, {8, 300, 100}});
    c.bar->addEvts();
    c.bar->leftArrow().trigger();
    ASSERT_EQ(c.bar->ballList().size(), 1u);
    EXPECT_EQ(c.bar->ballList()[0]->number(), 8);
}

TEST(CueCtrBarPc, BlockerHoldsTheControlsWhileTouchControlsAreOff) {
    PcBar b(false);
    b.env.layBalls(100, 100, {{3, 150, 100}});
    b.bar->addEvts();
    EXPECT_TRUE(b.bar->blocker().visible());
    EXPECT_FALSE(b.bar->mobileCtrBt().isSelected());
    // Sends a whole touch through the stage at the control's middle, so whatever lies on top takes
    // it. Calling trigger() instead would go past the blocker and prove nothing.
    auto tap = [&](const platform::DisplayObject& o, float dx = 0) {
        platform::Point2D p = b.at(o);
        b.env.stage->touchBegan(0, p.x, p.y);
        b.env.stage->touchMoved(0, p.x + dx, p.y);
        b.env.stage->touchEnded(0, p.x + dx, p.y);
    };
    tap(b.bar->rightArrow());
    tap(b.bar->powSlot(), 80);
    tap(b.bar->veloStrip(), 30);
    tap(*b.bar->changeCtrModeBt());
    // Four taps, on an arrow, the slot, the strip and the mode toggle, must leave no trace in
    // notifications, turns or stored choices.
    EXPECT_TRUE(b.env.probe->seen.empty());
    EXPECT_TRUE(b.veloTurns.empty());
    EXPECT_FALSE(b.bar->changeCtrModeBt()->isSelected());
    EXPECT_EQ(b.ringStores, 0);
    // The touch-controls toggle lies left of the blocker: switching it on frees the controls.
    tap(b.bar->mobileCtrBt());
    EXPECT_TRUE(b.bar->mobileCtrBt().isSelected());
    EXPECT_TRUE(b.mobileCtr);
    EXPECT_EQ(b.mobileCtrStores, 1);
    EXPECT_FALSE(b.bar->blocker().visible());
    tap(b.bar->rightArrow());
    EXPECT_EQ(b.env.probe->countOf(F::UPDATE_CUE_ROTATION_BY_OPPONENT), 1u);
    tap(b.bar->veloStrip(), 30);
    // One move of 30 stage units arrives as one turn of 30, without being divided by the screen
    // scale as the power is.
    EXPECT_EQ(b.veloTurns, std::vector<double>{30});
    tap(*b.bar->changeCtrModeBt());
    EXPECT_TRUE(b.ring);
    // Scaled so that the travel is worth 80 points of power, enough for the release to shoot.
    tap(b.bar->powSlot(), static_cast<float>(80 * b.env.s));
    EXPECT_EQ(b.env.probe->countOf(F::START_HITTING_BALL), 1u);
    // Off again: held again.
    tap(b.bar->mobileCtrBt());
    EXPECT_TRUE(b.bar->blocker().visible());
    EXPECT_FALSE(b.mobileCtr);
}

// addEvts is not called in this test, yet both toggles must flip and store their choice.
TEST(CueCtrBarPc, TogglesAnswerWhileTheBarIsDisabled) {
    PcBar b;
    b.ring = true;
    PcBar c;  // made after the choice: starts in the stored state
    // The stored ring choice was changed after the bar was built, and the toggle keeps the state
    // it was built with.
    EXPECT_FALSE(b.bar->changeCtrModeBt()->isSelected());
    b.bar->changeCtrModeBt()->trigger();
    EXPECT_TRUE(b.bar->changeCtrModeBt()->isSelected());
    EXPECT_EQ(b.ringStores, 1);
    b.bar->mobileCtrBt().trigger();
    EXPECT_FALSE(b.mobileCtr);
    EXPECT_TRUE(b.bar->blocker().visible());
    EXPECT_EQ(b.mobileCtrStores, 1);
}

// While Ctrl is held, the first move fixes a reference point and later moves set the spin from
// their distance to it. Operation 11 is counted once for each move that sets spin, and not for the
// reference move.
TEST(CueCtrBarPc, CtrlDragSetsSpinFromItsFirstMove) {
    PcBar b;
    // A tall window, so that the bar's point (100, 200) lies inside it.
    b.env.stage->setStageSize(960, 1400);
    b.bar->addEvts();
    b.bar->setMaxPow(150);
    platform::Point2D p = b.at(b.bar->powSlot());
    b.env.stage->touchBegan(0, p.x, p.y);
    b.key(CueCtrBarPc::KEY_CONTROL, true);
    EXPECT_TRUE(b.bar->ctrlDown());
    platform::Point2D m1 = b.inBar(100, 200), m2 = b.inBar(130, 170);
    b.env.stage->touchMoved(0, m1.x, m1.y);
    EXPECT_EQ(b.env.probe->countOf(F::UPDATE_GUIDE_ANDLE_BY_MOVE), 0u)
        << "the first move only sets the reference";
    ASSERT_TRUE(b.bar->ctrlReference().has_value());
    b.env.stage->touchMoved(0, m2.x, m2.y);
    const Vector2D* spin = b.env.probe->last<Vector2D>(F::UPDATE_GUIDE_ANDLE_BY_MOVE);
    ASSERT_NE(spin, nullptr);
    // From (100, 200) to (130, 170) is 30 right and 30 up; a third of each gives (10, 10), so
    // upwards counts as positive y.
    EXPECT_NEAR(spin->x, 10, 1e-4);
    EXPECT_NEAR(spin->y, 10, 1e-4);
    EXPECT_EQ(b.oper(11), 1);
    // Spin and power together.
    platform::Point2D m3 = b.inBar(700, 200);
    b.env.stage->touchMoved(0, m3.x, m3.y);
    // Measured from the reference and not from the previous move: (700 - 100) / 3 = 200.
    EXPECT_NEAR(b.env.probe->last<Vector2D>(F::UPDATE_GUIDE_ANDLE_BY_MOVE)->x, 200, 1e-3);
    EXPECT_GT(b.bar->power(), 0);
    EXPECT_EQ(b.oper(11), 2);
    // Releasing Ctrl forgets the reference; holding it again starts a new one.
    b.key(CueCtrBarPc::KEY_CONTROL, false);
    EXPECT_FALSE(b.bar->ctrlReference().has_value());
    // Without Ctrl this move still belongs to the power drag but sets no spin, so the counter
    // stays at 2.
    b.env.stage->touchMoved(0, m1.x, m1.y);
    EXPECT_EQ(b.oper(11), 2);
    b.key(CueCtrBarPc::KEY_CONTROL, true);
    b.env.stage->touchMoved(0, m2.x, m2.y);
    EXPECT_EQ(b.oper(11), 2);
    b.env.stage->touchMoved(0, m1.x, m1.y);
    spin = b.env.probe->last<Vector2D>(F::UPDATE_GUIDE_ANDLE_BY_MOVE);
    // The new reference is (130, 170), so going back to (100, 200) gives -30 / 3 on x and, with y
    // turned round, -10 there too.
    EXPECT_NEAR(spin->x, -10, 1e-4);
    EXPECT_NEAR(spin->y, -10, 1e-4);
    EXPECT_EQ(b.oper(11), 3);
    // Other keys change nothing; disabling drops the key listener and the Ctrl state.
    b.key(16, true);
    EXPECT_TRUE(b.bar->ctrlDown());
    // Ctrl is still held here, so the bar must forget it by itself: with the listener gone, no
    // key-up event could clear it later.
    b.bar->removeEvts();
    EXPECT_FALSE(b.bar->ctrlDown());
    EXPECT_FALSE(b.bar->ctrlReference().has_value());
    EXPECT_FALSE(b.keysHeard());
    b.key(CueCtrBarPc::KEY_CONTROL, true);
    EXPECT_FALSE(b.bar->ctrlDown());
}

// While the first finger holds the power slot, a second one that lands in the upper half steers
// the spin. Lifting it ends the spin without a shot, because shooting belongs to the first finger.
TEST(CueCtrBarPc, SecondTouchSpinsInTheUpperHalfAndNeverShoots) {
    PcBar b;
    b.env.layBalls(200, 150, {});
    b.bar->addEvts();
    platform::Point2D p = b.at(b.bar->powSlot());
    b.env.stage->touchBegan(0, p.x, p.y);
    b.env.stage->touchBegan(1, 400, 100);
    EXPECT_EQ(b.bar->secondTouchId(), 1);
    EXPECT_EQ(b.bar->secondKind(), CueCtrBarPc::SecondKind::Spin);
    b.env.stage->touchMoved(1, 410, 95);
    b.env.stage->touchMoved(1, 415, 100);
    const Vector2D* spin = b.env.probe->last<Vector2D>(F::UPDATE_GUIDE_ANDLE_BY_MOVE);
    ASSERT_NE(spin, nullptr);
    // The two moves add up to 15 right and 0 down, as the 5 up is undone by the 5 down; a fifth of
    // 15 is 3.
    EXPECT_NEAR(spin->x, 3, 1e-9);
    EXPECT_NEAR(spin->y, 0, 1e-9);
    EXPECT_EQ(b.env.probe->countOf(F::UPDATE_GUIDE_ANDLE_BY_MOVE), 2u);
    b.env.stage->touchEnded(1, 415, 100);
    EXPECT_EQ(b.bar->secondTouchId(), -1);
    EXPECT_EQ(b.env.probe->countOf(F::START_HITTING_BALL), 0u);
    // The next turn's offset starts at the centre.
    b.env.stage->touchEnded(0, p.x, p.y);
    // Disabling and enabling again plays the part of a change of turn; spin gathered before it
    // must not carry over.
    b.bar->removeEvts();
    b.bar->addEvts();
    EXPECT_EQ(b.bar->spinOffset(), Vector2D(0, 0));
}

// A second finger in the lower half turns the aim by a small angle. The axis with the larger
// travel counts, its travel is halved, and the sign depends on the current direction.
TEST(CueCtrBarPc, SecondTouchInTheLowerHalfFineTurnsAlongTheDirection) {
    struct Case {
        Vector2D direction;
        float dx, dy;
        double delta;  // the half move after the direction flags
    };
    const Case cases[] = {
        {{1, 0}, 20, 4, 10},        // no flags: the larger axis as it is
        {{1, 0}, 2, -8, -4},        //   vertical
        {{-0.6, 0.8}, 20, 4, -10},  // reverse x (vy > 0) and reverse y (vx < 0) on pads
        {{-0.6, 0.8}, 2, -8, 4},
    };
    for (const Case& c : cases) {
        PcBar b;
        const double ts = common::ScreenUtils::tableScale();
        b.env.layBalls(200, 150, {});
        billiard::gameTable().guideBall->setVelocity(c.direction.x, c.direction.y);
        b.bar->addEvts();
        platform::Point2D p = b.at(b.bar->powSlot());
        b.env.stage->touchBegan(0, p.x, p.y);
        b.env.stage->touchBegan(2, 300, 600);
        EXPECT_EQ(b.bar->secondKind(), CueCtrBarPc::SecondKind::Velo);
        b.env.stage->touchMoved(2, 300 + c.dx, 600 + c.dy);
        const Vector2D* aim = b.env.probe->last<Vector2D>(F::UPDATE_CUE_VELOCITY_WITH_POSITION);
        ASSERT_NE(aim, nullptr);
        // The direction is rotated by this angle and added to the cue ball at (200, 150). A delta
        // of 10 at a table scale of 1 would be 0.03 rad, moving an aim along +x to about (201,
        // 150.03).
        const double a = 0.003 / ts * c.delta;
        EXPECT_NEAR(aim->x, 200 + c.direction.x * std::cos(a) - c.direction.y * std::sin(a), 1e-12);
        EXPECT_NEAR(aim->y, 150 + c.direction.x * std::sin(a) + c.direction.y * std::cos(a), 1e-12);
        // The drag's end forgets the second touch: its later moves do nothing.
        b.env.stage->touchEnded(0, p.x, p.y);
        EXPECT_EQ(b.bar->secondTouchId(), -1);
        b.env.probe->clear();
        b.env.stage->touchMoved(2, 330, 610);
        b.env.stage->touchEnded(2, 330, 610);
        EXPECT_TRUE(b.env.probe->seen.empty());
    }
}

// A second addEvts must not register a second set of listeners, which would double each arrow
// press and each shot; one removal must then be enough to silence the keys, and another one
// harmless.
TEST(CueCtrBarPc, EnablingTwiceIsEnablingOnce) {
    PcBar b;
    b.env.layBalls(100, 100, {{3, 150, 100}});
    b.bar->addEvts();
    b.bar->addEvts();
    b.bar->rightArrow().trigger();
    EXPECT_EQ(b.env.probe->countOf(F::UPDATE_CUE_ROTATION_BY_OPPONENT), 1u);
    platform::Point2D p = b.at(b.bar->powSlot());
    b.env.stage->touchBegan(0, p.x, p.y);
    b.env.stage->touchMoved(0, static_cast<float>(p.x + 30 * b.env.s), p.y);
    b.env.stage->touchEnded(0, static_cast<float>(p.x + 30 * b.env.s), p.y);
    EXPECT_EQ(b.env.probe->countOf(F::START_HITTING_BALL), 1u);
    b.key(CueCtrBarPc::KEY_CONTROL, true);
    EXPECT_TRUE(b.bar->ctrlDown());
    b.bar->removeEvts();
    b.bar->removeEvts();
    EXPECT_FALSE(b.keysHeard());
}

TEST(CueCtrBarPc, CueTypeKeepsThePictureOfTheCueShown) {
    PcBar b;
    // This copy keeps the old picture alive after the bar lets it go, so that its missing parent
    // can be checked below.
    auto shown = b.bar->cueSprite();
    b.bar->setCueType("cue0");
    EXPECT_EQ(b.bar->cueSprite(), shown);
    EXPECT_EQ(b.picturesMade, 1);
    b.bar->setCueType("cue3");
    EXPECT_NE(b.bar->cueSprite(), shown);
    EXPECT_EQ(shown->parent(), nullptr);
    EXPECT_EQ(b.picturesMade, 2);
}

// Positions are given in layout units and multiplied by the screen scale, while the bar's width
// stays at the full 960 of the stage.
TEST(CueCtrBarPc, LayoutAlongTheBottom) {
    PcBar b;
    const float s = static_cast<float>(b.env.s);
    EXPECT_FLOAT_EQ(b.bar->y(), 720 - 54 * s);
    EXPECT_FLOAT_EQ(b.bar->explicitWidth(), 960);
    platform::Rect2D bg = b.bar->background().getBounds(b.bar.get());
    EXPECT_NEAR(bg.x, 0, 1e-3);
    EXPECT_NEAR(bg.y, 0, 1e-3);
    EXPECT_NEAR(bg.width, 960, 1e-3);
    EXPECT_NEAR(bg.height, 54 * s, 1e-3);
    struct Place {
        const platform::DisplayObject* control;
        float left, top;
    };
    // The strip starts at 60 and is 259 long, so it ends at 319, short of the left arrow at 331.
    const Place places[] = {{&b.bar->mobileCtrBt(), 10, 9}, {&b.bar->veloStrip(), 60, 8},
                            {&b.bar->leftArrow(), 331, 9},  {&b.bar->rightArrow(), 380, 9},
                            {&b.bar->powSlot(), 434, 15},   {b.bar->changeCtrModeBt(), 694, 9}};
    for (const Place& pl : places) {
        EXPECT_FLOAT_EQ(pl.control->x(), pl.left * s) << pl.left;
        EXPECT_FLOAT_EQ(pl.control->y(), pl.top * s) << pl.left;
    }
    EXPECT_FLOAT_EQ(b.bar->mobileCtrBt().scaleX(), 1.1f * s);
    // No control lies over the power slot, whose whole length is dragged.
    const platform::Rect2D slot = b.bar->powSlot().getChildAt(0)->getBounds(b.bar.get());
    const platform::DisplayObject* neighbours[] = {b.bar->changeCtrModeBt(), &b.bar->rightArrow()};
    for (const platform::DisplayObject* c : neighbours)
        EXPECT_TRUE(c->getBounds(b.bar.get()).x >= slot.right() ||
                    c->getBounds(b.bar.get()).right() <= slot.x)
            << c->x();
    // The strip lies turned: long along the bar.
    platform::Rect2D strip = b.bar->veloStrip().getBounds(b.bar.get());
    EXPECT_NEAR(strip.width, 259 * s, 1e-3);
    EXPECT_NEAR(strip.height, 42 * s, 1e-3);
    // The slot: 256 x s long, 42 x s high; the cue shows in 226 x s of it from 15 x s.
    platform::Rect2D well = b.bar->powSlot().getChildAt(0)->getBounds(&b.bar->powSlot());
    EXPECT_NEAR(well.x, 0, 1e-3);
    EXPECT_NEAR(well.y, 0, 1e-3);
    EXPECT_NEAR(well.width, 256 * s, 1e-3);
    EXPECT_NEAR(well.height, 42 * s, 1e-3);
    // The window runs from 15 to 241 of the 256 units, leaving 15 units free at either end.
    EXPECT_NEAR(b.bar->cueMask().x(), 15 * s, 1e-3);
    EXPECT_NEAR(b.bar->cueMask().localBounds().width, 226 * s, 1e-3);
    EXPECT_NEAR(b.bar->cueMask().localBounds().height, 42 * s, 1e-3);
    platform::Rect2D block = b.bar->blocker().getBounds(b.bar.get());
    // Starting at 58 keeps the touch-controls toggle at 10 reachable while the rest is held; 58 +
    // 681 puts the far edge at 739, beyond the toggle that starts at 694.
    EXPECT_NEAR(block.x, 58 * s, 1e-3);
    // It reaches over the ring/direct toggle, past the slot.
    EXPECT_NEAR(block.width, 681 * s, 1e-3);
    EXPECT_GE(block.right() + 1e-3, b.bar->changeCtrModeBt()->getBounds(b.bar.get()).right());
    EXPECT_NEAR(block.height, 54 * s, 1e-3);
    // The cue picture lies along the slot, its tip at the holder.
    platform::Rect2D cue = b.bar->cueSprite()->getBounds(&b.bar->powSlot());
    EXPECT_GT(cue.width, cue.height);
    EXPECT_NEAR(cue.x, 15 * s, 0.01);
}
