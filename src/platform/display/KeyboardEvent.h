#pragma once

#include <cstdint>

#include "platform/display/DisplayEvent.h"

namespace platform {

// A key going down or up, dispatched on a stage (it does not bubble): the window forwards its keys
// to the stage of the main 2D list, and the game's key handlers listen there. Key codes are those
// of KeyCodes (letters upper case, Ctrl 17, Esc 27, arrows 37..40).
class KeyboardEvent : public DisplayEvent {
  public:
    static constexpr const char* KEY_DOWN = "keyDown";
    static constexpr const char* KEY_UP = "keyUp";

    KeyboardEvent(const char* type, uint32_t keyCode, uint32_t charCode = 0, bool ctrlKey = false,
                  bool shiftKey = false, bool altKey = false, bool repeat = false)
        : DisplayEvent(type, false),
          _keyCode(keyCode),
          _charCode(charCode),
          _ctrl(ctrlKey),
          _shift(shiftKey),
          _alt(altKey),
          _repeat(repeat) {}

    uint32_t keyCode() const { return _keyCode; }
    uint32_t charCode() const { return _charCode; }
    bool ctrlKey() const { return _ctrl; }
    bool shiftKey() const { return _shift; }
    bool altKey() const { return _alt; }
    // A repeat the system makes while the key is held.
    bool repeat() const { return _repeat; }

  private:
    uint32_t _keyCode, _charCode;
    bool _ctrl, _shift, _alt, _repeat;
};

}  // namespace platform
