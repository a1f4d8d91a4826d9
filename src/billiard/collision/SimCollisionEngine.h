#pragma once

#include <string>
#include <vector>

#include "billiard/ball/BallData.h"
#include "billiard/collision/CollisionEngine.h"
#include "billiard/vo/BallSimpleDataVo.h"
#include "billiard/vo/HittingBallVo.h"
#include "billiard/vo/ShotPower.h"

namespace billiard {

// What one replayed shot did.
struct ShotReport {
    int steps = 0;
    int firstBallHit = -1;
    int cushionContacts = 0;
    std::vector<int> pocketed;  // ball numbers in the order they dropped
    bool capped = false;        // the step cap stopped the balls
};

struct SimRunResult {
    bool ok = false;
    std::string error;                    // why the input was rejected
    std::vector<BallSimpleDataVo> balls;  // the balls in play after the last shot
    std::vector<ShotReport> shots;
};

// Replays recorded shots from a layout on a private set of 16 balls, with the same stepper as the
// live table, and returns where the balls come to rest. A table's own ball set is never touched.
class SimCollisionEngine {
  public:
    static constexpr int SLOT_COUNT = 16;
    // No real shot lasts this long (a full-power stroke rests within about 2000 steps).
    static constexpr int MAX_STEPS_PER_SHOT = 20000;
    static constexpr int MAX_SHOT_POWER = 250;
    // The shot playback plays a missing power as this.
    static constexpr int DEFAULT_POWER = DEFAULT_SHOT_POWER;

    // The balls in play after the last shot; empty when the input is rejected (see `run`).
    static std::vector<BallSimpleDataVo> setDatasAndStartRun(TableWorld& world,
                                                             const std::vector<BallSimpleDataVo>& datas,
                                                             const std::vector<HittingBallVo>& hitVos);
    // With `world`'s geometry and step buffers; its balls and shot facts stay as they are.
    static SimRunResult run(TableWorld& world, const std::vector<BallSimpleDataVo>& datas,
                            const std::vector<HittingBallVo>& hitVos);

    // Empty when fine, else the reason.
    static std::string validateShot(const HittingBallVo& shot, int maxPower = MAX_SHOT_POWER);
    static std::string validateLayout(const std::vector<BallSimpleDataVo>& datas);

    static void turnCollision(const std::shared_ptr<CollisionPoint>& point);
    // The replay's balls live only while a run lasts, so between runs none moves: false.
    static bool updateAllVelocity(double time);
};

}  // namespace billiard
