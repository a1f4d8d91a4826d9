#pragma once

namespace billiard {

// Ball geometry, derived from the radius.
class BallConfigBase {
  public:
    BallConfigBase(double radius, double viewBallRadius);
    virtual ~BallConfigBase() = default;

    double RADIUS;
    double RADIUS_SQUARE;
    double RADIUS_SQR_3;
    double DIAM;
    double DIAM_SQUARE;
    double VIEW_BALL_RADIUS;
    double MIN_SIDE_RADIUS() const { return RADIUS + 0.001; }
};

class Ball01Config : public BallConfigBase {
  public:
    // A view radius of 0 means the ball radius.
    explicit Ball01Config(double viewBallRadis = 0);
};

}  // namespace billiard
