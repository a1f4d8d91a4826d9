#pragma once

#include <cstdint>
#include <string>

#include "common/math/Vector2D.h"

namespace billiard {

class BallData;

// One stroke: what the table plays, the opponent receives, reviews store and replays re-run.
class HittingBallVo {
  public:
    bool isFromData = false;
    std::int32_t plyaerId = 0;
    std::int32_t power = 0;
    std::int32_t useAimTool = -1;
    bool isFreeBall = false;
    std::uint32_t hitBallCount = 0;
    common::Vector2D guideBallPoint;     // spin point, ball radii; y > 0 is draw
    common::Vector2D guideBallPosition;  // cue-ball centre at the stroke
    common::Vector2D velocity;           // unit direction
    common::Vector2D veloWithPosition;   // aim point

    // An independent copy; the aim tool is not copied (the copy has -1).
    HittingBallVo clone() const;
    std::string toString() const;

    // The one rule that turns a power and a spin point into the cue ball's speed and spin; the
    // ball's velocity must already hold the unit direction. Every player of a shot uses it.
    static void applyShotRule(BallData& cueBall, std::int32_t power, const common::Vector2D& guideBallPoint);
};

}  // namespace billiard
