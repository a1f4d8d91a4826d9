#include "billiard/collision/CollisionEngine.h"

#include <cmath>

#include "billiard/ball/PoolDatas.h"
#include "billiard/ball/TableBounds.h"
#include "billiard/collision/Collision.h"
#include "billiard/vo/HittingBallVo.h"
#include "common/math/Math2.h"

namespace billiard {

using common::Math2;
using common::Vector2D;

ShotBookkeeping CollisionEngine::book_;
ICollisionSounds* CollisionEngine::sounds_ = nullptr;
int CollisionEngine::subSteps_ = 0;

namespace {

constexpr double kMin = 1e-11;

// The search keeps the candidate as plain data; only the chosen event becomes a record.
struct Candidate {
    CollisionPoint::Kind kind = CollisionPoint::Kind::Ball;
    bool any = false;
    BallData* a = nullptr;
    BallData* b = nullptr;
    const Vector2D* point = nullptr;
    const EdgeDataVo* edge = nullptr;
    double time = 0;
    double speed2 = 0;
    Vector2D pos;
};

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
            return std::make_shared<BLCollisionPoint>(
                c.a, Collision::getAngle(c.edge->end.x - c.edge->start.x, c.edge->end.y - c.edge->start.y),
                c.time, c.speed2, c.pos, c.edge->start, c.edge->end);
        case CollisionPoint::Kind::Point:
            return std::make_shared<BPCollisionPoint>(c.a, c.point, c.time, c.speed2, c.pos);
        case CollisionPoint::Kind::Pocket:
            return std::make_shared<BPocketCollisionPoint>(c.a, c.point, c.time, c.speed2, c.pos);
    }
    return nullptr;
}

// Vertex then segment search for one ball against `best`.
void cushionSearch(BallData& A, const TableConfigBase& table, double& best, Candidate& chosen) {
    for (const Vector2D& V : table.VERTEXS) {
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
    for (const EdgeDataVo& E : table.EDGES) {
        const double t = Collision::ballLineCollisionTime(A, E.start, E.end, best);
        if (t < best) {
            best = t;
            chosen = {CollisionPoint::Kind::Line, true, &A, nullptr, nullptr, &E, t, A.velocityModulo2(),
                      A.positionClone()};
        }
    }
}

}  // namespace

bool CollisionEngine::runBallCollision(double time) {
    return step(PoolDatas::balls, time, &book_, sounds_);
}

bool CollisionEngine::runTick(std::uint32_t elapsedMs) {
    const std::uint32_t n = elapsedMs / PoolDatas::timerStep;
    std::uint32_t calls = 1;
    bool going = runBallCollision(PoolDatas::timerMileSec);
    while (going && calls < n) {
        going = runBallCollision(PoolDatas::timerMileSec);
        ++calls;
    }
    return going;
}

bool CollisionEngine::step(const std::vector<BallPtr>& balls, double time, ShotBookkeeping* book,
                           ICollisionSounds* sounds) {
    if (!PoolDatas::tableConfig || !PoolDatas::ballConfig) return false;  // no geometry: nothing to step
    const TableConfigBase& table = *PoolDatas::tableConfig;
    const double R = PoolDatas::ballConfig->RADIUS;
    const double diamSquare = PoolDatas::ballConfig->DIAM_SQUARE;
    const double nearLeft = table.TABLE_RECT.left + R;
    const double nearRight = table.TABLE_RECT.right - R;
    const double nearTop = table.TABLE_RECT.top + R;
    const double nearBottom = table.TABLE_RECT.bottom - R;
    const double pocketSq = table.IN_POCKET_DIST_SEQUARE;
    const size_t n = balls.size();

    double remaining = time;
    subSteps_ = 0;
    bool moved = false;
    while (remaining > kMin) {
        if (++subSteps_ >= MAX_SUB_STEPS + 1) {
            subSteps_ = MAX_SUB_STEPS;
            break;
        }
        const double limit = remaining;
        double best = remaining;
        Candidate chosen;
        for (size_t i = 0; i < n; ++i) {
            BallData& A = *balls[i];
            if (A.state() != BallData::nSTATE_IN_PLAY || !A.isMoving()) continue;
            for (size_t j = 0; j < n; ++j) {
                if (j == i) continue;
                BallData& B = *balls[j];
                if (B.state() != BallData::nSTATE_IN_PLAY) continue;
                if (j < i && B.isMoving()) continue;  // that pair was tested with B as A
                double t, a;
                if (!ballBallTime(A, B, diamSquare, t, a)) continue;
                if (t <= 0)
                    t = kMin;
                else if (t - kMin > best)
                    continue;
                if (t < best) {
                    best = t;
                    chosen = {CollisionPoint::Kind::Ball, true, &A, &B, nullptr, nullptr, t, a,
                              A.positionClone()};
                }
            }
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
            if (A.state() != BallData::nSTATE_IN_PLAY) continue;
            cushionSearch(A, table, best, chosen);
        }

        double dt = remaining;
        std::shared_ptr<CollisionPoint> event;
        if (best < limit && chosen.any) {
            dt = chosen.time;
            event = makeRecord(chosen);
            chosen.a->addCollision(event);
            if (event->kind == CollisionPoint::Kind::Ball) {
                if (book && !book->firstCollisionBall)
                    book->firstCollisionBall = chosen.a->number() == 0 ? chosen.b : chosen.a;
                chosen.b->addCollision(event);
            } else if (book) {
                book->collisionLineCount += 1;
            }
        }
        for (size_t i = 0; i < n; ++i) {
            BallData& b = *balls[i];
            if (b.state() != BallData::nSTATE_IN_PLAY || !b.isMoving()) continue;
            b.move(dt);
            moved = true;
        }
        if (event) resolve(*event, sounds);
        remaining = remaining - dt;
    }
    const bool hadSpin = updateAllVelocityOf(balls, time);
    return hadSpin || moved;
}

void CollisionEngine::turnCollision(const std::shared_ptr<CollisionPoint>& point) {
    if (point) resolve(*point, sounds_);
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
            Collision::ballBallCollision(*p.ballA, *p.ballB);
            if (sounds)
                sounds->playBBCollision((p.ballA->velocityLength() + p.ballB->velocityLength()) / 1500);
            break;
        }
        case CollisionPoint::Kind::Point: {
            auto& p = static_cast<BPCollisionPoint&>(point);
            BallData& ball = *p.ball;
            const double dx = p.point->x - ball.positionX();
            const double dy = p.point->y - ball.positionY();
            const double angle = Collision::getAngle(dy, -dx);
            const double g =
                Math2::getDist(p.point->x, p.point->y, ball.positionX(), ball.positionY()) - ball.radius();
            if (g < 0) {
                // overlapping the vertex: back along the path first
                ball.setPosition(ball.positionX() + ball.velocityX() * g,
                                 ball.positionY() + ball.velocityY() * g);
            }
            Collision::ballLineCollision(ball, angle);
            if (sounds) sounds->playBTCLilision(ball.velocityLength() / 1000);
            break;
        }
        case CollisionPoint::Kind::Pocket:
            break;  // a prediction only; nothing to resolve
    }
}

bool CollisionEngine::updateAllVelocity(double time) {
    return updateAllVelocityOf(PoolDatas::balls, time);
}

bool CollisionEngine::updateAllVelocityOf(const std::vector<BallPtr>& balls, double time) {
    bool hadSpin = false;
    for (const BallPtr& bp : balls) {
        BallData& b = *bp;
        if (b.state() != BallData::nSTATE_IN_PLAY || !b.isMoving()) continue;
        if (b.wX() != 0 || b.wY() != 0 || b.wZ() != 0) {
            b.rotate(time);
            hadSpin = true;
        }
        Collision::updateVelocity(b, time);
    }
    return hadSpin;
}

std::shared_ptr<CollisionPoint> CollisionEngine::findFirstCollisionBall(BallData& ball, double time,
                                                                        int exceptBallNumber) {
    return findFirstCollisionBallIn(PoolDatas::balls, ball, time, exceptBallNumber);
}

std::shared_ptr<CollisionPoint> CollisionEngine::findFirstCollisionBallIn(const std::vector<BallPtr>& balls,
                                                                          BallData& ball, double time,
                                                                          int exceptBallNumber) {
    if (!PoolDatas::tableConfig || !PoolDatas::ballConfig) return nullptr;
    const TableConfigBase& table = *PoolDatas::tableConfig;
    const double diamSquare = PoolDatas::ballConfig->DIAM_SQUARE;
    double best = time;
    Candidate chosen;
    for (const BallPtr& bp : balls) {
        BallData& B = *bp;
        if (B.state() != BallData::nSTATE_IN_PLAY || B.number() == ball.number() ||
            B.number() == exceptBallNumber)
            continue;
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
    if (chosen.kind != CollisionPoint::Kind::Pocket || !chosen.any) cushionSearch(ball, table, best, chosen);
    if (best < time && chosen.any) return makeRecord(chosen);
    return nullptr;
}

void CollisionEngine::strikeCueBall(BallData& cueBall, const HittingBallVo& record, int power) {
    cueBall.setPositionWithPoint(record.guideBallPosition);
    cueBall.setVelocityWithPoint(record.velocity);
    TableBounds::moveOutBall(cueBall);
    HittingBallVo::applyShotRule(cueBall, power, record.guideBallPoint);
    cueBall.setState(BallData::nSTATE_IN_PLAY);
}

}  // namespace billiard
