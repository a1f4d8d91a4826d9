#pragma once

#include <functional>
#include <memory>

#include "billiard/ball/IBallView.h"
#include "common/math/Vector2D.h"
#include "platform/gfx/Scene3D.h"
#include "platform/tween/Tween.h"

namespace billiard {

class BallLayer3D;
class BallViewKit;

// One ball of the table in the ball scene: a lit, textured sphere with a soft shadow under it and a
// highlight over it, seen from straight above. Position and scale are the view's (table units);
// only the sphere turns, so the light spot stays put while the ball rolls. A captured ball plays a
// two-leg drop into its pocket on the frame clock.
class BallView3D : public IBallView {
  public:
    using DropDone = std::function<void()>;

    static constexpr double _INIT_ROTA_DEG = -90;
    static constexpr double DROP_LEG1_SEC = 0.2;
    static constexpr double DROP_PAUSE_SEC = 0.05;
    static constexpr double DROP_LEG2_SEC = 0.25;
    // One 0.033 s step of rolling at 5 and at 4 radians per second, in degrees per update.
    static const double DROP_LEG1_DEG;
    static const double DROP_LEG2_DEG;

    // Unknown render types are drawn as numbered balls.
    BallView3D(int ballNumber, unsigned ballRadius, int renderType, BallViewKit& kit);
    ~BallView3D() override;
    BallView3D(const BallView3D&) = delete;
    BallView3D& operator=(const BallView3D&) = delete;

    // IBallView. Positions, axes and angles that are not finite are refused.
    void updateBallView(double x, double y, const common::Vector3D& axis, double angle) override;
    void resetBall() override;
    void setBallAlpha(double val) override;
    void setVisible(bool val) override;

    void moveTo(double x, double y);
    // Appends a turn of `angleDeg` about `axis` (scene axes) to the sphere's orientation.
    void rotate(const common::Vector3D& axis, double angleDeg);
    // Back to the turn that shows the number glyph to the camera: -90 degrees about y on our
    // sphere mapping, which puts the wrap's centre at the front.
    void resetRotate();

    // The pocket drop from where the view stands: towards the pocket's move point (60 % of the way
    // at speed 0, all of it at 1000 units per second or more), then to its hide point; `done` runs
    // once at the end, 0.5 s later, with the view hidden. A pocket point that is none of the
    // table's drops into the nearest pocket (reported). A drop still running is ended first.
    void dropInPocket(const common::Vector2D& pocketPoint, double velo, DropDone done);
    // Stops a running drop where it stands; its `done` never runs.
    void stopDrop();
    bool dropping() const { return leg_ != nullptr; }

    int ballNumber() const { return ballNumber_; }
    int renderType() const { return renderType_; }
    unsigned radius() const { return radius_; }
    double x() const { return x_; }
    double y() const { return y_; }
    double scaleX() const { return scaleX_; }
    double scaleY() const { return scaleY_; }
    void setX(double v);
    void setY(double v);
    void setScaleX(double v);
    void setScaleY(double v);
    bool visible() const { return visible_; }
    bool shadowVisible() const { return shadowVisible_; }
    const platform::Matrix3x3& orientation() const { return orientation_; }

    // The three parts as they join the passes of a balls layer.
    const std::shared_ptr<platform::Object3D>& shadowHolder() const { return shadowHolder_; }
    const std::shared_ptr<platform::Object3D>& sphereHolder() const { return sphereHolder_; }
    const std::shared_ptr<platform::Object3D>& highlightHolder() const { return highlightHolder_; }
    platform::Mesh3D& sphere() { return *sphere_; }
    // nullptr when its picture is missing.
    platform::Mesh3D* shadow() { return shadow_.get(); }
    platform::Mesh3D* highlight() { return highlight_.get(); }

    BallLayer3D* layer() const { return layer_; }
    void setLayer(BallLayer3D* layer) { layer_ = layer; }

  private:
    void sync();
    platform::TweenPtr legTween(const common::Vector2D& target, double scale, double seconds, double delaySec,
                                platform::Ease ease, const common::Vector3D& axis, double angleDeg);
    void startLeg2(double carrySec);
    void endDrop();
    common::Vector3D rollAxisTowards(const common::Vector2D& target) const;

    int ballNumber_;
    unsigned radius_;
    int renderType_;
    BallViewKit& kit_;
    std::shared_ptr<platform::Object3D> shadowHolder_, sphereHolder_, highlightHolder_;
    std::shared_ptr<platform::Mesh3D> sphere_, shadow_, highlight_;
    platform::Matrix3x3 orientation_;
    double x_ = 0, y_ = 0, scaleX_ = 1, scaleY_ = 1;
    bool visible_ = true, shadowVisible_ = true;
    bool refusedInput_ = false;
    BallLayer3D* layer_ = nullptr;

    // The running drop.
    platform::TweenPtr leg_;
    common::Vector2D hidePoint_;
    DropDone done_;
};

}  // namespace billiard
