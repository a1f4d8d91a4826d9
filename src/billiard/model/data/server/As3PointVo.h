#pragma once

namespace billiard {

// A point as the servers' records carry it (alias "zdv.billards.vo.As3PointVo").
struct As3PointVo {
    static constexpr const char* ALIAS = "zdv.billards.vo.As3PointVo";
    double x = 0;
    double y = 0;
};

}  // namespace billiard
