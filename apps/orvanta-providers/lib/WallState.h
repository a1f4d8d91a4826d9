#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

struct sqlite3;

namespace providers {

// What the offer walls and the payment dialog remember, in a SQLite file of their own: the wall
// SDK's sessions, the offers each player completed (once per offer) and whether the lobby server
// took the report, and the payments made in the host page's dialog. Safe to use from the servers'
// threads.
class WallState {
  public:
    using WallClock = std::function<int64_t()>;
    static constexpr int64_t kSessionLifetimeMs = 24LL * 3600 * 1000;

    struct Offer {
        std::string id;
        std::string title;
        int32_t diamonds = 0;
    };
    // The offers every wall lists.
    static const std::vector<Offer>& offers();
    static const Offer* offer(const std::string& id);

    struct Completion {
        std::string completionId;  // what the lobby server pays once
        std::string wall;          // "mobile" or "web"
        std::string who;           // the player's id (mobile) or the wall opening's (web)
        std::string offerId;
        int32_t diamonds = 0;
        bool reported = false;
    };
    struct Payment {
        std::string id;
        std::string status;
        std::string requestId;
        std::string productId;
        std::string userId;  // the payer's network id
    };

    static std::unique_ptr<WallState> open(const std::filesystem::path& file, WallClock clock,
                                           std::string* error = nullptr);
    ~WallState();
    WallState(const WallState&) = delete;
    WallState& operator=(const WallState&) = delete;

    std::optional<std::string> newSession();
    bool validSession(const std::string& session) const;

    // The completion of that offer by that player on that wall: made on the first call, the same
    // one afterwards.
    std::optional<Completion> complete(const std::string& wall, const std::string& who,
                                       const std::string& offerId);
    void markReported(const std::string& completionId);
    std::vector<Completion> completions(const std::string& wall, const std::string& who) const;

    std::optional<Payment> addPayment(const std::string& requestId, const std::string& productId,
                                      const std::string& userId);
    std::optional<Payment> payment(const std::string& id) const;

  private:
    WallState() = default;
    sqlite3* _db = nullptr;
    WallClock _clock;
    mutable std::recursive_mutex _mutex;
};

}  // namespace providers
