#pragma once

#include "billiard/ball/BallData.h"
#include "billiard/ball/TableWorld.h"
#include "common/math/Vector2D.h"

namespace billiard {

// Where a ball stands against a table's geometry: outside the range, back inside it, or resting in
// a pocket's capture zone. The shot engines and the ball utilities share these, so they live with
// the balls.
class TableBounds {
  public:
    // True when the centre is closer than MIN_SIDE_RADIUS to a cushion line.
    static bool isOutOfTable(const TableWorld& world, const BallData& ball);
    // Clamps the ball inside the range; with a push vector it first hops back over the ball it
    // was pushed from.
    static void pullIn(const TableWorld& world, BallData& ball, const common::Vector2D* push);
    // Clamps a ball outside the range back inside (no push); nothing without a geometry.
    static void moveOutBall(const TableWorld& world, BallData& ball);
    // True for a ball not in play; a ball in play within a pocket's capture distance is marked
    // captured there (state, pocket point, stopped).
    static bool isBallInPocket(const TableWorld& world, BallData& ball);
};

}  // namespace billiard
