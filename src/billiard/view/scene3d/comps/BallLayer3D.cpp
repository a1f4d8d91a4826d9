/*
 * Spreads the three parts of each ball view over three sibling nodes, whose child order is the
 * drawing order. The view's own layer pointer and the list here change together in add and remove,
 * which is what lets contains look at the pointer alone.
 */
#include "billiard/view/scene3d/comps/BallLayer3D.h"

#include <algorithm>

#include "billiard/view/scene3d/comps/BallView3D.h"

namespace billiard {

BallLayer3D::BallLayer3D()
    : node_(std::make_shared<platform::Object3D>()),
      shadows_(std::make_shared<platform::Object3D>()),
      spheres_(std::make_shared<platform::Object3D>()),
      highlights_(std::make_shared<platform::Object3D>()) {
    node_->addChild(shadows_);
    node_->addChild(spheres_);
    node_->addChild(highlights_);
}

void BallLayer3D::add(BallView3D& view) {
    if (view.layer() == this) return;
    // A view sits on one layer at a time, so it leaves the old one before its parts get new
    // parents.
    if (view.layer()) view.layer()->remove(view);
    shadows_->addChild(view.shadowHolder());
    spheres_->addChild(view.sphereHolder());
    highlights_->addChild(view.highlightHolder());
    views_.push_back(&view);
    view.setLayer(this);
}

void BallLayer3D::remove(BallView3D& view) {
    auto it = std::find(views_.begin(), views_.end(), &view);
    if (it == views_.end()) return;
    views_.erase(it);
    shadows_->removeChild(view.shadowHolder().get());
    spheres_->removeChild(view.sphereHolder().get());
    highlights_->removeChild(view.highlightHolder().get());
    view.setLayer(nullptr);
}

bool BallLayer3D::contains(const BallView3D& view) const {
    return view.layer() == this;
}

}  // namespace billiard
