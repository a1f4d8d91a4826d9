/*
 * Pins down how a ball's motion, spin, orientation and state change, and how a TableWorld lends
 * balls out and takes them back. The first tests drive BallData objects alone, with RecordingView
 * logging what a ball tells its view. The TableWorldTest cases then pass balls through the world:
 * a ball is fetched, put into the current set or released, and fetched again to see whether the
 * free lists hand back the same object. The last test prepares two worlds alike and compares a
 * BallCopy from one with a clone() from the other, field by field.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "billiard/ball/BallCopy.h"
#include "billiard/ball/BallData.h"
#include "billiard/ball/IBallView.h"
#include "billiard/ball/TableWorld.h"
#include "billiard/collision/CollisionPoint.h"
#include "billiard/configs/table/BallConfigBase.h"
#include "billiard/configs/table/Table01Config.h"

using namespace billiard;
using common::Vector2D;

namespace {

// Stores each update as a row of six numbers: x, y, the three axis components and the angle. Index
// 3 is therefore the axis's y and index 5 the angle.
class RecordingView : public IBallView {
  public:
    void updateBallView(double x, double y, const common::Vector3D& axis, double angle) override {
        calls.push_back({x, y, axis.x, axis.y, axis.z, angle});
    }
    void resetBall() override { ++resets; }
    void setBallAlpha(double val) override { alpha = val; }
    std::vector<std::vector<double>> calls;
    int resets = 0;
    double alpha = -1;
};

TEST(BallData, NewBallAndReset) {
    BallData b(5, 12);
    EXPECT_EQ(b.state(), 0);
    EXPECT_EQ(b.renderType(), 1);
    EXPECT_FALSE(b.isMoving());
    // Searching backwards from position 0 can match only at the very start, so this is a prefix
    // test; what follows the underscore is left open.
    EXPECT_EQ(b.hash().rfind("5_", 0), 0u);
    EXPECT_EQ(b.toString(), "{ballData:5,1," + b.hash() + "}");
    RecordingView view;
    b.setBallView(&view);
    b.setPosition(100, 50);
    b.setVelocity(3, 4);
    b.setW(1, 2, 3);
    b.setState(1);
    b.resetThisBall();
    // A reset clears speed, spin and state but leaves the ball where it lies, and it reaches the
    // attached view as well.
    EXPECT_EQ(b.positionX(), 100);
    EXPECT_EQ(b.velocityLength(), 0);
    EXPECT_FALSE(b.isMoving());
    EXPECT_EQ(b.state(), 0);
    EXPECT_EQ(view.resets, 1);
}

TEST(BallData, SideSpinAloneCountsAsMoving) {
    BallData b(1, 12);
    b.setWz(0.5);
    EXPECT_TRUE(b.isMoving());
    b.stopMoving();
    EXPECT_FALSE(b.isMoving());
}

TEST(BallData, AnyNonZeroComponentMovesEitherZeroDoesNot) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // The smallest positive double gives 0 when squared, so a test on squared length would call
    // such a ball still. NaN counts as moving because it compares unequal to zero.
    const double tiny = std::numeric_limits<double>::denorm_min();
    struct Case {
        double value;
        bool moving;
    } cases[] = {
        {0.0, false},   {-0.0, false}, {tiny, true}, {-tiny, true},
        {1e-300, true}, {-5, true},    {nan, true},  {std::numeric_limits<double>::infinity(), true}};
    for (const auto& c : cases) {
        for (int component = 0; component < 5; ++component) {
            BallData b(1, 12);
            b.setVelocity(-0.0, 0.0);
            b.setW(0.0, -0.0, 0.0);
            // Components 0 and 1 are the velocity, 2 to 4 the spin. The background mixes both
            // signs of zero, so a check on raw bits instead of values would fail here.
            double v[5] = {-0.0, 0.0, 0.0, -0.0, 0.0};
            v[component] = c.value;
            b.setVelocity(v[0], v[1]);
            b.setW(v[2], v[3], v[4]);
            // The same answer as comparing each component with zero.
            EXPECT_EQ(b.isMoving(), c.moving) << c.value << " in component " << component;
            // Speed alone is not spin: for components 0 and 1 the answer must stay false even when
            // the ball moves.
            EXPECT_EQ(b.hasSpin(), component >= 2 && c.moving) << c.value << " in component " << component;
        }
    }
}

TEST(BallData, MoveKeepsLastPosition) {
    BallData b(1, 12);
    b.setPosition(10, 20);
    b.setVelocity(100, -50);
    // 10 + 100 * 0.5 = 60 and 20 - 50 * 0.5 = -5; the place before the move becomes the last
    // position.
    b.move(0.5);
    EXPECT_EQ(b.positionX(), 60);
    EXPECT_EQ(b.positionY(), -5);
    EXPECT_EQ(b.last_positionX(), 10);
    EXPECT_EQ(b.last_positionY(), 20);
}

TEST(BallData, KeepsOnlyTheFirstTwoContacts) {
    BallData a(1, 12), other(2, 12);
    // The contacts carry times 0, 0.001 and 0.002. The third is dropped instead of pushing out an
    // older one, so the second slot still reads 0.001.
    for (int i = 0; i < 3; ++i)
        a.addCollision(std::make_shared<BBCollisionPoint>(&a, &other, 0.001 * i, 1, Vector2D()));
    ASSERT_EQ(a.collisionPoints().size(), 2u);
    EXPECT_EQ(a.getFirstCollision()->time, 0);
    EXPECT_EQ(a.getSecondCollision()->time, 0.001);
    a.clearCollisionPoints();
    // An emptied contact list answers with null, so callers can ask without checking the size
    // first.
    EXPECT_EQ(a.getFirstCollision(), nullptr);
}

TEST(BallData, RotateTurnsOrientationAboutTheSpinAxis) {
    BallData b(1, 12);
    b.setW(0, 0, 3.141592653589793);  // half a turn per second about z
    b.rotate(1);
    // Half a turn about z flips the x and y axes, cos(pi) = -1 up to rounding, while the spin axis
    // itself stays exactly as it was.
    EXPECT_NEAR(b.rotation().n11, -1, 1e-15);
    EXPECT_NEAR(b.rotation().n22, -1, 1e-15);
    EXPECT_EQ(b.rotation().n33, 1);
}

TEST(BallData, RotateWithoutAUsableAxisKeepsTheOrientation) {
    // Spins whose squares underflow to zero or overflow to infinity.
    for (double w : {1e-170, 1e200}) {
        BallData b(1, 12);
        b.setW(w, 0, 0);
        b.rotate(0.033);
        // A turn about x would leave n11 at 1 in any case; n22 and n23 are the cells that show no
        // turn took place. Dividing by a length of zero or infinity would spoil the matrix for
        // good, since later turns build on it.
        EXPECT_EQ(b.rotation().n11, 1) << w;
        EXPECT_EQ(b.rotation().n22, 1) << w;
        EXPECT_EQ(b.rotation().n23, 0) << w;
    }
}

TEST(BallData, UpdateVisualBallHandsTheViewOneStepOfRolling) {
    BallData b(1, 12);
    b.updateVisualBall();  // no view: nothing happens
    RecordingView view;
    b.setBallView(&view);
    b.setPosition(7, 8);
    // The spin has length 5, so the unit axis is (0, 0.8, 0.6) and one step of 0.033 turns the
    // ball by 0.165 rad, about 9.45 degrees.
    b.setW(0, 4, 3);
    b.updateVisualBall();
    ASSERT_EQ(view.calls.size(), 1u);
    EXPECT_EQ(view.calls[0][0], 7);
    EXPECT_EQ(view.calls[0][3], 0.8);
    EXPECT_EQ(view.calls[0][4], 0.6);
    // The comparison is exact, so the grouping of the factors counts: another order of multiplying
    // and dividing may differ in the last bit.
    EXPECT_EQ(view.calls[0][5], ((5 * 0.033) * 180) / 3.141592653589793);
    b.wReset();
    b.updateVisualBall();
    // Without spin the view is still called, so that the position keeps reaching it, but with an
    // angle of 0.
    EXPECT_EQ(view.calls[1][5], 0);
}

TEST(BallData, CloneToCopiesStateButNotSpin) {
    BallData a(3, 12, 2), t(9, 12);
    a.setPosition(1, 2);
    a.setVelocity(3, 4);
    a.setW(5, 6, 7);
    a.setState(1);
    // The target takes over number and render type too, and its last position becomes the copied
    // position. It had no spin before, so a wX of 0 shows that the 5 was not carried over.
    a.cloneTo(t);
    EXPECT_EQ(t.number(), 3);
    EXPECT_EQ(t.renderType(), 2);
    EXPECT_EQ(t.velocityX(), 3);
    EXPECT_EQ(t.last_positionX(), 1);
    EXPECT_EQ(t.wX(), 0);
    EXPECT_EQ(t.state(), 1);
}

// Googletest builds a new fixture object for every test, so free lists and ball set start afresh
// and the tests do not depend on their order.
class TableWorldTest : public ::testing::Test {
  protected:
    // Each test plays on a table of its own.
    billiard::TableWorld world;
};

TEST_F(TableWorldTest, ReleasedNumberedBallComesBackReset) {
    BallPtr b5 = world.getBallData(5, 12);
    b5->setPosition(40, 50);
    b5->setState(1);
    b5->setVelocity(1, 1);
    world.releaseBallData(b5);
    // The same object comes back for the same number, with state and speed cleared but the old
    // position kept. A caller has to place the ball itself.
    BallPtr again = world.getBallData(5, 12);
    EXPECT_EQ(again, b5);
    EXPECT_EQ(again->state(), 0);
    EXPECT_EQ(again->positionX(), 40);
    EXPECT_EQ(again->velocityX(), 0);
    EXPECT_NE(world.getBallData(6, 12), b5);
}

TEST_F(TableWorldTest, PlainBallsAreInterchangeable) {
    BallPtr y13 = world.getBallData(13, 12, 3);
    world.releaseBallData(y13);
    // A request for 15 is served with the released 13, and the ball keeps that number. For this
    // render type a caller must read number() instead of relying on what it asked for.
    BallPtr got = world.getBallData(15, 12, 3);
    EXPECT_EQ(got, y13);
    EXPECT_EQ(got->number(), 13);
    // Most recently released first.
    BallPtr r1 = world.getBallData(1, 12, 2), r2 = world.getBallData(2, 12, 2);
    world.releaseBallData(r1);
    world.releaseBallData(r2);
    EXPECT_EQ(world.getBallData(7, 12, 2), r2);
    // Other render types are dropped.
    BallPtr odd = world.getBallData(4, 12, 7);
    world.releaseBallData(odd);
    // The variable odd keeps the dropped ball alive, so a new ball cannot be created at the same
    // address and make the two look equal by chance.
    EXPECT_NE(world.getBallData(4, 12, 7), odd);
}

TEST_F(TableWorldTest, SetBallsWithTheCurrentListKeepsTheSet) {
    std::vector<BallPtr> set = {world.getBallData(1, 12), world.getBallData(0, 12)};
    world.setBalls(set, set[1]);
    // Old set and new set are the same list here. Releasing the old one without looking at the new
    // one would put balls in use on the free lists, where the next request could hand them out
    // twice.
    world.setBalls(world.balls, world.guideBall);
    ASSERT_EQ(world.balls.size(), 2u);
    EXPECT_EQ(world.guideBall, set[1]);
    // Balls still in the set were not put on the free lists.
    EXPECT_NE(world.getBallData(1, 12), set[0]);
}

TEST_F(TableWorldTest, SetBallsReleasesTheOldSet) {
    BallPtr old = world.getBallData(3, 12);
    world.setBalls({old}, nullptr);
    BallPtr fresh = world.getBallData(4, 12);
    world.setBalls({fresh}, fresh);
    EXPECT_EQ(world.balls.size(), 1u);
    // Getting the very same object for number 3 proves that replacing the set put it on a free
    // list.
    EXPECT_EQ(world.getBallData(3, 12), old);
}

TEST_F(TableWorldTest, RemoveAddAndReleaseAll) {
    BallPtr a = world.getBallData(1, 12), b = world.getBallData(2, 12);
    world.setBalls({a, b}, nullptr);
    BallPtr stranger = world.getBallData(9, 12);
    // Removing a ball that is not in the set also answers true and changes nothing, so the result
    // does not tell whether the ball was there.
    EXPECT_TRUE(world.removeBall(stranger));
    EXPECT_EQ(world.balls.size(), 2u);
    EXPECT_TRUE(world.removeBall(a));
    EXPECT_EQ(world.balls.size(), 1u);
    // The return value is the new size of the set: one ball was left and two are appended in the
    // given order, making 3.
    EXPECT_EQ(world.addBalls({a, stranger}), 3u);
    EXPECT_EQ(world.balls.back(), stranger);
    world.releaseAllBalls();
    EXPECT_TRUE(world.balls.empty());
    EXPECT_EQ(world.guideBall, nullptr);
}

TEST_F(TableWorldTest, GeometryIsSetOnceAndTellsTheRenderer) {
    double told = -1;
    world.ballRenderRadiusHook = [&](double r) { told = r; };
    world.setBallConfig(std::make_shared<Ball01Config>(0));
    // The first configuration wins. Had the second one been taken, the radius would not have
    // stayed 12, and had the hook run for it, told could have changed.
    world.setBallConfig(std::make_shared<BallConfigBase>(20, 20));
    EXPECT_EQ(world.ballConfig->RADIUS, 12);
    EXPECT_EQ(told, 12);
    auto t = std::make_shared<Table01Config>();
    world.setTableConfig(t);
    // Both tables are of the same type, so only comparing pointers can show that the first was
    // kept.
    world.setTableConfig(std::make_shared<Table01Config>());
    EXPECT_EQ(world.tableConfig, t);
    // The hook refers to the local variable told, which ends with this function, whereas world
    // lives on until the fixture is destroyed.
    world.ballRenderRadiusHook = nullptr;
}

TEST_F(TableWorldTest, CloneTakesAPooledBallAtRest) {
    BallPtr a = world.getBallData(6, 12);
    a->setPosition(5, 6);
    a->setVelocity(1, 2);
    a->setState(1);
    // The original is still in use, so the clone must be another ball. It takes number, position
    // and state, but the speed of (1, 2) stays behind.
    BallPtr c = a->clone(world);
    EXPECT_NE(c, a);
    EXPECT_EQ(c->number(), 6);
    EXPECT_EQ(c->positionY(), 6);
    EXPECT_EQ(c->last_positionY(), 6);
    EXPECT_EQ(c->state(), 1);
    EXPECT_FALSE(c->isMoving());
}

}  // namespace

namespace {

// The defaulted comparison goes member by member and is exact for the doubles, so even a
// difference in the last bit counts as a mismatch.
struct PhysicsFields {
    int number, state, renderType;
    double radius, x, y, lastX, lastY, vx, vy, wx, wy, wz;
    bool operator==(const PhysicsFields&) const = default;
};

// The values are matched to the members by position. A new field must be added at the same place
// in both lists, or two doubles could change places without a compile error.
PhysicsFields fieldsOf(const BallData& b) {
    return {b.number(),
            b.state(),
            b.renderType(),
            b.radius(),
            b.positionX(),
            b.positionY(),
            b.last_positionX(),
            b.last_positionY(),
            b.velocityX(),
            b.velocityY(),
            b.wX(),
            b.wY(),
            b.wZ()};
}

}  // namespace

// A BallCopy is what clone() gives; it leaves the free lists alone unless it is a pool copy.
TEST(BallCopyTest, GivesWhatCloneGives) {
    struct Case {
        const char* name;
        int renderType;
        double freedRadius;  // radius of a ball the lists took back first; 0 for none
        int freedNumber;
        // True where a matching ball on the free lists could make clone() differ from the source,
        // as with a listed radius of 10 against the source's 12. The copy then has to go through
        // the lists as well.
        bool viaPool;
    };
    const Case cases[] = {
        {"numbered, empty lists", BallData::RENDER_TYPE_NORMAL, 0, 0, false},
        {"numbered, lists of its radius", BallData::RENDER_TYPE_NORMAL, 12, 5, false},
        {"numbered, a list holds another radius", BallData::RENDER_TYPE_NORMAL, 10, 5, true},
        {"another number's list of another radius", BallData::RENDER_TYPE_NORMAL, 10, 6, true},
        {"red: the shared list gives another number", BallData::RENDER_TYPE_RED, 12, 9, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // clone() may take a ball off its world's lists, which would change what the copy finds,
        // so each gets a world with the same history.
        TableWorld a, b;  // one for the copy, one for clone()
        BallPtr freedA, freedB;
        if (c.freedRadius > 0) {
            freedA = a.getBallData(c.freedNumber, c.freedRadius, c.renderType);
            freedB = b.getBallData(c.freedNumber, c.freedRadius, c.renderType);
            a.releaseBallData(freedA);
            b.releaseBallData(freedB);
        }
        BallData source(5, 12, c.renderType);
        source.setPosition(100.5, 200.25);
        source.setVelocity(3, 4);
        // Speed and spin are set to non-zero values so that a copy keeping motion which clone()
        // drops would show up in the comparison.
        source.setW(1, 2, 3);
        source.setState(BallData::nSTATE_IN_PLAY);
        BallPtr cloned = source.clone(b);
        {
            // The block around the copy ends its life before the list is asked again below; a ball
            // borrowed from the pool must be back by then.
            BallCopy copy(a, source);
            EXPECT_EQ(fieldsOf(*copy), fieldsOf(*cloned));
            // The copy may be the freed ball only if the pool was used and the clone carries that
            // ball's number; a clone numbered 5 against a freed 6 demands a different object. With
            // nothing freed, freedA is null and the line requires a copy that is not null.
            EXPECT_EQ(copy.get() == freedA.get(), c.viaPool && c.freedNumber == cloned->number());
            EXPECT_EQ(copy->ballView(), nullptr);
        }
        if (freedA) {
            // Given back (or never taken): the list still holds it.
            EXPECT_EQ(a.getBallData(c.freedNumber, c.freedRadius, c.renderType), freedA);
        }
    }
}
