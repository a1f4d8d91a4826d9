#pragma once

namespace billiard {

// The table picture of the GPU background, shared with the game scene that lays its touch area
// over it.
struct GameBgMetrics {
    // The table picture's margin in table units: table point (x, y) is picture pixel
    // (x + 30, y + 30) at one picture pixel per table unit.
    static constexpr double TABLE_SKIP_X = 30;
    static constexpr double TABLE_SKIP_Y = 30;
    // The table picture's design size in table units (also the stand-in's when it is missing).
    static constexpr float TABLE_PICTURE_W = 748;
    static constexpr float TABLE_PICTURE_H = 438;
};

}  // namespace billiard
