#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <set>
#include <string>

#include "platform/core/Timers.h"
#include "platform/sdk/StoreService.h"
#include "platform/sdk/WebView.h"

namespace platform {

class HttpClient;
class MainLoop;
class StoreSignatureKey;

// The store's purchase service on the desktop, over the store's own pages and calls (the loopback
// stand-in in development): product information and the purchases still waiting are one HTTP
// call, a purchase is the store's page in a web view whose answer names the order, whose signed
// record is fetched then, and consuming is one call. Every purchase record must verify with the
// billing key; one that does not is reported as a purchase error, or left out of the waiting list.
class DesktopStoreService final : public StoreService {
  public:
    using LogSink = std::function<void(const std::string& line)>;
    // Where the store sends its answer; the desktop web view swaps it for its own listener.
    static constexpr const char* kReturnAddress = "http://127.0.0.1/orvanta/store/return";
    static constexpr size_t kMaxAnswerBytes = 1u << 20;

    struct Services {
        MainLoop& loop;
        HttpClient& http;
        WebViewFactory webViews;
        std::string storeBase = "http://localhost:8093";
        std::function<std::string()> account;  // the store account of this device
        LogSink log;                           // none: standard error
    };

    explicit DesktopStoreService(Services services);
    ~DesktopStoreService() override;
    DesktopStoreService(const DesktopStoreService&) = delete;
    DesktopStoreService& operator=(const DesktopStoreService&) = delete;

    void init(const std::string& billingKey, bool debug) override;
    bool isSupported() const override { return _key != nullptr; }
    void setListener(Listener listener) override { _listener = std::move(listener); }
    void getProductInfo(const std::vector<std::string>& productIds,
                        const std::vector<std::string>& subscriptionIds) override;
    void purchase(const std::string& productId) override;
    void consume(const std::string& productId, const std::string& receiptJson) override;

  private:
    void emit(const std::string& type, const std::string& data);
    void purchaseFailed(const std::string& productId, const std::string& why);
    void fetchOrder(const std::string& productId, const std::string& orderId);
    uint64_t request(const std::string& method, const std::string& address, const std::string& form,
                     std::function<void(long status, const std::string& body)> done,
                     std::function<void(const std::string&)> failed);
    void closeView();
    void log(const std::string& line) const;

    Services _s;
    Listener _listener;
    bool _debug = false;
    std::shared_ptr<const StoreSignatureKey> _key;
    std::unique_ptr<WebView> _view;
    std::set<uint64_t> _requests;
    std::set<TimerId> _timers;
    std::shared_ptr<bool> _alive = std::make_shared<bool>(true);
};

}  // namespace platform
