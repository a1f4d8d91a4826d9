#pragma once

#include <functional>
#include <string>

#include "server/lobby/CredentialVerifier.h"

namespace server {

// Checks social credentials with the providers' stand-ins (orvanta-providers) over HTTP, as the
// lobby server would with the real networks: the social network's token inspection and profile,
// the micro-blog's token information or code exchange and its user record, QQ's open-id check
// and user information. Blocking; call it from a request thread, never from a frame loop. No log
// line carries a token, a code or an open key.
class ProviderCredentialVerifier final : public CredentialVerifier {
  public:
    struct Settings {
        std::string socialBase = "http://localhost:8091";
        std::string weiboBase = "http://localhost:8092";  // the micro-blog and QQ
        std::string socialAppId;                          // empty: a token of any app
        std::string weiboAppKey;       // codes are exchanged as this app; empty: tokens of any app, no codes
        std::string weiboRedirectUri;  // the code's return address; empty: none named (the web view's own)
        std::string qqAppId;           // empty: a key of any app
        int timeoutSec = 5;
        std::function<void(const std::string&)> log;  // none: standard error
    };
    static constexpr size_t kMaxSecretBytes = 512;
    static constexpr size_t kMaxIdBytes = 32;
    static constexpr size_t kMaxNameChars = 64;

    explicit ProviderCredentialVerifier(Settings settings);
    std::optional<VerifiedIdentity> verify(const SocialCredential& credential) override;

    // A network id the game may use: 1 to 32 decimal digits.
    static bool isNumericId(const std::string& id);
    // A profile name cut to 64 characters with control characters dropped.
    static std::string cleanName(const std::string& name);

  private:
    std::optional<VerifiedIdentity> facebook(const SocialCredential& c);
    std::optional<VerifiedIdentity> weibo(const SocialCredential& c);
    std::optional<VerifiedIdentity> qq(const SocialCredential& c);
    void log(const std::string& line) const;

    Settings _s;
};

}  // namespace server
