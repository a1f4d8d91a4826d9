/*
 * Copies a stroke, renders it as text, and turns its power and spin point into cue-ball speed and
 * spin.
 */
#include "billiard/vo/HittingBallVo.h"

#include "billiard/ball/BallData.h"
#include "common/math/Math2.h"
#include "common/math/NumberText.h"

namespace billiard {

namespace {
std::string pointText(const common::Vector2D& p) {
    return "(x=" + common::NumberText::format(p.x) + ", y=" + common::NumberText::format(p.y) + ")";
}
}  // namespace

HittingBallVo HittingBallVo::clone() const {
    // The copy is made field by field, so a field added to the class keeps its default in copies
    // until it is added here.
    HittingBallVo c;
    c.plyaerId = plyaerId;
    c.power = power;
    c.isFreeBall = isFreeBall;
    c.isFromData = isFromData;
    c.hitBallCount = hitBallCount;
    c.guideBallPoint = guideBallPoint;
    c.guideBallPosition = guideBallPosition;
    c.velocity = velocity;
    c.veloWithPosition = veloWithPosition;
    return c;
}

std::string HittingBallVo::toString() const {
    return "{HittingBallVo :plyaerId:" + std::to_string(plyaerId) +
           " , veloWithPosition:" + pointText(veloWithPosition) + " , velocity: " + pointText(velocity) +
           " , power: " + std::to_string(power) + " ,  guideBallPosition:" + pointText(guideBallPosition) +
           " , guideBallPoint:" + pointText(guideBallPoint) + "}";
}

void HittingBallVo::applyShotRule(BallData& cueBall, std::int32_t power,
                                  const common::Vector2D& guideBallPoint) {
    const std::int32_t S = common::Math2::toInt(static_cast<double>(power) * 10);
    cueBall.velocityScale(S);
    // Read after the scaling, so w already carries the shot's speed and the spin grows with power.
    common::Vector2D w = cueBall.velocityClone();
    w.scale(guideBallPoint.y);
    // With direction (1, 0), power 30 and spin point (0, 0.5), S is 300, w becomes (150, 0) and
    // the second spin value is 18. A spin point of (0.5, 0) instead gives only a third value, -18.
    cueBall.setW(-w.y * 0.12, w.x * 0.12, ((-guideBallPoint.x) * S) * 0.12);
}

}  // namespace billiard
