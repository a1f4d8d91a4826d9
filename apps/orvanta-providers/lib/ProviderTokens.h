#pragma once

#include <cstddef>
#include <optional>
#include <string>

namespace providers {

// The stand-ins' random identifiers and the digests their stores keep of secrets.
class ProviderTokens {
  public:
    // Lower-case hexadecimal of that many random bytes; none when the generator fails.
    static std::optional<std::string> hex(size_t bytes);
    // That many random digits, the first never 0 (the networks' numeric ids); none when the
    // generator fails.
    static std::optional<std::string> digits(size_t count);
    // Secrets are kept as digests: a store file gives no usable token away.
    static std::string digest(const std::string& secret);
};

}  // namespace providers
