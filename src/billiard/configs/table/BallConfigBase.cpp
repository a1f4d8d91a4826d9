/*
 * Computes the derived sizes once at construction, so a later write to RADIUS leaves them stale;
 * radius 12 gives DIAM 24 and DIAM_SQUARE 576.
 */
#include "billiard/configs/table/BallConfigBase.h"

#include <cmath>

namespace billiard {

BallConfigBase::BallConfigBase(double radius, double viewBallRadius)
    : RADIUS(radius),
      RADIUS_SQUARE(radius * radius),
      RADIUS_SQR_3(std::sqrt(3.0) * radius),
      DIAM(2 * radius),
      DIAM_SQUARE(DIAM * DIAM),
      VIEW_BALL_RADIUS(viewBallRadius) {}

Ball01Config::Ball01Config(double viewBallRadis)
    : BallConfigBase(12, viewBallRadis == 0 ? 12 : viewBallRadis) {}

}  // namespace billiard
