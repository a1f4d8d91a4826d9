#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace server {

using ServerSecretKey = std::array<uint8_t, 32>;

// The few primitives both loopback servers share: keyed digests, random identifiers and a
// comparison that takes as long whatever the texts hold.
class ServerCrypto {
  public:
    static std::string hmacSha256Hex(const ServerSecretKey& key, const std::string& text);
    static std::string sha256Hex(const std::string& bytes);
    // Lower-case hexadecimal of that many random bytes from the system's generator; empty when
    // the generator fails.
    static std::string randomHex(size_t bytes);
    static bool equalsConstantTime(const std::string& a, const std::string& b);
    static std::string hex(const uint8_t* data, size_t size);
    static std::string base64(const std::string& bytes);
};

}  // namespace server
