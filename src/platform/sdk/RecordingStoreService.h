#pragma once

#include <string>
#include <utility>
#include <vector>

#include "platform/sdk/StoreService.h"

namespace platform {

// Test double of the store: records every call; the test sends the events itself with emit().
class RecordingStoreService final : public StoreService {
  public:
    struct Call {
        std::string name;
        std::vector<std::string> args;
    };

    void init(const std::string& billingKey, bool debug) override;
    bool isSupported() const override { return supported; }
    void setListener(Listener listener) override { _listener = std::move(listener); }
    void getProductInfo(const std::vector<std::string>& productIds,
                        const std::vector<std::string>& subscriptionIds) override;
    void purchase(const std::string& productId) override;
    void consume(const std::string& productId, const std::string& receiptJson) override;

    // Delivers one event to the listener; false when none listens.
    bool emit(const std::string& type, const std::string& data);
    size_t count(const std::string& name) const;
    // The arguments of the calls of that name, oldest first.
    std::vector<std::vector<std::string>> argsOf(const std::string& name) const;
    bool listening() const { return static_cast<bool>(_listener); }

    bool supported = true;
    std::vector<Call> calls;

  private:
    Listener _listener;
};

}  // namespace platform
