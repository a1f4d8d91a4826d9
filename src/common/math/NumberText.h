#pragma once

#include <string>

namespace common {

// Numbers written as text: shortest round-trip decimal, whole numbers without a point, "NaN",
// "Infinity" and "-Infinity" for the non-finite values.
class NumberText {
  public:
    static std::string format(double v);
};

}  // namespace common
