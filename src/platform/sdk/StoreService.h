#pragma once

#include <functional>
#include <string>
#include <vector>

namespace platform {

// The store's in-app purchase service as the game uses it. Everything it reports arrives later,
// from the main loop, as one event with a data text:
//   "productInfoReceived"  JSON {"details": {id: detail JSON text}, "purchases": [receipt, ...]}
//   "productInfoError"     the reason
//   "purchaseSuccesfull"   the receipt: JSON {"productId": id, "receipt": {signed record}}
//   "purchaseError"        JSON {"productId": id, "error": reason}
//   "purchaseEnabled", "purchaseDisabled"
// A receipt's "receipt" member is the store's signed purchase record; consuming a purchase takes
// that member as JSON text. Purchases not consumed come back in the next "purchases" list.
class StoreService {
  public:
    using Listener = std::function<void(const std::string& type, const std::string& data)>;
    static constexpr const char* PRODUCT_INFO_RECEIVED = "productInfoReceived";
    static constexpr const char* PRODUCT_INFO_ERROR = "productInfoError";
    static constexpr const char* PURCHASE_SUCCESSFULL = "purchaseSuccesfull";
    static constexpr const char* PURCHASE_ERROR = "purchaseError";
    static constexpr const char* PURCHASE_ENABLED = "purchaseEnabled";
    static constexpr const char* PURCHASE_DISABLED = "purchaseDisabled";

    virtual ~StoreService() = default;
    // billingKey: the Base64 of the store's RSA public key, which signs every purchase record.
    virtual void init(const std::string& billingKey, bool debug) = 0;
    // Whether purchases work here; false before init and when the key does not decode.
    virtual bool isSupported() const = 0;
    virtual void setListener(Listener listener) = 0;
    virtual void getProductInfo(const std::vector<std::string>& productIds,
                                const std::vector<std::string>& subscriptionIds) = 0;
    virtual void purchase(const std::string& productId) = 0;
    // Removes the purchase whose signed record is receiptJson from the store's queue.
    virtual void consume(const std::string& productId, const std::string& receiptJson) = 0;
};

}  // namespace platform
