/*
 * Works out the seconds left in an award countdown.
 */
#include "billiard/model/data/server/DailyAwardVo.h"

#include <algorithm>
#include <cmath>

namespace billiard {

void DailyAwardVo::setLastTime(double nowMs) {
    double passed = getThisTime > 0 ? std::trunc((nowMs - getThisTime) / 1000.0) : 0;
    // A clock behind the noted time counts as no time passed.
    if (!std::isfinite(passed) || passed < 0) passed = 0;
    // With betweenTime 60 and 2500 ms passed, 2 whole seconds are taken off and 58 remain.
    const double left = double(betweenTime) - passed;
    lastTime = left <= 0 ? 0 : int32_t(std::min(left, double(INT32_MAX)));
}

}  // namespace billiard
