#pragma once

#include <map>
#include <memory>

#include "billiard/ball/BallBitmap.h"
#include "platform/gfx/Scene3D.h"

namespace platform {
class Juggler;
}

namespace billiard {

class View3DUtils;

// What the ball views of one ball scene share: the textures, one sphere and two plane geometries
// (uploaded once), the juggler their pocket drops run on (advanced by the frame clock) and where
// they report what they could not do.
class BallViewKit {
  public:
    BallViewKit(View3DUtils& textures, platform::Juggler& drops, BallErrorSink onError = {});

    View3DUtils& textures() { return textures_; }
    platform::Juggler& drops() { return drops_; }
    void error(const std::string& line) const {
        if (onError_) onError_(line);
    }

    std::shared_ptr<platform::Geometry3D> sphere(unsigned radius);
    std::shared_ptr<platform::Geometry3D> shadowPlane();
    std::shared_ptr<platform::Geometry3D> highlightPlane();

  private:
    View3DUtils& textures_;
    platform::Juggler& drops_;
    BallErrorSink onError_;
    std::map<unsigned, std::shared_ptr<platform::Geometry3D>> spheres_;
    std::shared_ptr<platform::Geometry3D> shadowPlane_, highlightPlane_;
};

}  // namespace billiard
