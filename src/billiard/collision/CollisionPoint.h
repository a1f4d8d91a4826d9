#pragma once

#include <string>

#include "common/math/Vector2D.h"

namespace billiard {

class BallData;

// A contact found by the detection, carried to its resolution and kept in the balls' contact
// lists for the rules. Balls are referred to, not owned: they live in the pool for the whole run.
class CollisionPoint {
  public:
    enum class Kind { Ball, Line, Point, Pocket };

    CollisionPoint(Kind kind, BallData* ball, double time, double speed2,
                   const common::Vector2D& ballPosition)
        : kind(kind), ball(ball), time(time), speed2(speed2), ballPosition(ballPosition) {}
    virtual ~CollisionPoint() = default;

    const Kind kind;
    BallData* ball;                 // the moving ball whose search found the contact
    double time;                    // seconds from the start of the search
    double speed2;                  // a squared speed
    common::Vector2D ballPosition;  // the moving ball's centre when the contact was found

    double dist() const;
    virtual std::string toString() const;
};

// Ball A striking ball B.
class BBCollisionPoint : public CollisionPoint {
  public:
    BBCollisionPoint(BallData* ballA, BallData* ballB, double time, double speed2,
                     const common::Vector2D& pos)
        : CollisionPoint(Kind::Ball, ballA, time, speed2, pos), ballA(ballA), ballB(ballB) {}
    BallData* ballA;
    BallData* ballB;
    bool ballCollided(const BallData* b) const { return b == ballA || b == ballB; }
    std::string toString() const override;
};

// A cushion segment; `angle` is its direction from startP to endP.
class BLCollisionPoint : public CollisionPoint {
  public:
    BLCollisionPoint(BallData* ball, double angle, double time, double speed2, const common::Vector2D& pos,
                     const common::Vector2D& startP, const common::Vector2D& endP)
        : CollisionPoint(Kind::Line, ball, time, speed2, pos), angle(angle), startP(startP), endP(endP) {}
    double angle;
    common::Vector2D startP;
    common::Vector2D endP;
    std::string toString() const override;
};

// A cushion vertex; `point` is the table's own vertex entry.
class BPCollisionPoint : public CollisionPoint {
  public:
    BPCollisionPoint(BallData* ball, const common::Vector2D* point, double time, double speed2,
                     const common::Vector2D& pos)
        : CollisionPoint(Kind::Point, ball, time, speed2, pos), point(point) {}
    const common::Vector2D* point;
    std::string toString() const override;

  protected:
    BPCollisionPoint(Kind k, BallData* ball, const common::Vector2D* point, double time, double speed2,
                     const common::Vector2D& pos)
        : CollisionPoint(k, ball, time, speed2, pos), point(point) {}
};

// A pocket capture found by the one-ball prediction; `point` is the table's pocket entry.
class BPocketCollisionPoint : public BPCollisionPoint {
  public:
    BPocketCollisionPoint(BallData* ball, const common::Vector2D* point, double time, double speed2,
                          const common::Vector2D& pos)
        : BPCollisionPoint(Kind::Pocket, ball, point, time, speed2, pos) {}
    std::string toString() const override;
};

}  // namespace billiard
