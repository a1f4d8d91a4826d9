/*
 * Hands a Vector2D body to the relay, which drops it outside free-ball rounds.
 */
#include "billiard/controller/socket/UpdateGuidePositionCommand.h"

namespace billiard {

void UpdateGuidePositionCommand::execute(const platform::mvc::Notification& note) {
    if (!_relay) return;
    if (const auto* v = note.bodyAs<common::Vector2D>()) _relay->guidePosition(*v);
}

}  // namespace billiard
