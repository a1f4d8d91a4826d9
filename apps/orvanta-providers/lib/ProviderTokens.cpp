/*
 * Makes random hexadecimal and decimal strings, and SHA-256 digests of secrets.
 */
#include "ProviderTokens.h"

#include <openssl/rand.h>

#include <vector>

#include "server/common/ServerCrypto.h"

namespace providers {

std::optional<std::string> ProviderTokens::hex(size_t bytes) {
    std::string out = server::ServerCrypto::randomHex(bytes);
    if (out.empty()) return std::nullopt;
    return out;
}

std::optional<std::string> ProviderTokens::digits(size_t count) {
    std::vector<unsigned char> raw(count);
    if (RAND_bytes(raw.data(), int(raw.size())) != 1) return std::nullopt;
    std::string out;
    // The first digit falls in 1 to 9, the others in 0 to 9: bytes 255 and 25 give 1 + 3 = 4 and
    // 5.
    for (size_t i = 0; i < count; ++i) out += char('0' + (i == 0 ? 1 + raw[i] % 9 : raw[i] % 10));
    return out;
}

std::string ProviderTokens::digest(const std::string& secret) {
    return server::ServerCrypto::sha256Hex(secret);
}

}  // namespace providers
