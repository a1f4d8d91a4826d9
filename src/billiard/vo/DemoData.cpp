/*
 * Defines the two static members, which hold no value at start-up.
 */
#include "billiard/vo/DemoData.h"

namespace billiard {

std::optional<std::vector<std::vector<BallSimpleDataVo>>> DemoData::position;
std::optional<std::vector<HittingBallVo>> DemoData::hitBallDatas;

}  // namespace billiard
