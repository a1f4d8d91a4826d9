#pragma once

#include <cstdint>
#include <string>

namespace billiard {

// Registered for the lobby server; the client never makes or reads one.
struct ReceiptVo {
    static constexpr const char* ALIAS = "zdv.billards.vo.ReceiptVo";
    int32_t operType = 0;
    std::string receiptId;
    int32_t value = 0;
};

}  // namespace billiard
