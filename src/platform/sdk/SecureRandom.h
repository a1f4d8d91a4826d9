#pragma once

#include <optional>
#include <string>

namespace platform {

// Unpredictable values for state checks and one-shot addresses, from the system's source.
class SecureRandom {
  public:
    // 2 * bytes lower-case hexadecimal characters; none when the source fails.
    static std::optional<std::string> hex(size_t bytes);
};

}  // namespace platform
