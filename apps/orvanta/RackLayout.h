#pragma once

#include <vector>

// Where the balls of a new 8-ball game stand, in table units: the physics' rack when it is part of
// the build, else the plain triangle at the foot spot with the cue ball at the head spot.
struct RackBall {
    int number;
    int renderType;
    double x, y;
};

std::vector<RackBall> rackLayout(unsigned seed = 1);
