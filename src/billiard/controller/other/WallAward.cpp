/*
 * Checks a number from the server in two stages, first that it is whole, then that it lies in the
 * range that may be credited.
 */
#include "billiard/controller/other/WallAward.h"

#include <cmath>

#include "billiard/utils/DebugMediator.h"

namespace billiard {

std::optional<int64_t> WallAward::count(const RemoteValue& v) {
    if (!v.isNumber()) return std::nullopt;
    const double d = v.toNumber();
    // 2.5 fails the floor test. The 1e15 bound keeps the cast within int64_t and the double exact.
    if (!std::isfinite(d) || d != std::floor(d) || std::fabs(d) > 1e15) return std::nullopt;
    return static_cast<int64_t>(d);
}

std::optional<int32_t> WallAward::credit(const RemoteValue& v, const std::string& what) {
    auto n = count(v);
    if (!n) {
        DebugMediator::error(what + ": the answer is not a whole number; ignored");
        return std::nullopt;
    }
    if (*n <= 0) return std::nullopt;
    if (*n > kMax) {
        DebugMediator::error(what + ": " + std::to_string(*n) + " diamonds is out of range; ignored");
        return std::nullopt;
    }
    // The kMax test above makes this narrowing lossless.
    return static_cast<int32_t>(*n);
}

}  // namespace billiard
