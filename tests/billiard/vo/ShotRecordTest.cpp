/*
 * Checks the values that describe a shot: how power and spin point become the ball's velocity and
 * spin, what a copied shot record keeps, the defaults of the snapshots and the power played when
 * none is given. The shot cases start from a ball whose velocity is merely a unit direction, which
 * the rule then scales.
 */
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <cstdint>
#include <memory>

#include "billiard/ball/BallData.h"
#include "billiard/collision/Collision.h"
#include "billiard/configs/table/BallConfigBase.h"
#include "billiard/configs/table/Table01Config.h"
#include "billiard/vo/BallSimpleDataVo.h"
#include "billiard/vo/HittingBallVo.h"
#include "billiard/vo/InPocketPow.h"
#include "billiard/vo/ShotPower.h"

using namespace billiard;
using common::Vector2D;

namespace {

// Pass a direction of length 1; 12 is the radius that the rolling test divides by.
BallData aimed(double dx, double dy) {
    BallData b(0, 12);
    b.setState(BallData::nSTATE_IN_PLAY);
    b.setVelocity(dx, dy);
    return b;
}

// Speed is ten times the power, and each spin is 0.12 times speed times the offset. Power 50 with
// x = 1 gives 500 and wZ = -60; power 10 with y = 0.5 gives 100 and wY = 6.
TEST(ShotRule, PowerAndSpinPointCases) {
    struct Case {
        const char* what;
        int power;
        Vector2D spin;
        double vx, wx, wy, wz;
    } cases[] = {
        {"no power", 0, {0.5, 0.5}, 0, 0, 0, 0},
        {"centre hit", 80, {0, 0}, 800, 0, 0, 0},
        {"side spin", 50, {1, 0}, 500, 0, 0, -60},
        {"draw", 10, {0, 0.5}, 100, 0, 6, 0},
    };
    for (const auto& c : cases) {
        BallData b = aimed(1, 0);
        b.setW(9, 9, 9);  // whatever spin it had is replaced
        HittingBallVo::applyShotRule(b, c.power, c.spin);
        EXPECT_EQ(b.velocityX(), c.vx) << c.what;
        EXPECT_EQ(b.velocityY(), 0) << c.what;
        EXPECT_EQ(b.wX(), c.wx) << c.what;
        EXPECT_DOUBLE_EQ(b.wY(), c.wy) << c.what;
        EXPECT_DOUBLE_EQ(b.wZ(), c.wz) << c.what;
    }
}

// The factor 0.12 and radius 12 cancel, leaving spin equal to speed over radius. Power 40 gives
// velocity (240, 320), so wX is 320 / 12 and wY is -20.
TEST(ShotRule, NaturalRollSpinPointRollsWithoutSliding) {
    BallData b = aimed(0.6, 0.8);
    HittingBallVo::applyShotRule(b, 40, {0, -1 / (0.12 * 12)});
    EXPECT_NEAR(b.wX(), b.velocityY() / 12, 1e-12);
    EXPECT_NEAR(b.wY(), -b.velocityX() / 12, 1e-12);
    const double before = b.velocityLength();
    Collision::updateVelocity(b, 0.033);
    // The speed falls from 400 by 24.5 * 0.033 = 0.8085; sliding friction would take a different
    // amount.
    EXPECT_NEAR(b.velocityLength(), before - 24.5 * 0.033, 1e-6);  // rolling loss only
}

TEST(HittingBallVo, DefaultsAndIndependentClone) {
    HittingBallVo r;
    EXPECT_EQ(r.useAimTool, -1);
    EXPECT_EQ(r.velocity, Vector2D(0, 0));
    EXPECT_EQ(r.guideBallPoint, Vector2D(0, 0));
    r.plyaerId = 17;
    r.power = 66;
    r.useAimTool = 0;
    r.isFreeBall = true;
    r.isFromData = true;
    r.hitBallCount = 4;
    r.velocity = {1, 0};
    r.guideBallPosition = {100, 120};
    HittingBallVo c = r.clone();
    c.velocity.x = 5;
    EXPECT_EQ(r.velocity.x, 1);
    // The aim tool choice is not carried over: the source holds 0, the clone starts again at -1.
    EXPECT_EQ(c.useAimTool, -1);
    EXPECT_EQ(c.plyaerId, 17);
    EXPECT_EQ(c.power, 66);
    EXPECT_TRUE(c.isFreeBall);
    EXPECT_TRUE(c.isFromData);
    EXPECT_EQ(c.hitBallCount, 4u);
    EXPECT_EQ(c.guideBallPosition, Vector2D(100, 120));
    // The source is printed after the clone's velocity was changed, so x=1 shows again that they
    // share nothing.
    EXPECT_EQ(
        r.toString(),
        "{HittingBallVo :plyaerId:17 , veloWithPosition:(x=0, y=0) , velocity: (x=1, y=0) , power: 66 ,  "
        "guideBallPosition:(x=100, y=120) , guideBallPoint:(x=0, y=0)}");
}

TEST(Snapshots, Defaults) {
    BallSimpleDataVo s;
    EXPECT_EQ(s.state, -1);
    EXPECT_EQ(s.renderType, 0);
    EXPECT_STREQ(BallSimpleDataVo::CLASS_ALIAS, "zdv.billards.vo.BallSimpleDataVo");
    InPocketPow p;
    EXPECT_EQ(p.hitPow, 0);
    // NaN is unequal even to itself, so the unset value needs isnan.
    EXPECT_TRUE(std::isnan(p.guideFinalPow));
    EXPECT_FALSE(p.targetBallInPocket);
}

// The table, the match connection and the re-simulation all play a missing power the same way.
TEST(ShotPower, APowerOfZeroOrLessIsPlayedAsTheDefaultAndAnyOtherAsItIs) {
    // The smallest 32-bit value and 1 mark the ends of the two ranges, and 250 shows that there is
    // no upper limit here.
    const struct {
        std::int32_t given, played;
    } cases[] = {{0, 30}, {-1, 30}, {INT32_MIN, 30}, {1, 1}, {29, 29}, {100, 100}, {250, 250}};
    for (const auto& c : cases) EXPECT_EQ(playedPower(c.given), c.played) << c.given;
}

}  // namespace
