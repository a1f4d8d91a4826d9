#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/core/Clock.h"
#include "server/common/InternalCallSigner.h"

namespace providers {

// The wall and payment services' side of the secret they share with the lobby server: completed
// offers go to the lobby signed with it, and the lobby's payment look-ups must be signed with it.
// Without a secret nothing is reported and no look-up is answered.
class WallReporter {
  public:
    using WallClock = std::function<int64_t()>;
    WallReporter(std::string lobbyBase, std::optional<server::ServerSecretKey> secret, WallClock clock);
    ~WallReporter();

    bool enabled() const { return _signer != nullptr; }
    // Posts {"wall", "offerId", "amount", and "userId" or "requestId"}; true when the lobby took it
    // (or had it already). Blocking, from a server thread.
    bool report(const std::string& wall, const std::string& offerId, int amount, const std::string& whoKey,
                const std::string& who, std::string* why = nullptr) const;
    // A signed request of the lobby server.
    bool verify(const std::string& method, const std::string& path, const std::string& body,
                const std::string& time, const std::string& signature) const;

  private:
    class Clock;
    std::string _lobbyBase;
    std::unique_ptr<Clock> _clock;
    std::unique_ptr<server::InternalCallSigner> _signer;
};

}  // namespace providers
