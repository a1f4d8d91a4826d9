#pragma once

#include <cstdint>
#include <string>

#include "platform/core/Clock.h"
#include "server/common/ServerCrypto.h"

namespace server {

// Signs the match server's calls to the lobby server (marking a player's unfinished match, booking
// a result). The signature covers the method, the path, the time and a digest of the body, under
// the shared secret; a call more than a minute off the receiver's clock is refused, so a captured
// call cannot be replayed later.
class InternalCallSigner {
  public:
    static constexpr const char* TIME_HEADER = "X-Orvanta-Time";
    static constexpr const char* SIGNATURE_HEADER = "X-Orvanta-Signature";
    static constexpr int64_t MAX_SKEW_MS = 60000;

    struct Signed {
        std::string time;
        std::string signature;
    };

    InternalCallSigner(const ServerSecretKey& secret, const platform::Clock& wallClock)
        : _secret(secret), _clock(wallClock) {}

    Signed sign(const std::string& method, const std::string& path, const std::string& body) const;
    bool verify(const std::string& method, const std::string& path, const std::string& body,
                const std::string& time, const std::string& signature) const;

  private:
    std::string macOf(const std::string& method, const std::string& path, const std::string& body,
                      const std::string& time) const;
    ServerSecretKey _secret;
    const platform::Clock& _clock;
};

}  // namespace server
