#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "server/lobby/CredentialVerifier.h"

namespace server {

// Development social accounts from a JSON file:
//   {"accounts": [{"network": "facebook", "token": "...", "userId": "1000001", "username": "...",
//                  "imgUrl": "...", "roles": ["trickEditor"]},
//                 {"network": "weibo", "token": "...", "uid": "...", "code": "...", "userId": "4000001"},
//                 {"network": "qq", "openId": "...", "openKey": "...", "userId": "5000001"}]}
// A credential matches an account when every secret it carries equals the account's.
class DevAccountVerifier final : public CredentialVerifier {
  public:
    struct Account {
        SocialCredential::Network network = SocialCredential::Network::Facebook;
        std::string token, uid, code;
        VerifiedIdentity identity;
    };

    DevAccountVerifier() = default;
    explicit DevAccountVerifier(std::vector<Account> accounts) : _accounts(std::move(accounts)) {}

    // Every account must be whole and its user id of its network's form; otherwise the reason.
    static std::optional<DevAccountVerifier> load(const std::filesystem::path& file,
                                                  std::string* error = nullptr);
    static std::optional<DevAccountVerifier> parse(const std::string& json, std::string* error = nullptr);

    std::optional<VerifiedIdentity> verify(const SocialCredential& credential) override;
    const std::vector<Account>& accounts() const { return _accounts; }

  private:
    std::vector<Account> _accounts;
};

}  // namespace server
