/*
 * Computes and checks an HMAC over a call's method, path, time and body digest. Signing and
 * verifying both go through macOf, so a change to its layout must reach the calling and the
 * receiving process together.
 */
#include "server/common/InternalCallSigner.h"

namespace server {

std::string InternalCallSigner::macOf(const std::string& method, const std::string& path,
                                      const std::string& body, const std::string& time) const {
    return ServerCrypto::hmacSha256Hex(_secret, "orvanta internal call 1\n" + method + "\n" + path + "\n" +
                                                    time + "\n" + ServerCrypto::sha256Hex(body));
}

InternalCallSigner::Signed InternalCallSigner::sign(const std::string& method, const std::string& path,
                                                    const std::string& body) const {
    std::string time = std::to_string(_clock.nowMs());
    return {time, macOf(method, path, body, time)};
}

bool InternalCallSigner::verify(const std::string& method, const std::string& path, const std::string& body,
                                const std::string& time, const std::string& signature) const {
    // An empty text would make std::stoll throw, and 15 digits at most keep the number inside
    // int64_t.
    if (time.empty() || time.size() > 15) return false;
    for (char c : time)
        if (c < '0' || c > '9') return false;
    int64_t at = std::stoll(time);
    int64_t now = _clock.nowMs();
    // Both ends are inclusive: a time 60000 ms off passes, 60001 ms is refused.
    if (at > now + MAX_SKEW_MS || at < now - MAX_SKEW_MS) return false;
    return ServerCrypto::equalsConstantTime(macOf(method, path, body, time), signature);
}

}  // namespace server
