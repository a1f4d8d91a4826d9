#pragma once

#include <cstdint>

namespace platform {

// The numeric key codes the game's handlers compare with (Enter 13, Ctrl 17, arrows 37..40,
// letters 65..90 upper case, digits 48..57, keypad 96..105, F1 112, the phones' back key
// 16777238). 0 for keys without one.
struct KeyCodes {
    static constexpr uint32_t BACKSPACE = 8, TAB = 9, ENTER = 13, SHIFT = 16, CONTROL = 17, ALTERNATE = 18,
                              CAPS_LOCK = 20, ESCAPE = 27, SPACE = 32, PAGE_UP = 33, PAGE_DOWN = 34, END = 35,
                              HOME = 36, LEFT = 37, UP = 38, RIGHT = 39, DOWN = 40, INSERT = 45,
                              DELETE_KEY = 46, BACK = 16777238, MENU = 16777234, SEARCH = 16777247;
    // From an SDL key code (SDL_Keycode) and scan code (SDL_Scancode).
    static uint32_t fromSdl(int32_t sdlKey, int32_t sdlScancode);
};

}  // namespace platform
