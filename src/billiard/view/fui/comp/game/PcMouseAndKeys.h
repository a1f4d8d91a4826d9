#pragma once

#include <cstdint>
#include <memory>
#include <optional>

#include "common/math/Vector2D.h"
#include "platform/display/DisplayObject.h"
#include "platform/display/Touch.h"

namespace platform {
class KeyboardEvent;
class Stage;
}  // namespace platform

namespace billiard {

class GameTopContanter;

// The PC edition's mouse and keys on the table input layer. With touch control off the cue ball
// aims at the pointer while it hovers over the table; a press, a pull back toward the cue ball
// (one point of power per layer unit of the pull's part along the line to the ball) and the
// release shoot. In every control mode of the PC edition the keys add spin steps (W A S D), fine
// turns (Z X and the arrows), a reset (Q), a power cancel (Esc, C) and the spin drag with Ctrl.
class PcMouseAndKeys {
  public:
    explicit PcMouseAndKeys(GameTopContanter& top);
    ~PcMouseAndKeys();
    PcMouseAndKeys(const PcMouseAndKeys&) = delete;
    PcMouseAndKeys& operator=(const PcMouseAndKeys&) = delete;

    // Mouse control: aims at the pointer at once (when it is known) and listens on the touch
    // layer.
    void bindMouse();
    // The key handlers on `stage`, which lives at least as long as the stage the layer is on.
    void bindKeys(platform::Stage* stage);
    // `stageAlive`: the caller knows the key stage still stands (the layer is just leaving it).
    void unbindKeys(bool stageAlive = false);
    // Removes both handlers and clears the press point, the Ctrl flag and the Ctrl anchor.
    void unbind();

    // The Ctrl spin drag, also reached from the touch handlers: the first point is the anchor,
    // each later one sends its offset from it.
    void changeSpinAtCtrlDown(const common::Vector2D& layerPoint);
    bool isCtrKeyDown() const { return _isCtrKeyDown; }
    // The press point while the button is held over the table in mouse control.
    const std::optional<common::Vector2D>& pcDownPos() const { return _pcDownPos; }
    // The last pointer position the layer saw (stage pixels), for aiming at binding.
    void notePointer(float globalX, float globalY);

    void onKeyDown(std::uint32_t keyCode);
    void onKeyUp(std::uint32_t keyCode);

  private:
    void onMouse(platform::TouchEvent& e);
    void cuePowUpdate(const common::Vector2D& layerPoint);
    void spinStep(double dx, double dy);
    void fineTurn(double step);

    GameTopContanter& _top;
    std::optional<common::Vector2D> _pcMouseInitPos;  // stage pixels
    common::Vector2D _currMousePos;                   // table units
    std::optional<common::Vector2D> _pcDownPos;
    int _pcTouchId = -1;
    bool _isCtrKeyDown = false;
    std::optional<common::Vector2D> _angleDownPos;
    platform::DisplayObject::ListenerId _mouseListener = 0;
    platform::Stage* _keyStage = nullptr;
    // The handlers of one binding check it: once unbound (or gone) they do nothing, even where
    // they could not be taken off a stage that may no longer stand.
    std::shared_ptr<bool> _keyToken;
    platform::DisplayObject::ListenerId _keyDownListener = 0, _keyUpListener = 0;
};

}  // namespace billiard
