/*
 * Hands a Vector2D target to the relay, which decides whether it is sent.
 */
#include "billiard/controller/socket/UpdateCueVelocityCommand.h"

namespace billiard {

void UpdateCueVelocityCommand::execute(const platform::mvc::Notification& note) {
    if (!_relay) return;
    if (const auto* v = note.bodyAs<common::Vector2D>()) _relay->velocity(*v);
}

}  // namespace billiard
