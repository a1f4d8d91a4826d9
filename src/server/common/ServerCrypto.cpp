/*
 * Wraps OpenSSL's digest, HMAC, random and Base64 calls in functions that return std::string. The
 * digests and randomHex turn raw bytes into text through hex, and an empty string is their sign of
 * failure.
 */
#include "server/common/ServerCrypto.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/hmac.h>
#include <openssl/rand.h>

namespace server {

std::string ServerCrypto::hex(const uint8_t* data, size_t size) {
    static const char digits[] = "0123456789abcdef";
    std::string out;
    out.reserve(size * 2);
    for (size_t i = 0; i < size; ++i) {
        // High half first, so 0x3f becomes "3f" and the text is twice as long as the data.
        out.push_back(digits[data[i] >> 4]);
        out.push_back(digits[data[i] & 15]);
    }
    return out;
}

std::string ServerCrypto::hmacSha256Hex(const ServerSecretKey& key, const std::string& text) {
    unsigned char mac[EVP_MAX_MD_SIZE];
    unsigned int len = 0;
    if (!HMAC(EVP_sha256(), key.data(), int(key.size()), reinterpret_cast<const unsigned char*>(text.data()),
              text.size(), mac, &len))
        return {};
    return hex(mac, len);
}

std::string ServerCrypto::sha256Hex(const std::string& bytes) {
    unsigned char md[EVP_MAX_MD_SIZE];
    unsigned int len = 0;
    if (EVP_Digest(bytes.data(), bytes.size(), md, &len, EVP_sha256(), nullptr) != 1) return {};
    return hex(md, len);
}

std::string ServerCrypto::randomHex(size_t bytes) {
    std::vector<uint8_t> buf(bytes);
    // Asking for zero bytes gives the same empty result as a failed generator.
    if (bytes == 0 || RAND_bytes(buf.data(), int(buf.size())) != 1) return {};
    return hex(buf.data(), buf.size());
}

bool ServerCrypto::equalsConstantTime(const std::string& a, const std::string& b) {
    // CRYPTO_memcmp needs equal sizes. Only a difference in length returns early; where the
    // contents differ does not affect the time.
    if (a.size() != b.size()) return false;
    return CRYPTO_memcmp(a.data(), b.data(), a.size()) == 0;
}

std::string ServerCrypto::base64(const std::string& bytes) {
    // Four characters for each started group of three bytes, plus one for the NUL that
    // EVP_EncodeBlock writes: 4 bytes take 8 + 1, and the resize drops the NUL.
    std::string out(4 * ((bytes.size() + 2) / 3) + 1, '\0');
    int n = EVP_EncodeBlock(reinterpret_cast<unsigned char*>(out.data()),
                            reinterpret_cast<const unsigned char*>(bytes.data()), int(bytes.size()));
    out.resize(n > 0 ? size_t(n) : 0);
    return out;
}

}  // namespace server
