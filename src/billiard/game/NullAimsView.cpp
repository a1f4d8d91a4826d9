/*
 * Keeps the aiming state that callers read back, without drawing. Position and angle are worked
 * out from the cue ball of the set table, or of gameTable() when none is set, and keep their last
 * values while there is no cue ball.
 */
#include "billiard/game/NullAimsView.h"

#include <cmath>

#include "billiard/GameTable.h"

namespace billiard {

void NullAimsView::rotationCueSpAndDrawAim(const common::Vector2D& tp, int pow, int gbAngleLength,
                                           int targetLength, bool gbStartToTarget, bool targetWithAngle,
                                           bool isClose, int ballType, int inPocketCount, bool isShowDisable,
                                           bool trickShotGame) {
    (void)gbAngleLength;
    (void)targetLength;
    (void)gbStartToTarget;
    (void)targetWithAngle;
    (void)isClose;
    (void)ballType;
    (void)inPocketCount;
    (void)isShowDisable;
    (void)trickShotGame;
    ++draws;
    lastAimPoint = tp;
    lastPow = pow;
    if (const auto& cue = (_world ? *_world : gameTable()).guideBall) {
        const double dx = tp.x - cue->positionX(), dy = tp.y - cue->positionY();
        // Equal points give no direction, so the old angle stays. An offset of (0, 1) gives
        // atan2(1, 0), about 1.571 radians.
        if (dx != 0 || dy != 0) _rotation = std::atan2(dy, dx);
    }
}

void NullAimsView::setAimLayerVisible(bool val) {
    visible = val;
    if (!val) hitTips.clear();
}

void NullAimsView::updateCuePosition() {
    if (const auto& cue = (_world ? *_world : gameTable()).guideBall) {
        _cueX = cue->positionX();
        _cueY = cue->positionY();
    }
}

}  // namespace billiard
