#pragma once

#include <vector>

#include "billiard/ball/TableWorld.h"
#include "billiard/game/IAimsView.h"

namespace billiard {

// The aiming guide of a table without a screen: it draws nothing and keeps what it was told, so
// the cue stick's place, turn and opacity read back as the drawn guide keeps them (table units).
class NullAimsView : public IAimsView {
  public:
    void rotationCueSpAndDrawAim(const common::Vector2D& tp, int pow, int gbAngleLength, int targetLength,
                                 bool gbStartToTarget, bool targetWithAngle, bool isClose, int ballType,
                                 int inPocketCount, bool isShowDisable, bool trickShotGame) override;
    void showHitTipsByBallNumbers(const std::vector<int>& numbers) override { hitTips = numbers; }
    void setAimLayerVisible(bool val) override;
    void updateCuePosition() override;
    double getCuePositionX() const override { return _cueX; }
    double getCuePositionY() const override { return _cueY; }
    double getCueRotation() const override { return _rotation; }
    void setCueAlpha(double alpha) override { cueAlpha = alpha; }
    void setCurrCueSiteComp(ICueSiteComp* cue) override { _curr = cue; }
    ICueSiteComp* currCueSiteComp() const override { return _curr; }
    // The table whose cue ball the stick follows; without one, the application's table.
    void setWorld(const TableWorld* world) { _world = world; }

    // What the guide was last told.
    bool visible = false;
    double cueAlpha = 1;
    int draws = 0;
    common::Vector2D lastAimPoint;
    int lastPow = 0;
    std::vector<int> hitTips;

  private:
    double _cueX = 0, _cueY = 0, _rotation = 0;
    ICueSiteComp* _curr = nullptr;
    const TableWorld* _world = nullptr;
};

}  // namespace billiard
