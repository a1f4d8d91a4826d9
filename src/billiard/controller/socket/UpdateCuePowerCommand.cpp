/*
 * Hands an int body to the shared relay; other bodies are ignored.
 */
#include "billiard/controller/socket/UpdateCuePowerCommand.h"

namespace billiard {

void UpdateCuePowerCommand::execute(const platform::mvc::Notification& note) {
    if (!_relay) return;
    if (const auto* v = note.bodyAs<int>()) _relay->power(*v);
}

}  // namespace billiard
