#pragma once

#include <cstdint>
#include <random>

#include "common/math/IRandomSource.h"

namespace common {

// Reproducible on every platform: the 64-bit Mersenne Twister is fully specified by the standard
// and the conversion to [0, 1) is our own (the standard distributions are not portable).
class SeededRandom : public IRandomSource {
  public:
    explicit SeededRandom(std::uint64_t seed) : engine_(seed) {}
    double next() override { return static_cast<double>(engine_() >> 11) * 0x1p-53; }
    void seed(std::uint64_t seed) { engine_.seed(seed); }

  private:
    std::mt19937_64 engine_;
};

}  // namespace common
