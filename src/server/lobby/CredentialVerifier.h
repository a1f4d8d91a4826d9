#pragma once

#include <optional>
#include <string>
#include <vector>

namespace server {

// A social network's credential as a log-in call carries it.
struct SocialCredential {
    enum class Network { Facebook, Weibo, QQ };
    Network network = Network::Facebook;
    std::string token;  // Facebook or Weibo access token, QQ open key
    std::string uid;    // Weibo user id, QQ open id
    std::string code;   // Weibo authorisation code (a log-in by code has no token)
};

// Who a credential belongs to, once its network has vouched for it.
struct VerifiedIdentity {
    std::string userId;  // the lobby account: "100…" Facebook, "400…" Weibo, "500…" QQ
    std::string username;
    std::string imgUrl;
    std::vector<std::string> roles;
    // After a Weibo log-in by code: the token and user id the client keeps for next time.
    std::string weiboUid;
    std::string weiboAccessToken;
};

// Checks social credentials. The loopback server reads development accounts from a file; the
// social networks' stand-ins plug their own checks in here.
class CredentialVerifier {
  public:
    virtual ~CredentialVerifier() = default;
    // None: the credential is unknown or no longer good.
    virtual std::optional<VerifiedIdentity> verify(const SocialCredential& credential) = 0;

    static const char* networkName(SocialCredential::Network n);
    // The user-id prefix of the network's accounts.
    static const char* userIdPrefix(SocialCredential::Network n);
};

}  // namespace server
