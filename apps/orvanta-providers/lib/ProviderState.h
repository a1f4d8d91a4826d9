#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "TestUsers.h"

struct sqlite3;

namespace providers {

enum class Network { Social, Weibo, QQ };
const char* networkName(Network n);

// Everything the stand-ins remember, in one SQLite file: the test users and their friends, the
// person signed in at the browser, consents, tokens and codes (stored as SHA-256 digests only),
// the dialogs waiting for their form, app requests and posts. Values always travel as bound
// parameters. Safe to use from the servers' threads.
class ProviderState {
  public:
    using WallClock = std::function<int64_t()>;  // milliseconds since the epoch
    static constexpr int64_t kTokenLifetimeSec = 7200;
    static constexpr int64_t kCodeLifetimeSec = 600;
    static constexpr int64_t kDialogLifetimeSec = 1800;

    // ":memory:" keeps the state in memory. No clock: the system's.
    static std::unique_ptr<ProviderState> open(const std::filesystem::path& file, WallClock clock,
                                               std::string* error = nullptr);
    ~ProviderState();
    ProviderState(const ProviderState&) = delete;
    ProviderState& operator=(const ProviderState&) = delete;

    int64_t nowMs() const { return _clock(); }

    // Users.
    std::vector<TestUser> users() const;
    std::optional<TestUser> userByKey(const std::string& key) const;
    std::optional<TestUser> userByNetworkId(Network n, const std::string& id) const;
    static const std::string& networkId(Network n, const TestUser& u);
    std::vector<TestUser> friendsOf(const std::string& key) const;

    // The person at the browser, per network; --signed-in sets it on all of them with consent
    // to every app.
    void signInEverywhere(const std::string& key);
    void setBrowserUser(Network n, const std::string& key);
    void clearBrowserUser(Network n);
    std::optional<TestUser> browserUser(Network n) const;
    bool hasConsent(Network n, const std::string& key, const std::string& appId) const;
    void addConsent(Network n, const std::string& key, const std::string& appId);
    // Users of the network who consented to appId (the app's users).
    bool usesApp(Network n, const std::string& key, const std::string& appId) const;

    // Tokens: random, expiring, revocable.
    struct Grant {
        std::string token;
        int64_t expiresInSec = 0;
    };
    std::optional<Grant> issueToken(Network n, const std::string& key, const std::string& appId);
    enum class TokenState { Valid, Expired, Revoked, Unknown };
    struct TokenInfo {
        TokenState state = TokenState::Unknown;
        TestUser user;
        std::string appId;
        int64_t issuedMs = 0, expiresMs = 0;
    };
    TokenInfo inspectToken(Network n, const std::string& token) const;
    // The user of a valid token, else none.
    std::optional<TokenInfo> validToken(Network n, const std::string& token) const;
    // true when the token was valid until now.
    bool revokeToken(Network n, const std::string& token);

    // Authorisation codes: one use, bound to the app and the return address.
    std::optional<std::string> issueCode(Network n, const std::string& key, const std::string& appId,
                                         const std::string& redirectUri);
    std::optional<TestUser> redeemCode(Network n, const std::string& code, const std::string& appId,
                                       const std::string& redirectUri);

    // A dialog page waiting for its form: the nonce in the form finds its parameters once.
    std::optional<std::string> holdDialog(const std::string& kind, const nlohmann::json& params);
    std::optional<nlohmann::json> takeDialog(const std::string& kind, const std::string& nonce);

    // App requests and posts; their ids.
    std::optional<std::string> addRequest(const std::string& senderKey, const std::string& appId,
                                          const std::string& title, const std::string& message,
                                          const std::vector<std::string>& recipientIds);
    std::vector<std::string> requestRecipients(const std::string& requestId) const;
    std::optional<std::string> addPost(Network n, const std::string& key, const nlohmann::json& content);
    std::optional<nlohmann::json> post(Network n, const std::string& postId) const;

  private:
    ProviderState() = default;
    bool exec(const char* sql, std::string* error = nullptr);
    bool seed();
    std::optional<TestUser> userWhere(const char* sql, const std::string& value) const;

    sqlite3* _db = nullptr;
    WallClock _clock;
    mutable std::recursive_mutex _mutex;
};

}  // namespace providers
