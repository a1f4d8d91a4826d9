#pragma once

#include "common/math/Vector2D.h"

namespace common {

// A unit axis in three dimensions (the spin axis of a ball).
struct Vector3D {
    double x = 0.0;
    double y = 0.0;
    double z = 0.0;
};

// The 3x3 orientation of a ball; n<row><column>. A new matrix is the identity.
class SimpleMatrix3D {
  public:
    double n11 = 1, n12 = 0, n13 = 0;
    double n21 = 0, n22 = 1, n23 = 0;
    double n31 = 0, n32 = 0, n33 = 1;

    void reset();
    // this = this x b
    void multiply(const SimpleMatrix3D& b);
    // Rotation by rad radians about the unit axis `point`.
    void rotationMatrix(const Vector3D& point, double rad);
};

}  // namespace common
