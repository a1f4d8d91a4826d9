/*
 * Translates an SDL key code and scan code into the numeric code the key listeners receive. Runs
 * of neighbouring keys are matched first and converted by their distance from the first key of the
 * run; the rest go through a switch, and the scan code is looked at last. The result depends on
 * the two arguments alone, and 0 means the key has no code here.
 */
#include "platform/sdl/KeyCodes.h"

#include <SDL.h>

namespace platform {

uint32_t KeyCodes::fromSdl(int32_t key, int32_t scancode) {
    // SDL's letter key codes are lower-case ASCII, so SDLK_c gives 'A' + 2 = 67, with or without
    // Shift.
    if (key >= SDLK_a && key <= SDLK_z) return static_cast<uint32_t>('A' + (key - SDLK_a));
    if (key >= SDLK_0 && key <= SDLK_9) return static_cast<uint32_t>('0' + (key - SDLK_0));
    if (key >= SDLK_F1 && key <= SDLK_F12) return 112u + static_cast<uint32_t>(key - SDLK_F1);
    // SDL numbers F13 apart from F12, so this run needs its own base; 124 follows on from F12's
    // 123.
    if (key >= SDLK_F13 && key <= SDLK_F15) return 124u + static_cast<uint32_t>(key - SDLK_F13);
    // SDL places keypad 0 after keypad 9, so 0 cannot join this run and has its own case below.
    // SDLK_KP_5 gives 97 + 4 = 101.
    if (key >= SDLK_KP_1 && key <= SDLK_KP_9) return 97u + static_cast<uint32_t>(key - SDLK_KP_1);
    switch (key) {
        case SDLK_KP_0:
            return 96;
        case SDLK_KP_MULTIPLY:
            return 106;
        case SDLK_KP_PLUS:
            return 107;
        case SDLK_KP_ENTER:
            return ENTER;
        case SDLK_KP_MINUS:
            return 109;
        case SDLK_KP_PERIOD:
            return 110;
        case SDLK_KP_DIVIDE:
            return 111;
        case SDLK_BACKSPACE:
            return BACKSPACE;
        case SDLK_TAB:
            return TAB;
        case SDLK_RETURN:
            return ENTER;
        case SDLK_LSHIFT:
        case SDLK_RSHIFT:
            return SHIFT;
        case SDLK_LCTRL:
        case SDLK_RCTRL:
            return CONTROL;
        case SDLK_LALT:
        case SDLK_RALT:
            return ALTERNATE;
        case SDLK_CAPSLOCK:
            return CAPS_LOCK;
        case SDLK_ESCAPE:
            return ESCAPE;
        case SDLK_SPACE:
            return SPACE;
        case SDLK_PAGEUP:
            return PAGE_UP;
        case SDLK_PAGEDOWN:
            return PAGE_DOWN;
        case SDLK_END:
            return END;
        case SDLK_HOME:
            return HOME;
        case SDLK_LEFT:
            return LEFT;
        case SDLK_UP:
            return UP;
        case SDLK_RIGHT:
            return RIGHT;
        case SDLK_DOWN:
            return DOWN;
        case SDLK_INSERT:
            return INSERT;
        case SDLK_DELETE:
            return DELETE_KEY;
        case SDLK_SEMICOLON:
            return 186;
        case SDLK_EQUALS:
            return 187;
        case SDLK_COMMA:
            return 188;
        case SDLK_MINUS:
            return 189;
        case SDLK_PERIOD:
            return 190;
        case SDLK_SLASH:
            return 191;
        case SDLK_BACKQUOTE:
            return 192;
        case SDLK_LEFTBRACKET:
            return 219;
        case SDLK_BACKSLASH:
            return 220;
        case SDLK_RIGHTBRACKET:
            return 221;
        case SDLK_QUOTE:
            return 222;
        case SDLK_AC_BACK:
            return BACK;
        case SDLK_MENU:
            return MENU;
        case SDLK_AC_SEARCH:
            return SEARCH;
        default:
            break;
    }
    // Reached only when the key code matched nothing above: the back key is still recognised by
    // its scan code.
    if (scancode == SDL_SCANCODE_AC_BACK) return BACK;
    return 0;
}

}  // namespace platform
