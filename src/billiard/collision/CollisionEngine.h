#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "billiard/ball/BallData.h"
#include "billiard/ball/TableWorld.h"
#include "billiard/collision/CollisionPoint.h"

namespace billiard {

class HittingBallVo;
class TableCushions;

// Which balls a step turns the orientation of (BallData::rotate). Nothing in the physics reads the
// orientation, so only the balls drawn on screen need it; re-simulations skip it.
enum class Orientation { Skip, OfShownBalls, All };

// The fixed-step event-driven simulation of a table. `step` is the one stepper: a table runs it on
// its world's balls with the world's bookkeeping and sounds (`runBallCollision`), the
// re-simulation on its own ball set. Every order, comparison and rounding is part of the result.
class CollisionEngine {
  public:
    static constexpr int MAX_SUB_STEPS = 29;

    // One step of the world's table (always PoolDatas::timerMileSec); the balls with a view turn.
    static bool runBallCollision(TableWorld& world, double time);
    // One timer tick of the world's table: a step, then further steps while the balls move, up to
    // elapsedMs / 33 steps in all. Returns the last step's result (false: the motion is over).
    static bool runTick(TableWorld& world, std::uint32_t elapsedMs);
    static std::shared_ptr<CollisionPoint> findFirstCollisionBall(TableWorld& world, BallData& ball,
                                                                  double time = 1, int exceptBallNumber = -1);
    static void turnCollision(TableWorld& world, const std::shared_ptr<CollisionPoint>& point);
    static bool updateAllVelocity(TableWorld& world, double time);

    // The shared stepper over any ball set on the world's geometry and buffers; `book` and
    // `sounds` may be null. The world's sub-step count is that of this step.
    static bool step(TableWorld& world, const std::vector<BallPtr>& balls, double time, ShotBookkeeping* book,
                     ICollisionSounds* sounds, Orientation orientation = Orientation::Skip);
    static std::shared_ptr<CollisionPoint> findFirstCollisionBallIn(TableWorld& world,
                                                                    const std::vector<BallPtr>& balls,
                                                                    BallData& ball, double time = 1,
                                                                    int exceptBallNumber = -1);
    static void resolve(CollisionPoint& point, ICollisionSounds* sounds);
    static bool updateAllVelocityOf(const std::vector<BallPtr>& balls, double time, Orientation orientation);

    // The cushion constants of the world's geometry, derived when the search first meets that
    // geometry; null while none is set.
    static const TableCushions* cushions(TableWorld& world);

    // The stroke: the cue ball is placed at the record's position with the record's direction,
    // pulled inside the world's table when it crosses the range, given speed and spin by the shot
    // rule and put in play. `power` is the power to play (callers replace a missing one).
    static void strikeCueBall(TableWorld& world, BallData& cueBall, const HittingBallVo& record, int power);
};

}  // namespace billiard
