/*
 * Holds what ball views share: geometry built on first request and kept, plus references to the
 * texture store and the drop juggler, which must outlive the kit.
 */
#include "billiard/view/scene3d/comps/BallViewKit.h"

#include "billiard/view/scene3d/comps/View3DUtils.h"

namespace billiard {

BallViewKit::BallViewKit(View3DUtils& textures, platform::Juggler& drops, BallErrorSink onError)
    : textures_(textures), drops_(drops), onError_(std::move(onError)) {}

std::shared_ptr<platform::Geometry3D> BallViewKit::sphere(unsigned radius) {
    // Indexing adds a null entry for a new radius, which the test below fills. Sixteen balls of
    // radius 12 thus share one sphere mesh.
    auto& g = spheres_[radius];
    if (!g)
        g = platform::Geometry3D::sphere(radius, View3DUtils::BALL_SEGMENTS_W, View3DUtils::BALL_SEGMENTS_H);
    return g;
}

std::shared_ptr<platform::Geometry3D> BallViewKit::shadowPlane() {
    if (!shadowPlane_)
        shadowPlane_ =
            platform::Geometry3D::plane(View3DUtils::BALL_SHADOW_WIDTH, View3DUtils::BALL_SHADOW_WIDTH);
    return shadowPlane_;
}

std::shared_ptr<platform::Geometry3D> BallViewKit::highlightPlane() {
    if (!highlightPlane_)
        highlightPlane_ =
            platform::Geometry3D::plane(View3DUtils::BALL_HIGHLIGHT_WIDTH, View3DUtils::BALL_HIGHLIGHT_WIDTH);
    return highlightPlane_;
}

}  // namespace billiard
