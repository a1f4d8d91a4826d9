#pragma once

#include <memory>
#include <vector>

#include "platform/gfx/Scene3D.h"

namespace billiard {

class BallView3D;

// The balls layer of the ball scene. There is no depth buffer, so drawing order decides what
// covers what: all shadows first, then all spheres, then all highlights. Drawn ball by ball, a
// neighbour's 64-unit shadow would darken a sphere drawn before it. Each view therefore lays its
// three parts into three passes, in the order the views were added.
class BallLayer3D {
  public:
    BallLayer3D();

    // The node that joins the scene; its children are the three passes.
    const std::shared_ptr<platform::Object3D>& node() const { return node_; }
    void add(BallView3D& view);
    // Nothing when the view is not on this layer.
    void remove(BallView3D& view);
    bool contains(const BallView3D& view) const;
    // The views on the layer, first added first.
    const std::vector<BallView3D*>& views() const { return views_; }

  private:
    std::shared_ptr<platform::Object3D> node_, shadows_, spheres_, highlights_;
    std::vector<BallView3D*> views_;
};

}  // namespace billiard
