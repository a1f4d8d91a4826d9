#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "billiard/ball/BallData.h"
#include "billiard/ball/TableWorld.h"
#include "billiard/collision/CollisionPoint.h"
#include "billiard/collision/TableCushions.h"

namespace billiard {

class HittingBallVo;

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
    // What findFirstCollisionBall(world, ball, time, exceptBallNumber) reports, as plain data for
    // callers that keep no record: `found` is false where it returns null; `other` is a ball
    // contact's other ball, `point` a vertex's or pocket's entry, `angle` a segment's direction.
    struct Contact {
        bool found = false;
        CollisionPoint::Kind kind = CollisionPoint::Kind::Ball;
        double time = 0;
        const BallData* other = nullptr;
        const common::Vector2D* point = nullptr;
        double angle = 0;
    };
    static Contact findFirstContact(TableWorld& world, BallData& ball, double time = 1,
                                    int exceptBallNumber = -1);
    // Cheap answers to what findFirstCollisionBall(world, ball, unlimited, exceptBallNumber) would
    // report, for callers that only ask one question of it. canMeetBall is false only when no
    // ball numbered `number` lies in the ball's way, so the search cannot end on one.
    // pocketCapturing is the pocket whose capture the search reports, or null when it reports
    // none.
    static bool canMeetBall(TableWorld& world, const BallData& ball, int number, int exceptBallNumber = -1);
    static const common::Vector2D* pocketCapturing(TableWorld& world, const BallData& ball);
    // How far the ball's centre may travel from where it stands, along any path, with every
    // findFirstCollisionBall(world, ball, time <= 1, exceptBallNumber) on the way finding nothing:
    // the gap to the nearest ball, pocket capture zone, vertex or segment, less a unit for the
    // tests' rounding. 0 when another ball moves or the ball lies beyond the ranges the tests keep.
    static double searchClearance(TableWorld& world, const BallData& ball, int exceptBallNumber = -1);
    static bool updateAllVelocityOf(const std::vector<BallPtr>& balls, double time, Orientation orientation);

    // The cushion constants of the world's geometry, derived when the search first meets that
    // geometry; null while none is set.
    static const TableCushions* cushions(TableWorld& world) {
        const TableCushions* c = world.cushionsCache.get();
        if (c && world.tableConfig && world.ballConfig &&
            c->isFor(world.tableConfig.get(), world.ballConfig.get()))
            return c;
        return deriveCushions(world);
    }

    // The stroke: the cue ball is placed at the record's position with the record's direction,
    // pulled inside the world's table when it crosses the range, given speed and spin by the shot
    // rule and put in play. `power` is the power to play (callers replace a missing one).
    static void strikeCueBall(TableWorld& world, BallData& cueBall, const HittingBallVo& record, int power);

  private:
    static const TableCushions* deriveCushions(TableWorld& world);
};

}  // namespace billiard
