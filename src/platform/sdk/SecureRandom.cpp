/*
 * Turns bytes from OpenSSL's random generator into hexadecimal text, refusing a request for zero
 * bytes or more than 1024.
 */
#include "platform/sdk/SecureRandom.h"

#include <openssl/rand.h>

#include <vector>

namespace platform {

std::optional<std::string> SecureRandom::hex(size_t bytes) {
    if (bytes == 0 || bytes > 1024) return std::nullopt;
    std::vector<unsigned char> raw(bytes);
    if (RAND_bytes(raw.data(), int(raw.size())) != 1) return std::nullopt;
    static const char* kHex = "0123456789abcdef";
    std::string out;
    out.reserve(bytes * 2);
    for (unsigned char b : raw) {
        // High half first: byte 0x3f becomes "3f".
        out += kHex[b >> 4];
        out += kHex[b & 15];
    }
    return out;
}

}  // namespace platform
