#pragma once

#include <cstdint>
#include <memory>

namespace billiard {

// One task of a chain: progress, goal, the experience it pays and its award.
struct TaskInfoVo {
    static constexpr const char* ALIAS = "zdv.billards.vo.TaskInfoVo";

    std::int32_t id = 0;
    std::int32_t type = 1;  // 1 normal chain, 2 daily chain
    std::int32_t completeVal = 0;
    std::int32_t targetVal = 0;
    std::int32_t addExp = 0;
    std::int32_t targetType = 0;
    std::int32_t award1Type = 0;
    std::int32_t award1Val = 0;
    std::int32_t nextId = 0;
    bool isComplete() const { return completeVal >= targetVal; }
    // A copy of all nine fields.
    std::shared_ptr<TaskInfoVo> clone() const { return std::make_shared<TaskInfoVo>(*this); }
};
using TaskInfoVoPtr = std::shared_ptr<TaskInfoVo>;

}  // namespace billiard
