#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "server/lobby/CredentialVerifier.h"
#include "server/lobby/ProviderCredentialVerifier.h"

namespace lobbyapp {

// The options of orvanta-lobby that send its social log-ins to the providers' stand-ins (or the
// real networks over https) instead of the development accounts file.
struct ProviderCheckOptions {
    std::string socialBase;  // empty: no provider check (the development accounts answer)
    std::string weiboBase;   // the micro-blog and QQ
    std::string weiboAppKey;

    bool enabled() const { return !socialBase.empty(); }
    server::ProviderCredentialVerifier::Settings settings() const;
    // The provider verifier when enabled, else none (the server falls back to --dev-accounts).
    std::shared_ptr<server::CredentialVerifier> makeVerifier() const;

    // Takes these options out of the command line and leaves the rest, in order, for
    // server::LobbyOptions::parse.
    struct Taken;
    static Taken take(const std::vector<std::string>& args);
    // The server's usage with these options added before --help.
    static std::string usage(const std::string& serverUsage);
    // An address a credential may be sent to: http(s)://host[:port] with no path beyond "/", over
    // https or to this machine.
    static bool isProviderBase(const std::string& text);
};

struct ProviderCheckOptions::Taken {
    std::optional<ProviderCheckOptions> options;  // none: see error
    std::vector<std::string> rest;
    std::string error;
};

}  // namespace lobbyapp
