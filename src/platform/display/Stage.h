#pragma once

#include <map>
#include <memory>

#include "platform/display/DisplayContainer.h"
#include "platform/display/FrameClock.h"
#include "platform/display/Touch.h"

namespace platform {

// Root of a 2D display list: its size in pixels, its frame clock, and the touch dispatcher that
// turns raw pointer input (stage pixels, y down) into touch events.
//
// A touch keeps the target it began on for its moves and its end, even when it leaves it; hover
// goes to whatever lies under the pointer, and the previous hover target hears a hover event
// without a touch of its own when the pointer moves off it. A point over nothing touchable hits
// the stage itself.
class Stage : public DisplayContainer {
  public:
    Stage(float w, float h) : _w(w), _h(h) {}
    float stageWidth() const { return _w; }
    float stageHeight() const { return _h; }
    void setStageSize(float w, float h) { _w = w, _h = h; }
    uint32_t color = 0x000000;

    FrameClock& clock() { return _clock; }
    // Advances the frame clock and sends ENTER_FRAME to the objects that listen for it.
    void advanceTime(int64_t dtMs);

    void touchBegan(int id, float x, float y, int64_t tMs = 0);
    void touchMoved(int id, float x, float y, int64_t tMs = 0);
    void touchEnded(int id, float x, float y, int64_t tMs = 0);
    // The mouse moving with no button down.
    void hover(float x, float y, int64_t tMs = 0);
    // Ends every touch (focus lost, app sent to the background) at its last place; the ends
    // carry Touch::cancelled.
    void cancelTouches(int64_t tMs = 0);
    size_t activeTouches() const { return _touches.size(); }
    bool multitouchEnabled = true;

    DisplayObject* hitTest(Point2D local) override;
    Rect2D localBounds() const override { return {0, 0, _w, _h}; }

  private:
    void dispatchTouch(const Touch& changed, DisplayObject* target);
    void endTouch(int id, float x, float y, int64_t tMs, bool cancelled);
    void enterFrame(DisplayObject* o);

    float _w, _h;
    FrameClock _clock;
    std::map<int, Touch> _touches;  // began and not yet ended
    Touch _hover;
    bool _hasHover = false;
};

}  // namespace platform
