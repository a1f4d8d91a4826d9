#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "billiard/amf/RemoteValue.h"

namespace billiard {

// The diamonds a wall or a payment answer grants: a whole number the lobby server sent. Amounts
// beyond what one collection can bring are taken for a broken answer and ignored.
class WallAward {
  public:
    static constexpr int32_t kMax = 100000;
    // The answer as a whole number, none when it is no number or not whole.
    static std::optional<int64_t> count(const RemoteValue& v);
    // 1..kMax: the amount to credit; none for 0 or less (nothing earned) and for amounts out of
    // range, which are also logged under `what`.
    static std::optional<int32_t> credit(const RemoteValue& v, const std::string& what);
};

}  // namespace billiard
