/*
 * Holds the engine's search for a ball's first collision against a brute-force scan of every ball,
 * pocket, vertex and segment. Both results are reduced to a Found, and two of them are equal only
 * if the kind, the thing met and the exact bits of the time agree, so a shortcut in the search
 * that shifts even a rounding shows up. Balls and rays come from seeded generators or fixed lists,
 * which makes a failure repeatable. The later tests hold the quicker queries about pockets,
 * reachable balls and clearance to the search's own answers or to worked distances.
 */
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <memory>
#include <vector>

#include "PlainBallTime.h"
#include "billiard/ball/TableWorld.h"
#include "billiard/collision/Collision.h"
#include "billiard/collision/CollisionEngine.h"
#include "billiard/collision/TableCushions.h"
#include "billiard/configs/table/BallConfigBase.h"
#include "billiard/configs/table/Table01Config.h"
#include "common/math/Math2.h"
#include "common/math/SeededRandom.h"

using namespace billiard;
using common::Math2;
using common::Vector2D;

namespace {

constexpr double kInf = std::numeric_limits<double>::infinity();

// What a search found, reduced to what callers read: the kind, the thing met and the time's bits.
struct Found {
    // While this is false the other fields keep their defaults, so two empty results compare
    // equal.
    bool any = false;
    CollisionPoint::Kind kind = CollisionPoint::Kind::Ball;
    const void* what = nullptr;
    // Comparing bits demands identical times, not merely close ones; even 0.0 and -0.0 would
    // differ.
    std::uint64_t timeBits = 0;
    Vector2D start;  // a segment's start: line records carry it by value
    bool operator==(const Found&) const = default;
};

Found of(const std::shared_ptr<CollisionPoint>& k) {
    Found f;
    if (!k) return f;
    f.any = true;
    f.kind = k->kind;
    f.timeBits = std::bit_cast<std::uint64_t>(k->time);
    switch (k->kind) {
        case CollisionPoint::Kind::Ball:
            f.what = static_cast<const BBCollisionPoint&>(*k).ballB;
            break;
        case CollisionPoint::Kind::Line:
            // The what pointer stays null for a line, so a segment is recognised by its start
            // alone.
            f.start = static_cast<const BLCollisionPoint&>(*k).startP;
            break;
        case CollisionPoint::Kind::Point:
        case CollisionPoint::Kind::Pocket:
            f.what = static_cast<const BPCollisionPoint&>(*k).point;
            break;
    }
    return f;
}

// Every ball, pocket, vertex and segment tested in order with the per-call formulas: what the
// search must find however it narrows its scan.
Found fullScan(const TableWorld& world, BallData& ball, double time, int except) {
    // The order of the scan is part of the result. Balls go first, a pocket overrides them, and
    // vertices come before segments. Outside the pocket loop a find needs a strictly smaller time,
    // so on a tie the earlier one stays.
    const std::vector<BallPtr>& balls = world.balls;
    const TableConfigBase& table = *world.tableConfig;
    const double diamSquare = world.ballConfig->DIAM_SQUARE;
    double best = time;
    Found f;
    for (const BallPtr& bp : balls) {
        const BallData& B = *bp;
        // A ball is recognised as itself by number, not by address. Passing -1 as except leaves
        // nobody out, since the balls here are numbered from 0.
        if (B.state() != BallData::nSTATE_IN_PLAY || B.number() == ball.number() || B.number() == except)
            continue;
        double t, closing;
        if (!plain::ballTime(ball, B, diamSquare, best, t, closing)) continue;
        if (t < best) {
            // The rounded time becomes the limit for later balls, so scan order can decide between
            // near ties. After 0.123456 the limit is 0.12346, and a later ball at 0.123458 still
            // gets under it and replaces the first.
            best = Math2::round(t, 5);
            f = {true, CollisionPoint::Kind::Ball, &B, std::bit_cast<std::uint64_t>(best), {}};
        }
    }
    for (const Vector2D& P : table.POCKET_POS) {
        const double dx = P.x - ball.positionX(), dy = P.y - ball.positionY();
        if (dx * dx + dy * dy < table.IN_POCKET_DIST_SEQUARE) {
            // Capture depends on position alone and counts as happening now, so it replaces any
            // ball found and is recorded with time 0. There is no comparison with best, so if two
            // zones overlapped the last pocket would win.
            best = 1e-11;
            f = {true, CollisionPoint::Kind::Pocket, &P, std::bit_cast<std::uint64_t>(0.0), {}};
        }
    }
    // Returning here bypasses the check against time at the end.
    if (f.any && f.kind == CollisionPoint::Kind::Pocket) return f;
    for (const Vector2D& V : table.VERTEXS) {
        // Passing best as the window means each find shortens the search for the next. The strict
        // comparison also drops a NaN.
        const double t = Collision::ballPointCollisionTime(ball, V, best);
        if (t < best) {
            best = t;
            f = {true, CollisionPoint::Kind::Point, &V, std::bit_cast<std::uint64_t>(t), {}};
        }
    }
    for (const EdgeDataVo& E : table.EDGES) {
        const double t = Collision::ballLineCollisionTime(ball, E.start, E.end, best);
        if (t < best) {
            best = t;
            f = {true, CollisionPoint::Kind::Line, nullptr, std::bit_cast<std::uint64_t>(t), E.start};
        }
    }
    // Rounding can lift a ball's time up to the limit: with time 2, a hit at 1.999998 becomes 2,
    // is no longer below the limit and counts as nothing found.
    return best < time && f.any ? f : Found{};
}

// Gives each test its own world with table and ball settings but no balls; a test that needs some
// lays them itself.
class OneBallSearchTest : public ::testing::Test {
  protected:
    void SetUp() override {
        world.setTableConfig(std::make_shared<Table01Config>());
        world.setBallConfig(std::make_shared<Ball01Config>(0));
    }
    TableWorld world;
    void layBalls(common::SeededRandom& rnd, int count) {
        std::vector<BallPtr> list;
        for (int i = 1; i <= count; ++i) {
            auto b = std::make_shared<BallData>(i, 12);
            b->setState(BallData::nSTATE_IN_PLAY);
            // The ranges, 46 to 642 and 46 to 332, keep centres at least a radius of 12 inside
            // cushion lines such as the one at y 34. Spacing is not checked, so balls may overlap.
            b->setPosition(46 + rnd.next() * 596, 46 + rnd.next() * 286);
            list.push_back(b);
        }
        world.setBalls(list, nullptr);
    }
};

TEST_F(OneBallSearchTest, FindsWhatTheFullScanFindsBitForBit) {
    common::SeededRandom rnd(77);
    const double times[] = {kInf, 2, 1, 0.33, 0.033, 1e3};
    const double speeds[] = {1, 1, 50, 400, 1500, 5000};
    int mismatches = 0, cases = 0;
    for (int layout = 0; layout < 40; ++layout) {
        // Every fourth layout is empty, which leaves only the table to hit; the others hold 1 to
        // 15 balls.
        layBalls(rnd, layout % 4 == 0 ? 0 : layout % 16);
        for (int i = 0; i < 400; ++i) {
            BallData ball(0, 12);
            ball.setState(BallData::nSTATE_IN_PLAY);
            // Mostly on the field, some near or inside the pockets' mouths and beyond the cushions.
            const double spread = i % 5 == 0 ? 760 : 640;
            ball.setPosition(344 + (rnd.next() - 0.5) * spread, 189 + (rnd.next() - 0.5) * spread / 2);
            const double speed = speeds[i % 6];
            double ang = rnd.next() * 2 * Math2::PI;
            if (i % 7 == 0) ang = (Math2::PI / 4) * std::floor(rnd.next() * 8);  // along axes and diagonals
            Vector2D v(std::cos(ang), std::sin(ang));
            // The slope is at most 5e-10, so the ray runs almost level with the horizontal
            // cushions, where a division by the closing speed is most delicate.
            if (i % 11 == 0) v = Vector2D(i % 2 ? 1 : -1, 1e-9 * (rnd.next() - 0.5));  // nearly parallel
            ball.setVelocity(v.x * speed, v.y * speed);
            // Time changes once every six rays while speed changes on each, so 36 rays in a row
            // cover all pairings of the two lists.
            const double time = times[(i / 6) % 6];
            const int except = i % 9 == 0 ? 3 : -1;
            const Found want = (fullScan(world, ball, time, except));
            const Found got = (of(CollisionEngine::findFirstCollisionBall(world, ball, time, except)));
            ++cases;
            if (!(want == got)) {
                ++mismatches;
                ADD_FAILURE() << "at (" << ball.positionX() << ", " << ball.positionY() << ") velocity ("
                              << ball.velocityX() << ", " << ball.velocityY() << ") time " << time;
                // Stops after six mismatches to keep the output readable.
                if (mismatches > 5) return;
            }
        }
    }
    EXPECT_EQ(cases, 16000);
}

// About every pocket's capture zone, and on the edges of the band of y that the pocket test passes
// over, the search finds what the full scan finds.
TEST_F(OneBallSearchTest, AboutTheCaptureZonesAsTheFullScan) {
    common::SeededRandom rnd(5);
    layBalls(rnd, 15);
    const TableCushions* cushions = CollisionEngine::cushions(world);
    // Both assertions must hold before the band limits below are read; without a band the edge
    // spots would test nothing.
    ASSERT_NE(cushions, nullptr);
    ASSERT_TRUE(cushions->hasPocketFreeBand);
    std::vector<Vector2D> spots;
    for (const Vector2D& P : world.tableConfig->POCKET_POS)
        for (double dx = -17; dx <= 17; dx += 0.5)
            for (double dy = -17; dy <= 17; dy += 0.5) spots.push_back({P.x + dx, P.y + dy});
    // Each limit of the band is tried exactly and at the neighbouring double on either side, so a
    // wrong choice between < and <= in the shortcut would be caught.
    for (double x = 20; x <= 670; x += 2.5)
        for (double y : {cushions->pocketFreeMinY, cushions->pocketFreeMaxY})
            for (double e : {-1.0, 0.0, 1.0})
                spots.push_back({x, e < 0 ? std::nextafter(y, -kInf) : e > 0 ? std::nextafter(y, kInf) : y});
    int mismatches = 0;
    for (std::size_t i = 0; i < spots.size(); ++i) {
        BallData ball(0, 12);
        ball.setState(BallData::nSTATE_IN_PLAY);
        ball.setPosition(spots[i].x, spots[i].y);
        const double ang = rnd.next() * 2 * Math2::PI;
        ball.setVelocity(std::cos(ang) * 400, std::sin(ang) * 400);
        // Alternates an open search with a single step, in which speed 400 covers only 13.2.
        const double time = i % 2 ? kInf : 0.033;
        if (!(fullScan(world, ball, time, -1) ==
              of(CollisionEngine::findFirstCollisionBall(world, ball, time)))) {
            ADD_FAILURE() << "at (" << ball.positionX() << ", " << ball.positionY() << ") time " << time;
            if (++mismatches > 5) return;
        }
    }
}

// Rolling along a cushion's line of ball centres, and along the line through the pocket jaws:
// the segment test's rounding is worst there, so no segment may be passed over.
TEST_F(OneBallSearchTest, RunsAlongTheCushionLinesAsTheFullScan) {
    // No balls are laid in this test, so only pockets, vertices and segments can be met. A centre
    // at y 46 is exactly one radius from the cushion line at 34, and the ray at y 34 runs on the
    // line itself.
    const struct {
        double x, y, vx, vy;
    } rays[] = {{100, 46, 1, 0},    {100, 46, -1, 0},    {600, 332, 1, 0},       {46, 100, 0, 1},
                {642, 300, 0, -1},  {100, 46, 1, 1e-12}, {100, 46.000001, 1, 0}, {344, 189, 1, 1},
                {344, 189, -1, -1}, {330, 100, 0, -1},   {358, 300, 0, 1},       {344, 60, 0, -1},
                {60, 60, -1, -1},   {628, 318, 1, 1},    {100, 34, 1, 0},        {320, 46, 1, 0}};
    const double times[] = {kInf, 0.033, 1e3};
    for (const auto& r : rays) {
        for (const double speed : {1.0, 700.0}) {
            for (const double time : times) {
                BallData ball(0, 12);
                ball.setState(BallData::nSTATE_IN_PLAY);
                ball.setPosition(r.x, r.y);
                ball.setVelocity(r.vx * speed, r.vy * speed);
                EXPECT_EQ((fullScan(world, ball, time, -1)),
                          (of(CollisionEngine::findFirstCollisionBall(world, ball, time))))
                    << r.x << " " << r.y << " " << r.vx << " " << r.vy << " speed " << speed << " time "
                    << time;
            }
        }
    }
}

}  // namespace

namespace {

// The cheap answers agree with the search they stand for, on random layouts and rays.
TEST_F(OneBallSearchTest, QuickAnswersAgreeWithTheSearch) {
    common::SeededRandom rnd(2024);
    int clearSteps = 0;
    for (int layout = 0; layout < 30; ++layout) {
        layBalls(rnd, 1 + layout % 15);
        for (int i = 0; i < 300; ++i) {
            BallData ball(0, 12);
            ball.setState(BallData::nSTATE_IN_PLAY);
            ball.setPosition(344 + (rnd.next() - 0.5) * 720, 189 + (rnd.next() - 0.5) * 400);
            const double ang = rnd.next() * 2 * Math2::PI;
            const double speed = i % 3 == 0 ? 1 : 20 + rnd.next() * 3000;
            ball.setVelocity(std::cos(ang) * speed, std::sin(ang) * speed);

            auto k = CollisionEngine::findFirstCollisionBall(world, ball, kInf);
            // In small layouts this number may not be on the table; endsOn is then false and the
            // ray checks only the other queries.
            const int number = 1 + i % 15;
            const bool endsOn = k && k->kind == CollisionPoint::Kind::Ball &&
                                static_cast<const BBCollisionPoint&>(*k).ballB->number() == number;
            // The implication runs one way. A ball the search ends on must be reported as
            // reachable, but a reachable ball may still be hidden behind something nearer.
            if (endsOn) {
                EXPECT_TRUE(CollisionEngine::canMeetBall(world, ball, number));
            }
            // Here the agreement is needed both ways: the same pocket when the search reports one,
            // and null otherwise.
            const Vector2D* pocket = CollisionEngine::pocketCapturing(world, ball);
            if (k && k->kind == CollisionPoint::Kind::Pocket) {
                EXPECT_EQ(pocket, static_cast<const BPCollisionPoint&>(*k).point);
            } else {
                EXPECT_EQ(pocket, nullptr);
            }

            // A step whose whole travel stays within the clearance finds nothing.
            const double clear = CollisionEngine::searchClearance(world, ball);
            for (const double step : {0.033, 0.33, 1.0}) {
                // The sum of both components is never less than the distance travelled, so this
                // test errs on the short side: a diagonal 10 counts as about 14.1.
                const double travel = (std::fabs(ball.velocityX()) + std::fabs(ball.velocityY())) * step;
                if (!(travel < clear)) continue;
                ++clearSteps;
                EXPECT_EQ(CollisionEngine::findFirstCollisionBall(world, ball, step), nullptr)
                    << ball.positionX() << " " << ball.positionY() << " clearance " << clear;
                // The search's own time limit reaches exactly to the clearance.
                BallData aimed(0, 12);
                aimed.setState(BallData::nSTATE_IN_PLAY);
                aimed.setPosition(ball.positionX(), ball.positionY());
                // Dividing by speed leaves the direction, and clear / step then makes the
                // straight-line travel over the step equal to the clearance. With a clearance of
                // 50 and a step of 0.33 the speed is about 151.5.
                aimed.setVelocity(ball.velocityX() / speed * clear / step,
                                  ball.velocityY() / speed * clear / step);
                EXPECT_EQ(CollisionEngine::findFirstCollisionBall(world, aimed, step), nullptr);
            }
        }
    }
    // Guards against an empty success: if hardly any step fell within the clearance, the checks
    // above would have run too rarely.
    EXPECT_GT(clearSteps, 500);
}

TEST_F(OneBallSearchTest, NoClearanceBesideAMovingBallOrOnAContact) {
    BallPtr five = std::make_shared<BallData>(5, 12);
    five->setState(BallData::nSTATE_IN_PLAY);
    five->setPosition(300, 189);
    world.setBalls({five}, nullptr);
    BallData ball(0, 12);
    ball.setState(BallData::nSTATE_IN_PLAY);
    ball.setPosition(200, 189);
    // The gap between centres is 100; two radii and a margin of 1 come off, leaving 75.
    EXPECT_NEAR(CollisionEngine::searchClearance(world, ball), 100 - 24 - 1, 1e-9);
    // With ball 5 left out the nearest thing is the cushion line at 34: 189 - 34, less one radius
    // and the margin, gives 142.
    EXPECT_NEAR(CollisionEngine::searchClearance(world, ball, 5), 189 - 34 - 12 - 1, 1e-9);
    five->setVelocity(0, 1);
    // Any motion of the other ball removes the clearance, even at a distance of 100, because the
    // distance measured now need not hold during the step.
    EXPECT_EQ(CollisionEngine::searchClearance(world, ball), 0);
    five->setVelocity(0, 0);
    // The centres are 24 apart, so the same sum would give -1; the answer stops at 0.
    ball.setPosition(276, 189);  // touching
    EXPECT_EQ(CollisionEngine::searchClearance(world, ball), 0);
    ball.setPosition(30, 30);  // in a corner pocket's capture zone
    EXPECT_EQ(CollisionEngine::searchClearance(world, ball), 0);
}

}  // namespace
