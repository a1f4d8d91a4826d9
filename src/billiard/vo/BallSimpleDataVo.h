#pragma once

#include <cstdint>

namespace billiard {

// A ball snapshot. Travels to the servers under the alias "zdv.billards.vo.BallSimpleDataVo",
// so the field names are part of their interface.
class BallSimpleDataVo {
  public:
    static constexpr const char* CLASS_ALIAS = "zdv.billards.vo.BallSimpleDataVo";

    std::int32_t number = 0;
    std::int32_t state = -1;      // -1: not set
    std::int32_t renderType = 0;  // 0: not set
    double positionX = 0;
    double positionY = 0;

    BallSimpleDataVo clone() const { return *this; }
};

}  // namespace billiard
