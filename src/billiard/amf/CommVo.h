#pragma once

#include <cstdint>
#include <optional>

#include "billiard/amf/RemoteValue.h"

namespace billiard {

// The envelope the lobby server wraps around every answer (alias "zdv.billards.vo.CommVo").
struct CommVo {
    static constexpr const char* ALIAS = "zdv.billards.vo.CommVo";
    static constexpr int32_t COMM_VO_SUCCESS = 0;
    static constexpr int32_t COMM_VO_FAULT = -1;
    static constexpr int32_t COMM_VO_NONE_SESSION = -2;
    static constexpr int32_t COMM_VO_DUPL_LOGIN = -3;

    int32_t command = COMM_VO_SUCCESS;  // negative: a failure
    RemoteValue message;                // the payload

    RemoteValue toAmf() const;
    // Nothing unless the value is an envelope; a command that is no 32-bit integer reads as a fault.
    static std::optional<CommVo> fromAmf(const RemoteValue& v);
};

}  // namespace billiard
