#pragma once

#include <optional>

#include "billiard/view/dialog/ReviewWatchInfo.h"

namespace billiard {

// Reads what the registered replay model is playing, for the replay scene and its dialogs.
class ReviewWatchSource {
  public:
    // None while no replay was prepared.
    static std::optional<ReviewWatchInfo> current();
    // The replay model's strokes left; none without a replay.
    static std::optional<long long> leftHitCount();
};

}  // namespace billiard
