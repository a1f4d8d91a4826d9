#pragma once

namespace common {

// A source of uniform draws in [0, 1). The game runs on an unseeded one; tests and tools install
// a seeded one so that racks and jitter can be reproduced.
class IRandomSource {
  public:
    virtual ~IRandomSource() = default;
    virtual double next() = 0;
};

}  // namespace common
