#pragma once

#include <vector>

#include "common/math/Vector2D.h"

namespace billiard {

class ICueSiteComp;

// The aiming guide as the table mediator drives it. It draws the current result of the aim
// prediction (CueEngine) and keeps the link to the cue stick at the table: its position,
// rotation and opacity.
class IAimsView {
  public:
    virtual ~IAimsView() = default;

    // Turns the current cue stick toward `tp` (the cue ball's position plus the unit aim
    // direction, table units) and redraws the guide from the prediction that has just run.
    // Lengths are in ball radii.
    virtual void rotationCueSpAndDrawAim(const common::Vector2D& tp, int pow, int gbAngleLength,
                                         int targetLength, bool gbStartToTarget, bool targetWithAngle,
                                         bool isClose, int ballType, int inPocketCount, bool isShowDisable,
                                         bool trickShotGame) = 0;
    // Flashes a marker over each ball in play whose number is listed.
    virtual void showHitTipsByBallNumbers(const std::vector<int>& numbers) = 0;
    // Shows or hides the whole guide; hiding also clears the markers.
    virtual void setAimLayerVisible(bool val) = 0;
    // Stores the cue ball's position (layer units) as the cue position and moves the current
    // stick there.
    virtual void updateCuePosition() = 0;
    virtual double getCuePositionX() const = 0;
    virtual double getCuePositionY() const = 0;
    // The current aim angle in radians, counter-clockwise from the table's x axis.
    virtual double getCueRotation() const = 0;
    // Stores the opacity and applies it to the current stick.
    virtual void setCueAlpha(double alpha) = 0;
    // Makes this stick the current one (only the link is stored).
    virtual void setCurrCueSiteComp(ICueSiteComp* cue) = 0;
    virtual ICueSiteComp* currCueSiteComp() const = 0;
};

}  // namespace billiard
