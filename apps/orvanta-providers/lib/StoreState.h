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

// What the store stand-in remembers, in one SQLite file: its products (the game's diamond packs),
// purchase pages waiting for their form, and the orders with their signed records and whether
// they were consumed. Values always travel as bound parameters. Safe to use from the server's
// thread and the tests'.
class StoreState {
  public:
    using WallClock = std::function<int64_t()>;  // milliseconds since the epoch
    static constexpr int64_t kPageLifetimeMs = 30 * 60 * 1000;

    struct Product {
        std::string id;
        std::string title;
        std::string price;
    };
    struct Order {
        std::string orderId;
        std::string account;
        std::string productId;
        std::string purchaseToken;
        int64_t purchaseTime = 0;
        std::string data;       // the signed record
        std::string signature;  // Base64
        bool consumed = false;
    };
    struct Page {
        std::string account;
        std::string productId;
        std::string returnAddress;
    };

    // ":memory:" keeps it in memory. No clock: the system's.
    static std::unique_ptr<StoreState> open(const std::filesystem::path& file, WallClock clock,
                                            std::string* error = nullptr);
    ~StoreState();
    StoreState(const StoreState&) = delete;
    StoreState& operator=(const StoreState&) = delete;

    int64_t nowMs() const { return _clock(); }
    std::vector<Product> products() const;
    std::optional<Product> product(const std::string& id) const;

    // A purchase page waiting for its form: the nonce finds it once.
    std::optional<std::string> holdPage(const Page& page);
    std::optional<Page> takePage(const std::string& nonce);

    // A new order: ids and token drawn here, the record signed by sign(data). None on failure.
    std::optional<Order> addOrder(const std::string& account, const std::string& productId,
                                  const std::function<std::optional<std::string>(const std::string&)>& sign);
    std::optional<Order> order(const std::string& orderId) const;
    std::vector<Order> unconsumed(const std::string& account) const;
    // true when the account's purchase of that token was waiting and is consumed now.
    bool consume(const std::string& account, const std::string& purchaseToken);

  private:
    StoreState() = default;
    bool exec(const char* sql, std::string* error = nullptr);

    sqlite3* _db = nullptr;
    WallClock _clock;
    mutable std::recursive_mutex _mutex;
};

}  // namespace providers
