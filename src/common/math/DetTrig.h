#pragma once

namespace common {

// Sine, cosine and arctangents computed by our own code in double-double arithmetic, so that every
// CPU and compiler returns the same bits (the C library's versions differ between platforms).
// Results are within 1 ulp of the true value (nearly always correctly rounded) over the physics'
// ranges (checked up to |x| = 1e6); larger arguments are reduced the same way with less margin.
class DetTrig {
  public:
    static double sin(double x);
    static double cos(double x);
    static double atan(double x);
    static double atan2(double y, double x);
};

}  // namespace common
