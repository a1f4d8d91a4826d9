#pragma once

#include <functional>
#include <map>
#include <memory>
#include <vector>

#include "billiard/ball/BallBitmap.h"
#include "billiard/ball/IBallViewOwner.h"
#include "billiard/view/scene3d/comps/BallLayer3D.h"
#include "billiard/view/scene3d/comps/BallView3D.h"
#include "billiard/view/scene3d/comps/BallViewKit.h"
#include "billiard/view/scene3d/comps/View3DUtils.h"
#include "platform/gfx/Scene3D.h"
#include "platform/tween/Juggler.h"

namespace platform {
class FrameClock;
}

namespace billiard {

// The ball scene of the 3D view: a root container with the balls layer, and the ball views, which
// are recycled by texture and never destroyed while it lives. Pocket drops run on the frame clock
// it is given (the 2D layers' clock, advanced once per drawn frame); scene and clock outlive it.
class GameMainView : public IBallViewOwner {
  public:
    struct Wiring {
        // Puts the 3D view on the screen (the stage's addToStage); called by addToStage first.
        std::function<void()> addViewToStage;
        // The library pictures by class name; the build's art folder when empty.
        BallPictureSource pictures;
        // Error lines (missing art, bad input); standard error when empty.
        BallErrorSink logError;
    };

    GameMainView(platform::Scene3D& scene, platform::FrameClock& frameClock, Wiring wiring = {});
    ~GameMainView() override;
    GameMainView(const GameMainView&) = delete;
    GameMainView& operator=(const GameMainView&) = delete;

    // Lays the balls layer into the root container and installs the standard ball (view radius
    // 12) and table geometry in the physics registry, which keeps whichever came first in the run.
    void init();
    // The view joins the screen, then the root container joins the 3D scene (once).
    void addToStage();

    // IBallViewOwner. A ball with a view gets that same view back; otherwise the last view filed
    // for its kind (numbered views per number, red ones, yellow ones) or a new one.
    void addBallView(BallData& ball) override;
    // Only views of this scene are filed; any other view is left alone.
    void removeBallView(BallData& ball) override;
    // Takes every view off the layer, the last one first; balls keep their views.
    void clearAllBall() override;
    void dropInPocket(BallData& ball, const common::Vector2D& pocketPoint, double velo,
                      DropDone done) override;
    void stopAllDrops() override;

    // The ball's view when it is one of this scene's, else nullptr.
    BallView3D* viewOf(const BallData& ball) const;
    // Views on the balls layer, first added first.
    const std::vector<BallView3D*>& layerViews() const { return layer_.views(); }
    size_t builtViews() const { return views_.size(); }
    size_t freeViews() const;

    platform::Object3D& rootContainer() { return *root_; }
    BallLayer3D& ballsLayer() { return layer_; }
    View3DUtils& textures() { return textures_; }

    // The drop time a ball without a view waits before its `done`.
    static constexpr double DROP_SEC =
        BallView3D::DROP_LEG1_SEC + BallView3D::DROP_PAUSE_SEC + BallView3D::DROP_LEG2_SEC;

  private:
    unsigned ballRadius() const;
    std::vector<BallView3D*>& freeList(int renderType, int number);
    BallView3D* own(IBallView* view) const;

    platform::Scene3D& scene_;
    Wiring wiring_;
    // Declared before the views: drops and the layer outlive every view.
    platform::Juggler drops_;
    View3DUtils textures_;
    BallViewKit kit_;
    std::shared_ptr<platform::Object3D> root_;
    BallLayer3D layer_;
    std::vector<std::unique_ptr<BallView3D>> views_;
    std::map<int, std::vector<BallView3D*>> numberedFree_;
    std::vector<BallView3D*> redFree_, yellowFree_;
    // Waits of drops of balls without a view.
    std::vector<platform::TweenPtr> viewlessDrops_;
};

}  // namespace billiard
