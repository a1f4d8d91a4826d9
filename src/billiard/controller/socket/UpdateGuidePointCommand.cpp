/*
 * Hands a Vector2D body to the relay's guidePoint, which applies the time window.
 */
#include "billiard/controller/socket/UpdateGuidePointCommand.h"

namespace billiard {

void UpdateGuidePointCommand::execute(const platform::mvc::Notification& note) {
    if (!_relay) return;
    if (const auto* v = note.bodyAs<common::Vector2D>()) _relay->guidePoint(*v);
}

}  // namespace billiard
