#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/core/Clock.h"
#include "server/lobby/Account.h"
#include "server/lobby/CredentialVerifier.h"
#include "server/lobby/LobbyConfig.h"
#include "server/lobby/LobbyDatabase.h"

namespace server {

// The accounts table: guest accounts per device (ids "2…"), social accounts by their verified
// user id, roles, and the upkeep that every read does (hearts that came back with time, the daily
// task of a new day).
class AccountStore {
  public:
    AccountStore(LobbyDatabase& db, const LobbyConfig& config, const platform::Clock& wallClock)
        : _db(db), _config(config), _clock(wallClock) {}

    std::optional<Account> load(const std::string& userId);
    bool save(const Account& a);

    // The device's guest account, made with the start values on its first log-in.
    std::optional<Account> guestForDevice(const std::string& deviceId);
    // The verified social account, made on its first log-in; its name, picture and roles follow
    // the verifier.
    std::optional<Account> socialAccount(const VerifiedIdentity& who, SocialCredential::Network network);
    std::vector<std::string> roles(const std::string& userId);
    // The guest account that a device's log-ins use, if any.
    std::optional<std::string> guestIdOfDevice(const std::string& deviceId);

    static int64_t dayOf(int64_t ms) { return ms >= 0 ? ms / 86400000 : (ms - 86399999) / 86400000; }

  private:
    Account fresh(const std::string& userId, const std::string& username, int32_t source) const;
    bool insert(const Account& a);
    void upkeep(Account& a) const;
    LobbyDatabase& _db;
    const LobbyConfig& _config;
    const platform::Clock& _clock;
};

}  // namespace server
