#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "billiard/ball/BallData.h"
#include "billiard/collision/CollisionPoint.h"

namespace billiard {

class HittingBallVo;
class TableCushions;

// The contact sounds of a table; the step only hands them volumes.
class ICollisionSounds {
  public:
    virtual ~ICollisionSounds() = default;
    virtual void playBBCollision(double volume) = 0;
    virtual void playBTCLilision(double volume) = 0;
};

// What a shot leaves for the rules: the first ball hit and the number of cushion contacts.
struct ShotBookkeeping {
    BallData* firstCollisionBall = nullptr;
    int collisionLineCount = 0;
    void clear() {
        firstCollisionBall = nullptr;
        collisionLineCount = 0;
    }
};

// Which balls a step turns the orientation of (BallData::rotate). Nothing in the physics reads the
// orientation, so only the balls drawn on screen need it; re-simulations skip it.
enum class Orientation { Skip, OfShownBalls, All };

// The fixed-step event-driven simulation of the table. `step` is the one stepper: the live table
// runs it on PoolDatas::balls with the table's bookkeeping and sounds (`runBallCollision`), the
// re-simulation on its own ball set. Every order, comparison and rounding is part of the result.
class CollisionEngine {
  public:
    static constexpr int MAX_SUB_STEPS = 29;

    // One step of the live table (always PoolDatas::timerMileSec); the balls with a view turn.
    static bool runBallCollision(double time);
    // One timer tick of the live table: a step, then further steps while the balls move, up to
    // elapsedMs / 33 steps in all. Returns the last step's result (false: the motion is over).
    static bool runTick(std::uint32_t elapsedMs);
    static std::shared_ptr<CollisionPoint> findFirstCollisionBall(BallData& ball, double time = 1,
                                                                  int exceptBallNumber = -1);
    static void turnCollision(const std::shared_ptr<CollisionPoint>& point);
    static bool updateAllVelocity(double time);

    static BallData* firstCollisionBall() { return book_.firstCollisionBall; }
    static void clearFirstCollisionBall() { book_.firstCollisionBall = nullptr; }
    static int collisionLineCount() { return book_.collisionLineCount; }
    static void clearCollisionLineCount() { book_.collisionLineCount = 0; }
    // Sub-steps made by the last step of any ball set.
    static int subStepCount() { return subSteps_; }
    // The table's sound layer; none plays nothing.
    static void setSounds(ICollisionSounds* sounds) { sounds_ = sounds; }
    static ICollisionSounds* sounds() { return sounds_; }

    // The shared stepper over any ball set; `book` and `sounds` may be null.
    static bool step(const std::vector<BallPtr>& balls, double time, ShotBookkeeping* book,
                     ICollisionSounds* sounds, Orientation orientation = Orientation::Skip);
    static std::shared_ptr<CollisionPoint> findFirstCollisionBallIn(const std::vector<BallPtr>& balls,
                                                                    BallData& ball, double time = 1,
                                                                    int exceptBallNumber = -1);
    static void resolve(CollisionPoint& point, ICollisionSounds* sounds);
    static bool updateAllVelocityOf(const std::vector<BallPtr>& balls, double time, Orientation orientation);

    // The cushion constants of the geometry in PoolDatas, derived when the search first meets that
    // geometry; null while none is set.
    static const TableCushions* cushions();

    // The stroke: the cue ball is placed at the record's position with the record's direction,
    // pulled inside the table when it crosses the range, given speed and spin by the shot rule and
    // put in play. `power` is the power to play (callers replace a missing one).
    static void strikeCueBall(BallData& cueBall, const HittingBallVo& record, int power);

  private:
    static ShotBookkeeping book_;
    static ICollisionSounds* sounds_;
    static int subSteps_;
    static std::unique_ptr<const TableCushions> cushions_;
};

}  // namespace billiard
