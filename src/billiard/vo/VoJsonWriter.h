#pragma once

#include <string>

#include "billiard/vo/BallSimpleDataVo.h"

namespace billiard {

// The pieces of the tools' hand-written JSON reports, written so that runs compare byte for byte.
class VoJsonWriter {
  public:
    // A ball snapshot as `orvanta-sim resim` prints it, on one line, the doubles in shortest
    // round-trip form.
    static std::string ball(const BallSimpleDataVo& b);
};

}  // namespace billiard
