/*
 * Checks how SDL keys map to the runtime's key codes, and how long the frame pacer asks the caller
 * to wait at a given time.
 */
#include <SDL.h>
#include <gtest/gtest.h>

#include "platform/sdl/FramePacer.h"
#include "platform/sdl/KeyCodes.h"

using namespace platform;

namespace {

struct KeyCase {
    SDL_Keycode key;
    SDL_Scancode scan;
    uint32_t want;
};

class KeyTable : public ::testing::TestWithParam<KeyCase> {};

TEST_P(KeyTable, MapsToTheRuntimeCode) {
    EXPECT_EQ(KeyCodes::fromSdl(GetParam().key, GetParam().scan), GetParam().want);
}

// Letters map to their capital's code, so SDLK_a (97) becomes 65. Both Enter keys share 13 and
// both Ctrl keys 17, but keypad digits keep their own range, 96 for 0 up to 105 for 9. An unknown
// key gives 0.
INSTANTIATE_TEST_SUITE_P(
    Keys, KeyTable,
    ::testing::Values(
        KeyCase{SDLK_a, SDL_SCANCODE_A, 65}, KeyCase{SDLK_z, SDL_SCANCODE_Z, 90},
        KeyCase{SDLK_0, SDL_SCANCODE_0, 48}, KeyCase{SDLK_RETURN, SDL_SCANCODE_RETURN, 13},
        KeyCase{SDLK_KP_ENTER, SDL_SCANCODE_KP_ENTER, 13}, KeyCase{SDLK_LCTRL, SDL_SCANCODE_LCTRL, 17},
        KeyCase{SDLK_RCTRL, SDL_SCANCODE_RCTRL, 17}, KeyCase{SDLK_LEFT, SDL_SCANCODE_LEFT, 37},
        KeyCase{SDLK_DOWN, SDL_SCANCODE_DOWN, 40}, KeyCase{SDLK_SPACE, SDL_SCANCODE_SPACE, 32},
        KeyCase{SDLK_ESCAPE, SDL_SCANCODE_ESCAPE, 27}, KeyCase{SDLK_F1, SDL_SCANCODE_F1, 112},
        KeyCase{SDLK_F12, SDL_SCANCODE_F12, 123}, KeyCase{SDLK_KP_0, SDL_SCANCODE_KP_0, 96},
        KeyCase{SDLK_KP_9, SDL_SCANCODE_KP_9, 105}, KeyCase{SDLK_AC_BACK, SDL_SCANCODE_AC_BACK, 16777238},
        KeyCase{SDLK_COMMA, SDL_SCANCODE_COMMA, 188}, KeyCase{SDLK_UNKNOWN, SDL_SCANCODE_UNKNOWN, 0}));

TEST(FramePacer, WaitsOutTheRestOfTheFrameAndRestartsWhenLate) {
    FramePacer p(50);                // 20 ms frames
    EXPECT_EQ(p.delayMs(1000), 0);   // first frame sets the schedule: next at 1020
    EXPECT_EQ(p.delayMs(1005), 15);  // then 1040
    EXPECT_EQ(p.delayMs(1040), 0);   // on time, then 1060
    // The frame due at 1060 is 140 ms late, so the schedule restarts from now: next at 1220, hence
    // 19 at 1201.
    EXPECT_EQ(p.delayMs(1200), 0) << "far behind: no burst of catch-up frames";
    EXPECT_EQ(p.delayMs(1201), 19);
    // A rate of 0 turns pacing off.
    FramePacer off(0);
    EXPECT_EQ(off.delayMs(5), 0);
}

}  // namespace
