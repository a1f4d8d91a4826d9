#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <latch>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "billiard/ball/PoolDatas.h"
#include "billiard/ball/TableWorld.h"
#include "billiard/collision/Collision.h"
#include "billiard/collision/CollisionEngine.h"
#include "billiard/configs/table/BallConfigBase.h"
#include "billiard/configs/table/Table01Config.h"
#include "billiard/vo/HittingBallVo.h"
#include "common/math/Math2.h"
#include "common/math/SeededRandom.h"
#include "uitls/BallUtils.h"

// Tables on many threads at once: each plays its own seeded rack in its own world (the rack, the
// break, then shots the computer's search chooses, each played to rest through the stepper) and
// must end on the same bits as the same racks played one after another. Any state the worlds still
// shared (buffers, cushion constants, free lists, shot facts) would mix the tables' data and show
// here as a different result, or as a race under -fsanitize=thread.

using namespace billiard;
using common::Vector2D;
using uitls::BallUtils;

namespace {

constexpr int kTables = 8;
constexpr int kShotsAfterBreak = 6;
constexpr int kMaxStepsPerShot = 20000;

std::string hex(double v) {
    std::uint64_t bits;
    std::memcpy(&bits, &v, sizeof bits);
    char buf[20];
    std::snprintf(buf, sizeof buf, "%016llx", static_cast<unsigned long long>(bits));
    return buf;
}

Vector2D unit(Vector2D v) {
    v.normalise();
    return v;
}

// Ball copies the search makes go back to the world's free lists.
struct Copy {
    TableWorld& world;
    BallPtr ball;
    Copy(TableWorld& w, const BallData& of) : world(w), ball(of.clone(w)) {}
    ~Copy() { world.releaseBallData(ball); }
};

// The computer's direct pot search: for every ball and pocket, the cue ball sent at the ghost ball
// must meet that ball first; the pot with the least power wins.
std::optional<HittingBallVo> chooseShot(TableWorld& world) {
    const BallData& cue = *world.guideBall;
    const double diam = world.ballConfig->DIAM;
    std::optional<HittingBallVo> best;
    int bestPow = std::numeric_limits<int>::max();
    for (const BallPtr& t : world.balls) {
        if (t == world.guideBall || t->state() != BallData::nSTATE_IN_PLAY) continue;
        for (const Vector2D& pocket : world.tableConfig->POCKET_POS) {
            const Vector2D toPocket = unit(Vector2D(pocket.x - t->positionX(), pocket.y - t->positionY()));
            const Vector2D ghost(t->positionX() - toPocket.x * diam, t->positionY() - toPocket.y * diam);
            Vector2D u(ghost.x - cue.positionX(), ghost.y - cue.positionY());
            if (u.modulo2() == 0) continue;
            u = unit(u);
            Copy moved(world, cue);
            const double miss = BallUtils::ballMoveAndHitBall(world, *moved.ball, u, *t, ghost);
            if (miss < 0 || miss > BallUtils::MIN_DIST_HIT) continue;
            Copy target(world, *t);
            Collision::ballBallCollision(*moved.ball, *target.ball);
            Vector2D e = target.ball->velocityClone();
            Vector2D uu = u;
            const double toPocketDist = common::Math2::getDestByPoint(t->position(), pocket);
            const double cueDist = BallUtils::get2BallsDist(cue, *t);
            const auto p = BallUtils::getToPocketPow(world, *moved.ball, uu, e, toPocketDist, cueDist);
            if (p.hitPow <= 0 || p.hitPow > 150 || p.hitPow >= bestPow) continue;
            bestPow = p.hitPow;
            HittingBallVo shot;
            shot.guideBallPosition = cue.positionClone();
            shot.velocity = u;
            shot.power = p.hitPow;
            best = shot;
        }
    }
    return best;
}

// One shot played to rest on the world's own table, pockets dropping as the table loop drops them.
void playToRest(TableWorld& world, const HittingBallVo& shot, std::string& out) {
    world.book.clear();
    for (const BallPtr& b : world.balls) b->clearCollisionPoints();
    BallData& cue = *world.guideBall;
    CollisionEngine::strikeCueBall(world, cue, shot, shot.power);
    int steps = 0;
    int subSteps = 0;
    while (steps < kMaxStepsPerShot && CollisionEngine::runBallCollision(world, PoolDatas::timerMileSec)) {
        ++steps;
        subSteps += world.subSteps;
        for (const BallPtr& b : world.balls) {
            if (b->state() != BallData::nSTATE_IN_POCKET) continue;
            out += " p" + std::to_string(b->number());
            b->setState(BallData::nSTATE_POCKETED);
        }
    }
    for (const BallPtr& b : world.balls) b->stopMoving();
    out += " steps " + std::to_string(steps) + " sub " + std::to_string(subSteps) + " first " +
           std::to_string(world.book.firstCollisionBall ? world.book.firstCollisionBall->number() : -1) +
           " cushions " + std::to_string(world.book.collisionLineCount) + "\n";
    if (cue.state() != BallData::nSTATE_IN_PLAY) {
        // a scratch: the cue ball comes back at the reset spot, or the nearest free one
        cue.setPositionWithPoint(world.tableConfig->GUIDE_RESET_POSITION);
        cue.setState(BallData::nSTATE_IN_PLAY);
        BallUtils::moveBallVaildPosition(world, cue);
    }
}

std::string playRack(std::uint64_t seed) {
    TableWorld world;
    world.setTableConfig(std::make_shared<Table01Config>());
    world.setBallConfig(std::make_shared<Ball01Config>());
    common::SeededRandom rng(seed);
    BallsDataVo rack = BallUtils::init8Balls(world, nullptr, &rng);
    std::vector<BallPtr> balls = rack.balls;
    balls.insert(balls.begin(), rack.guideBall);
    world.setBalls(balls, rack.guideBall);

    std::string out;
    HittingBallVo brk;
    brk.guideBallPosition = rack.guideBall->positionClone();
    const Vector2D apex = world.tableConfig->TYPE_8BALL_TARGET_BALL_POS;
    brk.velocity = unit(Vector2D(apex.x - brk.guideBallPosition.x,
                                 apex.y - brk.guideBallPosition.y + (rng.next() - 0.5) * 20));
    brk.power = 120 + static_cast<int>(rng.next() * 60);
    playToRest(world, brk, out);
    for (int i = 0; i < kShotsAfterBreak; ++i) {
        std::optional<HittingBallVo> shot = chooseShot(world);
        if (!shot) {
            // nothing to pot: a seeded safety so that the table keeps moving
            HittingBallVo safety;
            safety.guideBallPosition = world.guideBall->positionClone();
            const double a = rng.next() * 2 * common::Math2::PI;
            safety.velocity = unit(Vector2D(common::Math2::cos(a), common::Math2::sin(a)));
            safety.power = 60;
            shot = safety;
        }
        out +=
            "shot " + hex(shot->velocity.x) + " " + hex(shot->velocity.y) + " " + std::to_string(shot->power);
        playToRest(world, *shot, out);
    }
    for (const BallPtr& b : world.balls)
        out += std::to_string(b->number()) + " " + std::to_string(b->state()) + " " + hex(b->positionX()) +
               " " + hex(b->positionY()) + " " + hex(b->velocityX()) + " " + hex(b->velocityY()) + "\n";
    return out;
}

std::uint64_t seedOf(int table) {
    return 1000 + 7919 * static_cast<std::uint64_t>(table);
}

TEST(ParallelTables, EightTablesAtOnceEndOnTheBitsOfTheSameRacksPlayedInTurn) {
    std::vector<std::string> inTurn;
    for (int i = 0; i < kTables; ++i) inTurn.push_back(playRack(seedOf(i)));

    std::vector<std::string> atOnce(kTables);
    std::latch start(kTables);
    std::vector<std::thread> threads;
    for (int i = 0; i < kTables; ++i)
        threads.emplace_back([&, i] {
            start.arrive_and_wait();  // every table steps while the others do
            atOnce[i] = playRack(seedOf(i));
        });
    for (std::thread& t : threads) t.join();

    int pots = 0;
    for (int i = 0; i < kTables; ++i) {
        EXPECT_EQ(atOnce[i], inTurn[i]) << "table " << i;
        for (size_t p = inTurn[i].find(" p"); p != std::string::npos; p = inTurn[i].find(" p", p + 1)) ++pots;
    }
    // The racks differ, and the search finds pots: a table reading another's balls would show.
    for (int i = 1; i < kTables; ++i) EXPECT_NE(inTurn[i], inTurn[0]) << "table " << i;
    EXPECT_GT(pots, kTables);
}

TEST(ParallelTables, AWorldOfItsOwnLeavesAnotherTableAlone) {
    TableWorld other;
    playRack(seedOf(3));
    EXPECT_TRUE(other.balls.empty());
    EXPECT_EQ(other.tableConfig, nullptr);
    EXPECT_EQ(CollisionEngine::cushions(other), nullptr);
}

}  // namespace
