#include "billiard/collision/CollisionEngine.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>

#include "billiard/ball/PoolDatas.h"
#include "billiard/ball/TableBounds.h"
#include "billiard/collision/Collision.h"
#include "billiard/collision/TableCushions.h"
#include "billiard/vo/HittingBallVo.h"
#include "common/math/Math2.h"

namespace billiard {

using common::Math2;
using common::Vector2D;

namespace {

constexpr double kMin = 1e-11;
constexpr double kUnbounded = std::numeric_limits<double>::infinity();

// The search keeps the candidate as plain data; only the chosen event becomes a record, and only
// when a ball still has room to keep it.
struct Candidate {
    CollisionPoint::Kind kind = CollisionPoint::Kind::Ball;
    bool any = false;
    BallData* a = nullptr;
    BallData* b = nullptr;
    const Vector2D* point = nullptr;
    const CushionEdge* edge = nullptr;
    double time = 0;
    double speed2 = 0;
    Vector2D pos;
};

inline bool inPlay(const BallData& b) {
    return b.state() == BallData::nSTATE_IN_PLAY;
}

// Closing time of a moving ball A on ball B, or a negative value when they do not meet.
inline bool ballBallTime(const BallData& A, const BallData& B, double diamSquare, double& tOut,
                         double& aOut) {
    const double dpx = A.positionX() - B.positionX();
    const double dpy = A.positionY() - B.positionY();
    const double dvx = A.velocityX() - B.velocityX();
    const double dvy = A.velocityY() - B.velocityY();
    const double a = dvx * dvx + dvy * dvy;
    if (a < kMin) return false;
    const double b = dpx * dvx + dpy * dvy;
    if (b >= 0) return false;
    double c = dpx * dpx + dpy * dpy - diamSquare;
    if (c < 0) c = 0;
    const double d = b * b - a * c;
    if (d < 0) return false;
    tOut = (-b - std::sqrt(d)) / a;
    aOut = a;
    return true;
}

std::shared_ptr<CollisionPoint> makeRecord(const Candidate& c) {
    switch (c.kind) {
        case CollisionPoint::Kind::Ball:
            return std::make_shared<BBCollisionPoint>(c.a, c.b, c.time, c.speed2, c.pos);
        case CollisionPoint::Kind::Line:
            return std::make_shared<BLCollisionPoint>(c.a, c.edge->angle, c.time, c.speed2, c.pos,
                                                      c.edge->edge->start, c.edge->edge->end);
        case CollisionPoint::Kind::Point:
            return std::make_shared<BPCollisionPoint>(c.a, c.point, c.time, c.speed2, c.pos);
        case CollisionPoint::Kind::Pocket:
            return std::make_shared<BPocketCollisionPoint>(c.a, c.point, c.time, c.speed2, c.pos);
    }
    return nullptr;
}

// SweepBox is the box a moving ball sweeps over the remaining time of a sub-step (a resting ball's is its
// centre). It lets the pair search pass over two balls that cannot meet in that time without the
// closing-time arithmetic, whose result would be rejected anyway: boxes more than a diameter plus
// one unit apart keep the balls more than that apart for the whole time, so their closing time
// lies beyond it by at least one unit of travel, far more than the arithmetic's rounding. A ball
// outside the ranges below, or a time above 1 s, gets a box that rejects nothing.

inline SweepBox sweepOf(const BallData& b, double limit) {
    const double x = b.positionX();
    const double y = b.positionY();
    const double vx = b.velocityX();
    const double vy = b.velocityY();
    if (!(limit <= 1 && std::fabs(x) <= 1e4 && std::fabs(y) <= 1e4 && std::fabs(vx) <= 1e6 &&
          std::fabs(vy) <= 1e6))
        return {-kUnbounded, kUnbounded, -kUnbounded, kUnbounded};
    const double ex = x + vx * limit;
    const double ey = y + vy * limit;
    return {ex < x ? ex : x, ex > x ? ex : x, ey < y ? ey : y, ey > y ? ey : y};
}

inline SweepBox pointOf(const BallData& b) {
    return {b.positionX(), b.positionX(), b.positionY(), b.positionY()};
}

// A box grown by `gap` on every side, and whether another box lies wholly outside it; without
// branches, so that a ball's pass over the set compiles to straight-line code. NaN compares
// false: such a pair is never passed over.
inline SweepBox grown(const SweepBox& a, double gap) {
    return {a.minX - gap, a.maxX + gap, a.minY - gap, a.maxY + gap};
}

inline bool outside(const SweepBox& grownBox, const SweepBox& b) {
    return (b.maxX < grownBox.minX) | (b.minX > grownBox.maxX) | (b.maxY < grownBox.minY) |
           (b.minY > grownBox.maxY);
}

// One vertex's or segment's contact test against `best`; an earlier contact becomes the candidate.
inline void testVertex(BallData& A, const Vector2D& V, double& best, Candidate& chosen) {
    const double t = Collision::ballPointCollisionTime(A, V, best);
    if (t < best) {
        best = t;
        chosen = {CollisionPoint::Kind::Point,
                  true,
                  &A,
                  nullptr,
                  &V,
                  nullptr,
                  t,
                  A.velocityModulo2(),
                  A.positionClone()};
    }
}

inline void testEdge(BallData& A, const CushionEdge& E, double& best, Candidate& chosen) {
    const double t = Collision::ballLineCollisionTime(A, E.edge->start, E.seg, best);
    if (t < best) {
        best = t;
        chosen = {CollisionPoint::Kind::Line, true, &A, nullptr, nullptr, &E, t, A.velocityModulo2(),
                  A.positionClone()};
    }
}

// Vertex then segment search for one ball against `best`. `box` is what the ball sweeps up to the
// search's time limit: a vertex or segment more than a radius plus one unit outside it cannot be
// touched within that time, and its test, whose rounding is far finer than that unit, would reject
// it, so it is passed over. A segment is only passed over when the ball does not run nearly
// parallel to it (there the segment test's own rounding grows without bound).
template <bool bounded>
void cushionSearchIn(BallData& A, const TableCushions& cushions, double& best, Candidate& chosen,
                     const SweepBox& box) {
    const double reach = A.radius() + 1;
    const double loX = box.minX - reach, hiX = box.maxX + reach;
    const double loY = box.minY - reach, hiY = box.maxY + reach;
    for (const Vector2D& V : cushions.table().VERTEXS) {
        if (bounded && ((V.x < loX) | (V.x > hiX) | (V.y < loY) | (V.y > hiY))) continue;
        testVertex(A, V, best, chosen);
    }
    const double vx = A.velocityX();
    const double vy = A.velocityY();
    const double parallelLimit = bounded ? 1e-6 * std::sqrt(vx * vx + vy * vy) : 0;
    for (const CushionEdge& E : cushions.edges()) {
        if (bounded && ((E.maxX < loX) | (E.minX > hiX) | (E.maxY < loY) | (E.minY > hiY)) &&
            std::fabs(E.seg.dx * (-vy) + E.seg.dy * vx) >= parallelLimit * E.seg.len)
            continue;
        testEdge(A, E, best, chosen);
    }
}

void cushionSearch(BallData& A, const TableCushions& cushions, double& best, Candidate& chosen,
                   const SweepBox& box) {
    if (box.minX != -kUnbounded)
        cushionSearchIn<true>(A, cushions, best, chosen, box);
    else
        cushionSearchIn<false>(A, cushions, best, chosen, box);
}

// The one-ball search's cushion scan over the ball's straight path up to `limit`, a time no later
// than the earliest contact already known. A vertex or segment whose run's circle lies more than a
// radius plus one unit from that path cannot be touched by then: its test, whose rounding is far
// finer than that unit (positions within 1e4, speeds within 1e6, a travel within 1e5 per axis),
// would reject it or give a later time, so it is passed over. A segment nearly parallel to the path
// is always tested (there the segment test's own rounding grows without bound). The tests keep the
// order of VERTEXS then EDGES, so ties go as in a full scan; outside those ranges it is a full scan.
void reachSearch(BallData& A, const TableCushions& cushions, double& best, Candidate& chosen, double limit) {
    const auto& vertexRuns = cushions.vertexRuns();
    const auto& edgeRuns = cushions.edgeRuns();
    const double x = A.positionX();
    const double y = A.positionY();
    const double vx = A.velocityX();
    const double vy = A.velocityY();
    const double ex = vx * limit;
    const double ey = vy * limit;
    if (!(limit >= 0 && std::fabs(x) <= 1e4 && std::fabs(y) <= 1e4 && std::fabs(vx) <= 1e6 &&
          std::fabs(vy) <= 1e6 && std::fabs(ex) <= 1e5 && std::fabs(ey) <= 1e5) ||
        vertexRuns.empty()) {
        cushionSearchIn<false>(A, cushions, best, chosen, {});
        return;
    }
    const double reach = A.radius() + 1;
    const double len2 = ex * ex + ey * ey;
    // The runs whose box and circle both come within reach of the path from the centre to the
    // centre + (ex, ey).
    const double loX = std::min(x, x + ex) - reach, hiX = std::max(x, x + ex) + reach;
    const double loY = std::min(y, y + ey) - reach, hiY = std::max(y, y + ey) + reach;
    auto nearRuns = [&](const std::vector<CushionRun>& runs) {
        std::uint64_t near = 0;
        for (std::size_t k = 0; k < runs.size(); ++k) {
            const CushionRun& r = runs[k];
            if ((r.maxX < loX) | (r.minX > hiX) | (r.maxY < loY) | (r.minY > hiY)) continue;
            const double dx = r.cx - x;
            const double dy = r.cy - y;
            const double s = dx * ex + dy * ey;
            double d2;
            if (s <= 0) {
                d2 = dx * dx + dy * dy;
            } else if (s >= len2) {
                const double fx = dx - ex, fy = dy - ey;
                d2 = fx * fx + fy * fy;
            } else {
                const double c = dx * ey - dy * ex;
                d2 = (c * c) / len2;
            }
            const double m = r.radius + reach;
            if (!(d2 > m * m)) near |= std::uint64_t{1} << k;
        }
        return near;
    };
    const std::uint64_t nearEdges = nearRuns(edgeRuns);
    const std::uint64_t nearVertexs = cushions.runsShared ? nearEdges : nearRuns(vertexRuns);
    const auto& vertexs = cushions.table().VERTEXS;
    // The near runs in order, lowest bit first.
    for (std::uint64_t m = nearVertexs; m; m &= m - 1) {
        const CushionRun& r = vertexRuns[static_cast<std::size_t>(std::countr_zero(m))];
        for (std::uint32_t i = r.begin; i < r.end; ++i) {
            const Vector2D& V = vertexs[i];
            testVertex(A, V, best, chosen);
        }
    }
    const double parallelLimit = 1e-6 * std::sqrt(vx * vx + vy * vy);
    std::uint64_t parallel = 0;
    const auto& directions = cushions.directions();
    for (std::size_t k = 0; k < directions.size(); ++k) {
        const auto& d = directions[k];
        if (!(std::fabs(d.dx * (-vy) + d.dy * vx) >= parallelLimit * d.len))
            parallel |= std::uint64_t{1} << k;
    }
    const auto& edges = cushions.edges();
    const auto& directionOf = cushions.directionOf();
    // The runs to visit: the near ones, and the away ones holding a nearly parallel segment.
    std::uint64_t visit = nearEdges;
    if (parallel)
        for (std::size_t k = 0; k < edgeRuns.size(); ++k)
            if (edgeRuns[k].directions & parallel) visit |= std::uint64_t{1} << k;
    for (std::uint64_t m = visit; m; m &= m - 1) {
        const auto k = static_cast<std::size_t>(std::countr_zero(m));
        const CushionRun& r = edgeRuns[k];
        const bool away = !((nearEdges >> k) & 1);
        for (std::uint32_t i = r.begin; i < r.end; ++i) {
            if (away && !((std::uint64_t{1} << directionOf[i]) & parallel)) continue;
            const CushionEdge& E = edges[i];
            testEdge(A, E, best, chosen);
        }
    }
}

// The longest an unlimited search needs to look: until the path leaves the box of every vertex and
// segment grown by a radius and two units (no contact lies beyond it), or, when no ball is met, the
// earliest contact with a long segment, by the very test the scan repeats (so the scan ends on that
// contact or an earlier one). The long segments enclose the field, so that path is short unless
// the ball heads into a pocket.
double unlimitedBound(const BallData& b, const TableCushions& cushions, double best) {
    const double g = b.radius() + 2;
    const double x = b.positionX();
    const double y = b.positionY();
    const double vx = b.velocityX();
    const double vy = b.velocityY();
    double limit = best;
    auto axis = [&limit](double p, double v, double lo, double hi) {
        if (v > 0)
            limit = std::min(limit, (hi - p) / v);
        else if (v < 0)
            limit = std::min(limit, (lo - p) / v);
        else if (!(p >= lo && p <= hi))
            limit = 0;  // never inside
    };
    axis(x, vx, cushions.extentMinX - g, cushions.extentMaxX + g);
    axis(y, vy, cushions.extentMinY - g, cushions.extentMaxY + g);
    if (!(limit >= 0)) limit = 0;  // leaving it already, or no velocity
    if (best == kUnbounded) {
        for (const std::uint32_t i : cushions.longEdges()) {
            const CushionEdge& E = cushions.edges()[i];
            const double t = Collision::ballLineCollisionTime(b, E.edge->start, E.seg, limit);
            if (t < limit) limit = t;
        }
    }
    return limit;
}

void resolveBalls(BallData& a, BallData& b, ICollisionSounds* sounds) {
    Collision::ballBallCollision(a, b);
    if (sounds) sounds->playBBCollision((a.velocityLength() + b.velocityLength()) / 1500);
}

void resolveVertex(BallData& ball, const Vector2D& point, ICollisionSounds* sounds) {
    const double dx = point.x - ball.positionX();
    const double dy = point.y - ball.positionY();
    const double angle = Collision::getAngle(dy, -dx);
    const double g = Math2::getDist(point.x, point.y, ball.positionX(), ball.positionY()) - ball.radius();
    if (g < 0) {
        // overlapping the vertex: back along the path first
        ball.setPosition(ball.positionX() + ball.velocityX() * g, ball.positionY() + ball.velocityY() * g);
    }
    Collision::ballLineCollision(ball, angle);
    if (sounds) sounds->playBTCLilision(ball.velocityLength() / 1000);
}

// The same resolution as CollisionEngine::resolve of the candidate's record; a segment's bounce
// takes the cosine and sine its cushion derived once.
void resolveChosen(const Candidate& c, ICollisionSounds* sounds) {
    switch (c.kind) {
        case CollisionPoint::Kind::Line:
            Collision::ballLineCollisionTurned(*c.a, c.edge->bounceCos, c.edge->bounceSin);
            if (sounds) sounds->playBTCLilision(c.a->velocityLength() / 1000);
            break;
        case CollisionPoint::Kind::Ball:
            resolveBalls(*c.a, *c.b, sounds);
            break;
        case CollisionPoint::Kind::Point:
            resolveVertex(*c.a, *c.point, sounds);
            break;
        case CollisionPoint::Kind::Pocket:
            break;
    }
}

// What one sub-step's search knows of the set at its start (the world's step buffers): the balls in
// play in set order, which of them move, and their sweep boxes, by place in that order. Only a
// capture changes a ball during the search, and a captured ball takes no further part, so these
// stay true until the contact is resolved. The buffers keep their capacity from step to step.

inline bool turnsOrientation(const BallData& b, Orientation orientation) {
    return orientation == Orientation::All || (orientation == Orientation::OfShownBalls && b.ballView());
}

}  // namespace

TableWorld& CollisionEngine::shownWorld() {
    return PoolDatas::world();
}

const TableCushions* CollisionEngine::deriveCushions(TableWorld& world) {
    const auto& table = world.tableConfig;
    const auto& balls = world.ballConfig;
    if (!table || !balls) return nullptr;
    if (!world.cushionsCache || !world.cushionsCache->isFor(table.get(), balls.get()))
        world.cushionsCache = std::make_shared<const TableCushions>(table, balls);
    return world.cushionsCache.get();
}

const TableCushions* CollisionEngine::cushions() {
    return cushions(shownWorld());
}

bool CollisionEngine::runBallCollision(TableWorld& world, double time) {
    return step(world, world.balls, time, &world.book, world.sounds, Orientation::OfShownBalls);
}

bool CollisionEngine::runBallCollision(double time) {
    return runBallCollision(shownWorld(), time);
}

bool CollisionEngine::runTick(TableWorld& world, std::uint32_t elapsedMs) {
    const std::uint32_t n = elapsedMs / PoolDatas::timerStep;
    std::uint32_t calls = 1;
    bool going = runBallCollision(world, PoolDatas::timerMileSec);
    while (going && calls < n) {
        going = runBallCollision(world, PoolDatas::timerMileSec);
        ++calls;
    }
    return going;
}

bool CollisionEngine::runTick(std::uint32_t elapsedMs) {
    return runTick(shownWorld(), elapsedMs);
}

bool CollisionEngine::step(const std::vector<BallPtr>& balls, double time, ShotBookkeeping* book,
                           ICollisionSounds* sounds, Orientation orientation) {
    return step(shownWorld(), balls, time, book, sounds, orientation);
}

bool CollisionEngine::step(TableWorld& world, const std::vector<BallPtr>& balls, double time,
                           ShotBookkeeping* book, ICollisionSounds* sounds, Orientation orientation) {
    const TableCushions* cushionsOrNull = cushions(world);
    if (!cushionsOrNull) return false;  // no geometry: nothing to step
    const TableCushions& cushions = *cushionsOrNull;
    const TableConfigBase& table = cushions.table();
    const double diamSquare = cushions.diamSquare;
    const double nearLeft = cushions.nearLeft;
    const double nearRight = cushions.nearRight;
    const double nearTop = cushions.nearTop;
    const double nearBottom = cushions.nearBottom;
    const double pocketSq = cushions.pocketDistSquare;
    const double pairGap = cushions.pairGap;
    const size_t n = balls.size();
    TableWorld::StepBuffers& scratch = world.stepBuffers;
    if (scratch.order.size() < n) {
        scratch.order.resize(n);
        scratch.moving.resize(n);
        scratch.boxes.resize(n);
    }
    std::uint32_t* const order = scratch.order.data();
    unsigned char* const movingAt = scratch.moving.data();
    SweepBox* const boxAt = scratch.boxes.data();

    double remaining = time;
    int& subSteps = world.subSteps;
    subSteps = 0;
    bool moved = false;
    while (remaining > kMin) {
        if (++subSteps >= MAX_SUB_STEPS + 1) {
            subSteps = MAX_SUB_STEPS;
            break;
        }
        const double limit = remaining;
        double best = remaining;
        Candidate chosen;
        size_t inPlayCount = 0;
        for (size_t i = 0; i < n; ++i) {
            const BallData& b = *balls[i];
            if (!inPlay(b)) continue;
            const size_t k = inPlayCount++;
            order[k] = static_cast<std::uint32_t>(i);
            movingAt[k] = b.isMoving();
            boxAt[k] = movingAt[k] ? sweepOf(b, limit) : pointOf(b);
        }
        for (size_t k = 0; k < inPlayCount; ++k) {
            if (!movingAt[k]) continue;
            BallData& A = *balls[order[k]];
            const SweepBox& boxA = boxAt[k];
            const SweepBox nearA = grown(boxA, pairGap);
            auto test = [&](size_t m) {
                BallData& B = *balls[order[m]];
                if (!inPlay(B)) return;  // captured in this sub-step
                double t, a;
                if (!ballBallTime(A, B, diamSquare, t, a)) return;
                if (t <= 0)
                    t = kMin;
                else if (t - kMin > best)
                    return;
                if (t < best) {
                    best = t;
                    chosen = {CollisionPoint::Kind::Ball, true, &A, &B, nullptr, nullptr, t, a,
                              A.positionClone()};
                }
            };
            // In set order: the balls before A only when at rest (a moving one tested this pair
            // as A), then every ball after A.
            for (size_t m = 0; m < k; ++m)
                if (!movingAt[m] && !outside(nearA, boxAt[m])) test(m);
            for (size_t m = k + 1; m < inPlayCount; ++m)
                if (!outside(nearA, boxAt[m])) test(m);
            const double ex = A.positionX() + A.velocityX() * limit;
            const double ey = A.positionY() + A.velocityY() * limit;
            const double minX = ex < A.positionX() ? ex : A.positionX();
            const double maxX = ex > A.positionX() ? ex : A.positionX();
            const double minY = ey < A.positionY() ? ey : A.positionY();
            const double maxY = ey > A.positionY() ? ey : A.positionY();
            if (!(minX <= nearLeft || maxX >= nearRight || minY <= nearTop || maxY >= nearBottom)) continue;
            for (const Vector2D& P : table.POCKET_POS) {
                const double dx = P.x - A.positionX();
                const double dy = P.y - A.positionY();
                if (dx * dx + dy * dy < pocketSq) {
                    A.setState(BallData::nSTATE_IN_POCKET);
                    A.setPocketPoint(&P);
                    A.stopMoving();
                    break;
                }
            }
            if (!inPlay(A)) continue;
            cushionSearch(A, cushions, best, chosen, boxA);
        }

        double dt = remaining;
        const bool event = best < limit && chosen.any;
        if (event) {
            dt = chosen.time;
            const bool isBall = chosen.kind == CollisionPoint::Kind::Ball;
            // A ball keeps its first two contacts only; a contact neither ball keeps needs no record.
            if (chosen.a->collisionPoints().size() < 2 ||
                (isBall && chosen.b->collisionPoints().size() < 2)) {
                const std::shared_ptr<CollisionPoint> record = makeRecord(chosen);
                chosen.a->addCollision(record);
                if (isBall) chosen.b->addCollision(record);
            }
            if (isBall) {
                if (book && !book->firstCollisionBall)
                    book->firstCollisionBall = chosen.a->number() == 0 ? chosen.b : chosen.a;
            } else if (book) {
                book->collisionLineCount += 1;
            }
        }
        for (size_t k = 0; k < inPlayCount; ++k) {
            if (!movingAt[k]) continue;
            BallData& b = *balls[order[k]];
            if (!inPlay(b)) continue;
            b.move(dt);
            moved = true;
        }
        if (event) resolveChosen(chosen, sounds);
        remaining = remaining - dt;
    }
    const bool hadSpin = updateAllVelocityOf(balls, time, orientation);
    return hadSpin || moved;
}

void CollisionEngine::turnCollision(TableWorld& world, const std::shared_ptr<CollisionPoint>& point) {
    if (point) resolve(*point, world.sounds);
}

void CollisionEngine::turnCollision(const std::shared_ptr<CollisionPoint>& point) {
    turnCollision(shownWorld(), point);
}

void CollisionEngine::resolve(CollisionPoint& point, ICollisionSounds* sounds) {
    switch (point.kind) {
        case CollisionPoint::Kind::Line: {
            auto& p = static_cast<BLCollisionPoint&>(point);
            Collision::ballLineCollision(*p.ball, p.angle);
            if (sounds) sounds->playBTCLilision(p.ball->velocityLength() / 1000);
            break;
        }
        case CollisionPoint::Kind::Ball: {
            auto& p = static_cast<BBCollisionPoint&>(point);
            resolveBalls(*p.ballA, *p.ballB, sounds);
            break;
        }
        case CollisionPoint::Kind::Point: {
            auto& p = static_cast<BPCollisionPoint&>(point);
            resolveVertex(*p.ball, *p.point, sounds);
            break;
        }
        case CollisionPoint::Kind::Pocket:
            break;  // a prediction only; nothing to resolve
    }
}

bool CollisionEngine::updateAllVelocity(TableWorld& world, double time) {
    return updateAllVelocityOf(world.balls, time, Orientation::OfShownBalls);
}

bool CollisionEngine::updateAllVelocity(double time) {
    return updateAllVelocity(shownWorld(), time);
}

bool CollisionEngine::updateAllVelocityOf(const std::vector<BallPtr>& balls, double time,
                                          Orientation orientation) {
    bool hadSpin = false;
    for (const BallPtr& bp : balls) {
        BallData& b = *bp;
        if (!inPlay(b) || !b.isMoving()) continue;
        if (b.hasSpin()) {
            if (turnsOrientation(b, orientation)) b.rotate(time);
            hadSpin = true;
        }
        Collision::updateVelocity(b, time);
    }
    return hadSpin;
}

std::shared_ptr<CollisionPoint> CollisionEngine::findFirstCollisionBall(TableWorld& world, BallData& ball,
                                                                        double time, int exceptBallNumber) {
    return findFirstCollisionBallIn(world, world.balls, ball, time, exceptBallNumber);
}

std::shared_ptr<CollisionPoint> CollisionEngine::findFirstCollisionBall(BallData& ball, double time,
                                                                        int exceptBallNumber) {
    return findFirstCollisionBall(shownWorld(), ball, time, exceptBallNumber);
}

std::shared_ptr<CollisionPoint> CollisionEngine::findFirstCollisionBallIn(const std::vector<BallPtr>& balls,
                                                                          BallData& ball, double time,
                                                                          int exceptBallNumber) {
    return findFirstCollisionBallIn(shownWorld(), balls, ball, time, exceptBallNumber);
}

namespace {

// The one-ball search; true when it reports `chosen`.
bool firstCandidate(const TableCushions& cushions, const std::vector<BallPtr>& balls, BallData& ball,
                    double time, int exceptBallNumber, Candidate& chosen) {
    const TableConfigBase& table = cushions.table();
    const double diamSquare = cushions.diamSquare;
    double best = time;
    for (const BallPtr& bp : balls) {
        BallData& B = *bp;
        if (!inPlay(B) || B.number() == ball.number() || B.number() == exceptBallNumber) continue;
        double t, a;
        if (!ballBallTime(ball, B, diamSquare, t, a)) continue;
        if (t <= 0)
            t = kMin;
        else if (t - kMin > best)
            continue;
        if (t > 0 && t < best) {
            t = Math2::round(t, 5);
            best = t;
            chosen = {CollisionPoint::Kind::Ball, true, &ball, &B, nullptr, nullptr, t, a,
                      ball.positionClone()};
        }
    }
    // In the pocket-free band every pocket's dy is beyond the capture distance, so is the sum.
    const double py = ball.positionY();
    const bool pocketFree =
        cushions.hasPocketFreeBand && py >= cushions.pocketFreeMinY && py <= cushions.pocketFreeMaxY;
    for (const Vector2D& P : table.POCKET_POS) {
        if (pocketFree) break;
        const double dx = P.x - ball.positionX();
        const double dy = P.y - ball.positionY();
        if (dx * dx + dy * dy < table.IN_POCKET_DIST_SEQUARE) {
            best = kMin;
            chosen = {
                CollisionPoint::Kind::Pocket, true, &ball, nullptr, &P, nullptr, 0, ball.velocityModulo2(),
                ball.positionClone()};
        }
    }
    if (chosen.kind != CollisionPoint::Kind::Pocket || !chosen.any) {
        if (time <= 1)
            cushionSearch(ball, cushions, best, chosen, sweepOf(ball, time));
        else
            reachSearch(ball, cushions, best, chosen, unlimitedBound(ball, cushions, best));
    }
    return best < time && chosen.any;
}

}  // namespace

std::shared_ptr<CollisionPoint> CollisionEngine::findFirstCollisionBallIn(TableWorld& world,
                                                                          const std::vector<BallPtr>& balls,
                                                                          BallData& ball, double time,
                                                                          int exceptBallNumber) {
    const TableCushions* cushionsOrNull = cushions(world);
    if (!cushionsOrNull) return nullptr;
    Candidate chosen;
    if (firstCandidate(*cushionsOrNull, balls, ball, time, exceptBallNumber, chosen))
        return makeRecord(chosen);
    return nullptr;
}

CollisionEngine::Contact CollisionEngine::findFirstContact(TableWorld& world, BallData& ball, double time,
                                                           int exceptBallNumber) {
    Contact out;
    const TableCushions* cushionsOrNull = cushions(world);
    if (!cushionsOrNull) return out;
    Candidate c;
    if (!firstCandidate(*cushionsOrNull, world.balls, ball, time, exceptBallNumber, c)) return out;
    out.found = true;
    out.kind = c.kind;
    out.time = c.time;
    out.other = c.b;
    out.point = c.point;
    if (c.kind == CollisionPoint::Kind::Line) out.angle = c.edge->angle;
    return out;
}

bool CollisionEngine::canMeetBall(TableWorld& world, const BallData& ball, int number, int exceptBallNumber) {
    const TableCushions* cushionsOrNull = cushions(world);
    if (!cushionsOrNull) return false;  // the search finds nothing
    for (const BallPtr& bp : world.balls) {
        const BallData& B = *bp;
        if (B.number() != number || !inPlay(B) || B.number() == ball.number() ||
            B.number() == exceptBallNumber)
            continue;
        double t, a;
        if (ballBallTime(ball, B, cushionsOrNull->diamSquare, t, a)) return true;
    }
    return false;
}

const Vector2D* CollisionEngine::pocketCapturing(TableWorld& world, const BallData& ball) {
    const TableCushions* cushionsOrNull = cushions(world);
    if (!cushionsOrNull) return nullptr;
    const TableConfigBase& table = cushionsOrNull->table();
    const Vector2D* found = nullptr;
    for (const Vector2D& P : table.POCKET_POS) {
        const double dx = P.x - ball.positionX();
        const double dy = P.y - ball.positionY();
        if (dx * dx + dy * dy < table.IN_POCKET_DIST_SEQUARE) found = &P;  // the last one, as the search
    }
    return found;
}

namespace {

// The distance from (x, y) to the nearest vertex or segment.
double cushionDistance(const TableCushions& cushions, double x, double y) {
    double d2 = kUnbounded;
    // The vertices are the segments' ends when the runs are shared: the segments' distance covers them.
    if (!cushions.runsShared) {
        for (const Vector2D& V : cushions.table().VERTEXS) {
            const double dx = V.x - x, dy = V.y - y;
            d2 = std::min(d2, dx * dx + dy * dy);
        }
    }
    for (const CushionEdge& E : cushions.edges()) {
        const Vector2D& a = E.edge->start;
        const Vector2D& b = E.edge->end;
        const double ux = b.x - a.x, uy = b.y - a.y;
        const double px = x - a.x, py = y - a.y;
        const double u2 = ux * ux + uy * uy;
        const double s = px * ux + py * uy;
        double dx = px, dy = py;
        if (s >= u2) {
            dx = x - b.x;
            dy = y - b.y;
        } else if (s > 0) {
            const double f = s / u2;
            dx = px - ux * f;
            dy = py - uy * f;
        }
        d2 = std::min(d2, dx * dx + dy * dy);
    }
    return std::sqrt(d2);
}

}  // namespace

double CollisionEngine::searchClearance(TableWorld& world, const BallData& ball, int exceptBallNumber) {
    const TableCushions* cushionsOrNull = cushions(world);
    if (!cushionsOrNull) return 0;
    const TableCushions& cushions = *cushionsOrNull;
    const double x = ball.positionX();
    const double y = ball.positionY();
    if (!(std::fabs(x) <= 1e4 && std::fabs(y) <= 1e4)) return 0;
    double ballD2 = kUnbounded;
    for (const BallPtr& bp : world.balls) {
        const BallData& B = *bp;
        if (!inPlay(B) || B.number() == ball.number() || B.number() == exceptBallNumber) continue;
        if (B.velocityX() != 0 || B.velocityY() != 0) return 0;  // it would close in too
        const double dx = B.positionX() - x, dy = B.positionY() - y;
        ballD2 = std::min(ballD2, dx * dx + dy * dy);
    }
    double pocketD2 = kUnbounded;
    for (const Vector2D& P : cushions.table().POCKET_POS) {
        const double dx = P.x - x, dy = P.y - y;
        pocketD2 = std::min(pocketD2, dx * dx + dy * dy);
    }
    double cushionGap;
    if (cushions.hasFreeBox && x > cushions.freeMinX && x < cushions.freeMaxX && y > cushions.freeMinY &&
        y < cushions.freeMaxY)
        cushionGap = std::min(std::min(x - cushions.freeMinX, cushions.freeMaxX - x),
                              std::min(y - cushions.freeMinY, cushions.freeMaxY - y));
    else
        cushionGap = cushionDistance(cushions, x, y);
    const double c =
        std::min({std::sqrt(ballD2) - std::sqrt(cushions.diamSquare),
                  std::sqrt(pocketD2) - std::sqrt(cushions.pocketDistSquare), cushionGap - ball.radius()}) -
        1;
    return c > 0 ? c : 0;  // NaN too
}

void CollisionEngine::strikeCueBall(BallData& cueBall, const HittingBallVo& record, int power) {
    strikeCueBall(shownWorld(), cueBall, record, power);
}

void CollisionEngine::strikeCueBall(TableWorld& world, BallData& cueBall, const HittingBallVo& record,
                                    int power) {
    cueBall.setPositionWithPoint(record.guideBallPosition);
    cueBall.setVelocityWithPoint(record.velocity);
    TableBounds::moveOutBall(world, cueBall);
    HittingBallVo::applyShotRule(cueBall, power, record.guideBallPoint);
    cueBall.setState(BallData::nSTATE_IN_PLAY);
}

}  // namespace billiard
