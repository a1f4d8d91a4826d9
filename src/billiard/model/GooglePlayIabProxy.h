#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "billiard/amf/RemoteValue.h"
#include "billiard/model/IIapProxy.h"
#include "platform/core/Timers.h"

namespace platform {
class StoreService;
}

namespace billiard {

struct GAActionVo;
struct RemotingFaultValue;

// The store purchase service of the editions other than iOS. Every store purchase record (a
// receipt) waits in a queue for the lobby server's check; diamonds are credited only for what the
// server granted, and the purchase is consumed in the store once the server took it (0) or told
// the client to drop it (-7). Purchases the store still holds from an earlier run come back with
// the product information and go the same way.
class GooglePlayIabProxy : public IIapProxy {
  public:
    static constexpr const char* NAME = "GooglePlayIabProxy";
    static constexpr int64_t FIRST_INFO_DELAY_MS = 2000;
    static constexpr int64_t INFO_RETRY_MS = 10000;
    static constexpr int64_t LOGIN_WAIT_MS = 2000;
    static constexpr int MAX_INFO_FAILS = 5;  // retries after the first request

    using ResultFn = std::function<void(const RemoteValue&)>;
    using FaultFn = std::function<void(const RemotingFaultValue&)>;

    struct Services {
        platform::StoreService* store = nullptr;   // none: no store on this device
        platform::TimerService* timers = nullptr;  // the main loop's when not set
        bool debug = false;
        std::function<std::string()> billingKey;               // ShopDatasProxy.googlePlayLicense
        std::function<std::vector<std::string>()> productIds;  // the packs, in configuration order
        std::function<void(const nlohmann::json& info)> finishIabInfo;
        std::function<std::optional<std::string>(const std::string& id)> detailByProductId;
        std::function<std::optional<std::string>(const std::string& id)> payValByProductId;
        std::function<bool()> isLogin;
        std::function<void(int32_t)> changeDiamonds;
        // The remote check; Remoting.validGooglePlayReceipt when not set.
        std::function<void(const std::string& receipt, const std::optional<std::string>& detail,
                           ResultFn result, FaultFn fault)>
            validate;
        std::function<std::string(const std::string& name)> text;  // S texts by name; S when not set
        std::function<void(const std::string&)> logIap;            // ModelLog when not set
        std::function<void(const std::string&)> logError;
    };

    GooglePlayIabProxy();  // with no store: every purchase request ends at once
    explicit GooglePlayIabProxy(Services services);
    ~GooglePlayIabProxy() override;
    // The one registered (the last one made and still alive), or null.
    static GooglePlayIabProxy* proxy();

    void startIapPurchase(const std::string& productId) override;

    bool isSupportIAP() const { return _isSupportIAP; }
    bool inGetAppStoreIapInfo() const { return _inGetAppStoreIapInfo; }
    int getIapInfoFailCount() const { return _getIapInfoFailCount; }
    const std::optional<std::string>& inPurchaseProductId() const { return _inPurchaseProductId; }
    size_t queuedReceipts() const { return _validIapReceipts.size(); }
    bool validating() const { return _currValidReceipt.has_value(); }

  private:
    void initIAP();
    void onStoreEvent(const std::string& type, const std::string& data);
    void setAppStoreIapInfo();
    void onProductInfoReceived(const std::string& data);
    void onProductInfoError(const std::string& data);
    void onPurchaseSuccessfull(const std::string& data);
    void onPurchaseError(const std::string& data);
    void validReceipt();
    void onValidReceiptResult(uint64_t receiptNo, const RemoteValue& answer);
    void onValidReceiptFault(uint64_t receiptNo);
    void finishPurchase(const std::string& productId, int32_t val);
    void track(const std::string& action, const std::string& label);
    void releaseCurrent();
    void later(int64_t ms, std::function<void()> fn);
    platform::TimerService& timers() const;
    std::string text(const char* name) const;
    void logIap(const std::string& line) const;
    void logError(const std::string& line) const;

    Services _s;
    bool _isSupportIAP = false;
    bool _inGetAppStoreIapInfo = false;
    int _getIapInfoFailCount = 0;
    std::optional<std::string> _inPurchaseProductId;
    std::deque<std::string> _validIapReceipts;
    std::optional<std::string> _currValidReceipt;
    std::optional<std::string> _ownReceipt;  // the receipt of the purchase in progress
    bool _loginWait = false;
    uint64_t _currReceiptNo = 0;  // numbers the checks, so an answer finds its own receipt
    std::vector<platform::TimerId> _timers;
    std::shared_ptr<bool> _alive = std::make_shared<bool>(true);
};

}  // namespace billiard
