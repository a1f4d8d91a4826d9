#include "billiard/collision/CollisionEngine.h"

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
    const double vx = A.velocityX();
    const double vy = A.velocityY();
    const double parallelLimit = bounded ? 1e-6 * std::sqrt(vx * vx + vy * vy) : 0;
    for (const CushionEdge& E : cushions.edges()) {
        if (bounded && ((E.maxX < loX) | (E.minX > hiX) | (E.maxY < loY) | (E.minY > hiY)) &&
            std::fabs(E.seg.dx * (-vy) + E.seg.dy * vx) >= parallelLimit * E.seg.len)
            continue;
        const double t = Collision::ballLineCollisionTime(A, E.edge->start, E.seg, best);
        if (t < best) {
            best = t;
            chosen = {CollisionPoint::Kind::Line, true, &A, nullptr, nullptr, &E, t, A.velocityModulo2(),
                      A.positionClone()};
        }
    }
}

void cushionSearch(BallData& A, const TableCushions& cushions, double& best, Candidate& chosen,
                   const SweepBox& box) {
    if (box.minX != -kUnbounded)
        cushionSearchIn<true>(A, cushions, best, chosen, box);
    else
        cushionSearchIn<false>(A, cushions, best, chosen, box);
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

const TableCushions* CollisionEngine::cushions(TableWorld& world) {
    const auto& table = world.tableConfig;
    const auto& balls = world.ballConfig;
    if (!table || !balls) return nullptr;
    if (!world.cushionsCache || !world.cushionsCache->isFor(table.get(), balls.get()))
        world.cushionsCache = std::make_shared<const TableCushions>(table, balls);
    return world.cushionsCache.get();
}

bool CollisionEngine::runBallCollision(TableWorld& world, double time) {
    return step(world, world.balls, time, &world.book, world.sounds, Orientation::OfShownBalls);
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

std::shared_ptr<CollisionPoint> CollisionEngine::findFirstCollisionBallIn(TableWorld& world,
                                                                          const std::vector<BallPtr>& balls,
                                                                          BallData& ball, double time,
                                                                          int exceptBallNumber) {
    const TableCushions* cushionsOrNull = cushions(world);
    if (!cushionsOrNull) return nullptr;
    const TableCushions& cushions = *cushionsOrNull;
    const TableConfigBase& table = cushions.table();
    const double diamSquare = cushions.diamSquare;
    double best = time;
    Candidate chosen;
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
    for (const Vector2D& P : table.POCKET_POS) {
        const double dx = P.x - ball.positionX();
        const double dy = P.y - ball.positionY();
        if (dx * dx + dy * dy < table.IN_POCKET_DIST_SEQUARE) {
            best = kMin;
            chosen = {
                CollisionPoint::Kind::Pocket, true, &ball, nullptr, &P, nullptr, 0, ball.velocityModulo2(),
                ball.positionClone()};
        }
    }
    if (chosen.kind != CollisionPoint::Kind::Pocket || !chosen.any)
        cushionSearch(ball, cushions, best, chosen, sweepOf(ball, time));
    if (best < time && chosen.any) return makeRecord(chosen);
    return nullptr;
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
