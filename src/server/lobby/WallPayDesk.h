#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <string>

#include "platform/core/Clock.h"
#include "server/lobby/LobbyDatabase.h"

namespace server {

// The PC edition's payments and the offer walls' rewards. A payment is opened for a known pack
// with a request id of the server's own and credited once, after the payment service confirmed
// it; offers completed on a wall are reported by the wall service (signed), kept once per offer
// and paid out once, at the player's next collection from that wall.
class WallPayDesk {
  public:
    static constexpr int32_t kMaxOfferAmount = 100000;
    static constexpr size_t kMaxIdBytes = 64;
    static constexpr const char* WALL_MOBILE = "mobile";
    static constexpr const char* WALL_WEB = "web";

    struct Pack {
        std::string productId;
        int32_t value = 0;
    };
    struct Payment {
        std::string requestId;
        std::string userId;
        std::string productId;
        int32_t value = 0;
        bool credited = false;
    };
    enum class Report { Kept, Duplicate, Refused };

    WallPayDesk(LobbyDatabase& db, const platform::Clock& clock, std::map<std::string, Pack> packs);
    bool ready() const { return _ready; }

    // The packs of config.xml's facebookPay section (id -> diamonds); empty when there are none.
    static std::map<std::string, Pack> readPacks(const std::filesystem::path& configFile);
    // 1..64 printable characters without blanks.
    static bool usableId(const std::string& id);

    // A new request id for the user's purchase of a known pack; none for any other product.
    std::optional<std::string> openPayment(const std::string& userId, const std::string& productId);
    std::optional<Payment> payment(const std::string& requestId);
    // Marks the payment credited with the payment id; false when it already was, or when that
    // payment id was already used for another request.
    bool markCredited(const std::string& requestId, const std::string& paymentId);

    // A new opening of the web wall for the user: "requestId,thirdPartyId".
    std::optional<std::string> openWebWall(const std::string& userId);

    // A completed offer as the wall service reports it: {"wall": "mobile", "offerId", "amount",
    // "userId"} or {"wall": "web", "offerId", "amount", "requestId"} (the opening's).
    Report reportOffer(const std::string& body, std::string* why = nullptr);
    // The user's uncollected diamonds of that wall, marked collected; 0 when none.
    int64_t collect(const std::string& userId, const std::string& wall);

  private:
    LobbyDatabase& _db;
    const platform::Clock& _clock;
    std::map<std::string, Pack> _packs;
    bool _ready = false;
};

}  // namespace server
