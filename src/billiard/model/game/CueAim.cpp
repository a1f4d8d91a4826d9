/*
 * Nudges the aim by reading the cue ball's velocity as direction and length, turning it and
 * sending the new end point.
 */
#include "billiard/model/game/CueAim.h"

#include <cmath>

#include "billiard/VarevedGameFacade.h"
#include "billiard/GameTable.h"
#include "common/math/Math2.h"

namespace billiard {

void CueAim::updateCueVelo(double diffVal, int zoomLevel) {
    const auto& cue = gameTable().guideBall;
    if (!cue) return;
    const common::Vector2D d = cue->velocityClone();
    const common::Vector2D p = cue->positionClone();
    // With diffVal 5 and the default zoomLevel 1 the turn is 5 x 0.0001 x 10 = 0.005 rad.
    const double angle = common::Math2::atan2(d.y, d.x) + 0.0001 * diffVal * std::pow(10.0, zoomLevel);
    const double len = d.length();
    VarevedGameFacade::getInstance().sendNotification(
        VarevedGameFacade::UPDATE_CUE_VELOCITY_WITH_POSITION,
        common::Vector2D{p.x + len * common::Math2::cos(angle), p.y + len * common::Math2::sin(angle)});
}

}  // namespace billiard
