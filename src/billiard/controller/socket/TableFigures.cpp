/*
 * Formats a table's timer state as five fields, such as "1250,75,2,true,false" for a timer started
 * 1250 ms before nowMs.
 */
#include "billiard/controller/socket/TableFigures.h"

#include "billiard/game/TableMediator.h"

namespace billiard {

std::string TableFigures::text(const TableMediator* table, std::int64_t nowMs) {
    // Keeps the count at five, so positions stay the same.
    if (!table) return "null,null,null,null,null";
    auto tf = [](bool b) { return std::string(b ? "true" : "false"); };
    return std::to_string(nowMs - table->moveTimerStartTime()) + "," +
           std::to_string(table->moveTimerCount()) + "," + std::to_string(table->moveSkip()) + "," +
           tf(table->isMoveTimerRunning()) + "," + tf(table->isGameOver());
}

}  // namespace billiard
