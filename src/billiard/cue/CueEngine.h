#pragma once

#include <cstdint>
#include <memory>

#include "billiard/ball/BallData.h"
#include "billiard/ball/TableWorld.h"
#include "billiard/collision/CollisionPoint.h"
#include "common/math/Vector2D.h"

namespace billiard {

// The aim prediction the aiming guide draws: where the cue ball first meets something, where it
// goes next, which ball it strikes and where that ball goes, into the world's AimPrediction. Works
// on the world's private copies; the table's balls are never changed.
class CueEngine {
  public:
    static constexpr std::uint32_t AIM_POW = 50;  // first leg's power while no power is chosen
    // No leg of a real shot needs this many steps; it only guards against a ball that never stops.
    static constexpr int MAX_LEG_STEPS = 100000;

    // gBall's velocity holds the unit aim direction; it is only read.
    static void updateAim(TableWorld& world, const BallData& gBall, const common::Vector2D& guideBallAngle,
                          std::int32_t power, double timerStep, bool guideStarWithTarget,
                          bool targetBallStarAngle);

  private:
    static std::shared_ptr<CollisionPoint> simMoveBall(TableWorld& world, BallData& ball, double timerStep,
                                                       int exceptNumber);
    static void resolve(BallData& mover, const CollisionPoint& k, BallData* copyInto);
};

}  // namespace billiard
