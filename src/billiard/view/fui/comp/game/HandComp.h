#pragma once

#include <memory>

#include "platform/display/DisplayContainer.h"

namespace billiard {

// The ball-in-hand marker over the cue ball: the hand picture "imgHand0000" in a container turned
// by pi with its x scale -1, which undoes the game container's vertical flip so the hand stands
// upright. On pads it is scaled by gpu2dScaleFactor s at (-10, -15) x s; on phones scaled by
// 0.8 x s, turned a quarter turn and placed at (12, -10) x s. The drag itself belongs to the table
// input layer.
class HandComp : public platform::Sprite {
  public:
    static constexpr const char* TEXTURE = "imgHand0000";

    // `isPad` and `scale` (gpu2dScaleFactor) as the screen is classified.
    HandComp(bool isPad, double scale);

    // The pointer shows a hand over the marker (the shooter's own marker only).
    bool useHandCursor() const { return _useHandCursor; }
    void setUseHandCursor(bool v) { _useHandCursor = v; }
    // False when the art had no hand picture and a plain stand-in is drawn.
    bool hasPicture() const { return _hasPicture; }
    const std::shared_ptr<platform::Sprite>& inner() const { return _inner; }
    const platform::DisplayObjectPtr& picture() const { return _picture; }

  private:
    std::shared_ptr<platform::Sprite> _inner;
    platform::DisplayObjectPtr _picture;
    bool _useHandCursor = false;
    bool _hasPicture = false;
};

}  // namespace billiard
