#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "platform/core/Clock.h"
#include "server/common/RoomToken.h"
#include "server/common/ServerCrypto.h"

namespace server {

// Issues and checks the tokens of ServerEnterGameVo. A token is its fields joined by "." and an
// HMAC-SHA256 over them under the servers' shared secret; each field has a fixed alphabet, so no
// two field lists give one text.
class RoomTokenSigner {
  public:
    // Clients reuse a token for up to 1,700,000 ms; it stays good a little longer than that.
    static constexpr int64_t LIFETIME_MS = 30 * 60 * 1000;

    enum class Fault { None, Malformed, BadSignature, Expired };
    struct Checked {
        Fault fault = Fault::None;
        RoomToken token;
        bool ok() const { return fault == Fault::None; }
    };

    RoomTokenSigner(const ServerSecretKey& secret, const platform::Clock& wallClock)
        : _secret(secret), _clock(wallClock) {}

    // A new token with a fresh nonce, good for LIFETIME_MS from now; none when a field is not of
    // its form (or no random nonce could be had).
    std::optional<std::string> issue(const std::string& userId, const std::string& roomType,
                                     const std::string& matchName, int64_t matchId = 0) const;
    std::optional<std::string> sign(const RoomToken& token) const;
    Checked verify(const std::string& text) const;

    static bool wellFormed(const RoomToken& token);
    static const char* faultText(Fault f);

  private:
    std::string macOf(const RoomToken& token) const;
    ServerSecretKey _secret;
    const platform::Clock& _clock;
};

}  // namespace server
