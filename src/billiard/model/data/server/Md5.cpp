/*
 * Turns texts into hexadecimal MD5 digests and doubles into short decimal texts.
 */
#include "billiard/model/data/server/Md5.h"

#include <openssl/evp.h>

#include <charconv>
#include <cmath>

namespace billiard {

std::string Md5::hex(const std::string& text) {
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int len = 0;
    EVP_Digest(text.data(), text.size(), digest, &len, EVP_md5(), nullptr);
    static const char* kHex = "0123456789abcdef";
    std::string out;
    out.reserve(len * 2);
    for (unsigned int i = 0; i < len; ++i) {
        // High half first, so the byte 0x3f gives "3f".
        out.push_back(kHex[digest[i] >> 4]);
        out.push_back(kHex[digest[i] & 15]);
    }
    return out;
}

std::string numberText(double v) {
    if (std::isnan(v)) return "NaN";
    if (std::isinf(v)) return v > 0 ? "Infinity" : "-Infinity";
    // Also catches negative zero, which to_chars would write as "-0".
    if (v == 0) return "0";
    char buf[64];
    // Without a format argument this is the shortest text that reads back as the same double.
    auto r = std::to_chars(buf, buf + sizeof buf, v);
    std::string s(buf, r.ptr);
    return s;
}

}  // namespace billiard
