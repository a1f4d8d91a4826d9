/*
 * Reports no watched review and no remaining hit count: both queries return an empty optional.
 */
#include "billiard/view/game/ReviewWatchSource.h"

#include "billiard/model/ReviewWatchGameDataProxy.h"

namespace billiard {

std::optional<ReviewWatchInfo> ReviewWatchSource::current() {
    return std::nullopt;
}

std::optional<long long> ReviewWatchSource::leftHitCount() {
    return std::nullopt;
}

}  // namespace billiard
