#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "platform/store/StoreReceipt.h"
#include "server/lobby/Account.h"
#include "server/lobby/LobbyDatabase.h"

namespace server {

// Store receipts: a receipt counts only when the store's signature holds over its record, it names
// one of the server's own diamond packs, and its order was not credited before. Credits are rows
// of their own, written in the call's transaction with the account, so an order pays once.
class ReceiptDesk {
  public:
    static constexpr int32_t ACCEPTED = 0, REFUSED = -1, ALREADY_CREDITED = -7;

    struct Verdict {
        int32_t status = REFUSED;
        std::string productId;  // the signed record's, when it was read
        int32_t diamonds = 0;
        std::string reason;  // for the log: never the receipt
    };

    // key: the store's public key, none when not configured (every receipt is refused).
    // packs: product id (lower case) -> diamonds.
    ReceiptDesk(LobbyDatabase& db, std::shared_ptr<const platform::StoreSignatureKey> key,
                std::map<std::string, int32_t> packs);
    bool prepare();

    // Checks receiptText and, when it is good and new, credits account (the caller stores it).
    Verdict redeem(Account& account, const std::string& receiptText, int64_t nowMs);
    bool credited(const std::string& orderId);
    const std::map<std::string, int32_t>& packs() const { return _packs; }
    bool hasKey() const { return _key != nullptr; }

    // The diamond packs of the mobile configuration's iap section (type 1 products), ids in lower
    // case; none when the file cannot be read.
    static std::optional<std::map<std::string, int32_t>> readPacks(const std::filesystem::path& mobileConfig,
                                                                   std::string* error = nullptr);
    // The Base64 key of a license file (surrounding blanks dropped).
    static std::shared_ptr<const platform::StoreSignatureKey> readKeyFile(const std::filesystem::path& file,
                                                                          std::string* error = nullptr);

  private:
    LobbyDatabase& _db;
    std::shared_ptr<const platform::StoreSignatureKey> _key;
    std::map<std::string, int32_t> _packs;
};

}  // namespace server
