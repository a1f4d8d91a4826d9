/*
 * Runs store purchases from the request to the credited diamonds. Store events arrive through one
 * listener; receipts of a new purchase and those found in the product information go into one
 * queue, and validReceipt sends them to the remote check one at a time, waiting while the player
 * is not logged in. The answer handlers free the current slot and call validReceipt again, so the
 * queue drains itself. _currValidReceipt marks a check under way, while _inPurchaseProductId and
 * _ownReceipt tell which purchase the player is waiting for.
 */
#include "billiard/model/GooglePlayIabProxy.h"

#include "billiard/VarevedGameFacade.h"
#include "billiard/amf/Remoting.h"
#include "billiard/configs/S.h"
#include "billiard/model/MobileProxys.h"
#include "billiard/model/ModelLog.h"
#include "billiard/model/data/server/IapVo.h"
#include "billiard/model/data/server/RegServerClass.h"
#include "billiard/model/game/GAActionVo.h"
#include "billiard/model/game/TopTipsVo.h"
#include "platform/core/MainLoop.h"
#include "platform/sdk/StoreService.h"

namespace billiard {

using F = VarevedGameFacade;

namespace {
GooglePlayIabProxy* g_proxy = nullptr;

// The receipt's product id, or none when it is not a JSON object with a text "productId".
std::optional<std::string> productIdOf(const std::string& receipt, nlohmann::json* decoded = nullptr) {
    // With exceptions off, bad text gives a discarded value, which is not an object, so it ends as
    // none too.
    auto j = nlohmann::json::parse(receipt, nullptr, false);
    if (!j.is_object()) return std::nullopt;
    auto it = j.find("productId");
    if (it == j.end() || !it->is_string() || it->get<std::string>().empty()) return std::nullopt;
    // Copied before the document is moved out, because the iterator points into it.
    std::string id = it->get<std::string>();
    if (decoded) *decoded = std::move(j);
    return id;
}
}  // namespace

GooglePlayIabProxy::GooglePlayIabProxy() : GooglePlayIabProxy(Services{}) {}

GooglePlayIabProxy::GooglePlayIabProxy(Services services) : IIapProxy(NAME), _s(std::move(services)) {
    g_proxy = this;
    initIAP();
    MobileProxys::setIapProxy(this);
}

GooglePlayIabProxy::~GooglePlayIabProxy() {
    *_alive = false;
    // Timer callbacks and the store listener hold a raw this, so both are taken away here. A
    // remote check still out is not cancelled; its late answer is stopped by the _alive flag.
    for (auto id : _timers) timers().cancel(id);
    if (_isSupportIAP && _s.store) _s.store->setListener(nullptr);
    MobileProxys::clearIapProxy(this);
    if (g_proxy == this) g_proxy = nullptr;
}

GooglePlayIabProxy* GooglePlayIabProxy::proxy() {
    return g_proxy;
}

platform::TimerService& GooglePlayIabProxy::timers() const {
    return _s.timers ? *_s.timers : platform::MainLoop::instance().timers();
}

std::string GooglePlayIabProxy::text(const char* name) const {
    if (_s.text) return _s.text(name);
    return S::getByName(name).value_or("");
}

void GooglePlayIabProxy::logIap(const std::string& line) const {
    if (_s.logIap) {
        _s.logIap(line);
    } else {
        ModelLog::info("iap: " + line);
    }
}

void GooglePlayIabProxy::logError(const std::string& line) const {
    if (_s.logError) {
        _s.logError(line);
    } else {
        ModelLog::error("iap: " + line);
    }
}

// Runs fn once after ms. The id is known only when setTimeout returns, so the callback reads it
// through the shared slot. It removes its id before calling fn, which keeps _timers to pending
// timers and lets fn schedule again.
void GooglePlayIabProxy::later(int64_t ms, std::function<void()> fn) {
    std::weak_ptr<bool> alive = _alive;
    auto slot = std::make_shared<platform::TimerId>(0);
    *slot = timers().setTimeout(ms, [this, alive, slot, fn = std::move(fn)] {
        if (alive.expired() || !*alive.lock()) return;
        std::erase(_timers, *slot);
        fn();
    });
    _timers.push_back(*slot);
}

void GooglePlayIabProxy::initIAP() {
    if (!_s.store) {
        logIap("no store service on this device");
        return;
    }
    // The key itself is configuration and never reaches a log line.
    _s.store->init(_s.billingKey ? _s.billingKey() : std::string(), _s.debug);
    _isSupportIAP = _s.store->isSupported();
    logIap(std::string("store supported: ") + (_isSupportIAP ? "yes" : "no"));
    if (!_isSupportIAP) return;
    // Set before the first request goes out, so its answer finds a listener.
    _s.store->setListener(
        [this](const std::string& type, const std::string& data) { onStoreEvent(type, data); });
    later(FIRST_INFO_DELAY_MS, [this] { setAppStoreIapInfo(); });
}

void GooglePlayIabProxy::onStoreEvent(const std::string& type, const std::string& data) {
    using St = platform::StoreService;
    if (type == St::PRODUCT_INFO_RECEIVED) {
        onProductInfoReceived(data);
    } else if (type == St::PRODUCT_INFO_ERROR) {
        onProductInfoError(data);
    } else if (type == St::PURCHASE_SUCCESSFULL) {
        onPurchaseSuccessfull(data);
    } else if (type == St::PURCHASE_ERROR) {
        onPurchaseError(data);
    } else if (type == St::PURCHASE_ENABLED || type == St::PURCHASE_DISABLED) {
        logIap(type);
    } else {
        logError("unknown store event " + type);
    }
}

void GooglePlayIabProxy::setAppStoreIapInfo() {
    // The first request and five retries may fail: the sixth failure raises the count to 6, above
    // MAX_INFO_FAILS, and the timer it starts returns here without asking again.
    if (_inGetAppStoreIapInfo || _getIapInfoFailCount > MAX_INFO_FAILS || !_s.store) return;
    _inGetAppStoreIapInfo = true;
    _s.store->getProductInfo(_s.productIds ? _s.productIds() : std::vector<std::string>{}, {});
}

void GooglePlayIabProxy::onProductInfoError(const std::string& data) {
    // Unmarked so that the retry can pass the first test of setAppStoreIapInfo.
    _inGetAppStoreIapInfo = false;
    ++_getIapInfoFailCount;
    logError("product information failed (" + std::to_string(_getIapInfoFailCount) + ")");
    track("iapGetProductInfoError", data);
    later(INFO_RETRY_MS, [this] { setAppStoreIapInfo(); });
}

void GooglePlayIabProxy::onProductInfoReceived(const std::string& data) {
    // The request stays marked: the information is asked for once a run.
    auto info = nlohmann::json::parse(data, nullptr, false);
    if (!info.is_object()) {
        logError("product information is not a JSON object");
        return;
    }
    if (_s.finishIabInfo) _s.finishIabInfo(info);
    auto purchases = info.find("purchases");
    if (purchases == info.end() || !purchases->is_array() || purchases->empty()) return;
    logIap(std::to_string(purchases->size()) + " purchases not consumed yet");
    // Stored as JSON text, the form productIdOf parses; an entry that is not an object is dropped
    // later by validReceipt.
    for (const auto& p : *purchases) _validIapReceipts.push_back(p.dump());
    validReceipt();
}

void GooglePlayIabProxy::onPurchaseSuccessfull(const std::string& data) {
    auto id = productIdOf(data);
    track("iabSuccess1", id.value_or(""));
    logIap("purchase successful: " + id.value_or("(no product id)"));
    // This purchase's own receipt: its answer (or failure) ends the purchase in progress.
    _ownReceipt = data;
    // validReceipt takes from the back, so this receipt goes ahead of older ones: with A and B
    // waiting, P is checked first, then B, then A. A check already under way is finished before
    // it.
    _validIapReceipts.push_back(data);
    validReceipt();
}

void GooglePlayIabProxy::onPurchaseError(const std::string& data) {
    (void)data;  // the store's reason may quote the purchase: not logged
    logIap("purchase error: " + _inPurchaseProductId.value_or(""));
    track("iabFault1", _inPurchaseProductId.value_or(""));
    // Cleared after the log and the tracker have used it, and before the notification, so that a
    // new purchase is accepted from then on.
    _inPurchaseProductId.reset();
    sendNotification(F::IAP_PURCHASE_FINISH);
}

void GooglePlayIabProxy::startIapPurchase(const std::string& productId) {
    if (_inPurchaseProductId) {
        logIap("purchase of " + productId + " ignored: " + *_inPurchaseProductId + " in progress");
        return;
    }
    if (!_isSupportIAP || !_s.store) {
        // Nothing would ever answer: end the request now, so the shop stops waiting.
        logIap("purchase of " + productId + " refused: no store");
        sendNotification(F::SHOW_TOP_TIPS, TopTipsVo(text("serverFailTips")));
        sendNotification(F::IAP_PURCHASE_FINISH);
        return;
    }
    // Marked before the store is called, so an answer given during the call already finds the
    // purchase in progress.
    _inPurchaseProductId = productId;
    logIap("purchase " + productId);
    _s.store->purchase(productId);
}

// Starts the next check when none is running. Calling it during a check does nothing, since the
// answer handlers call it again once the slot is free.
void GooglePlayIabProxy::validReceipt() {
    while (!_currValidReceipt) {
        // An empty queue leaves the mark of a purchase in progress: only its own receipt or
        // its error ends it.
        if (_validIapReceipts.empty()) return;
        if (!(_s.isLogin && _s.isLogin())) {
            // One waiting timer serves all callers; without the flag, each receipt arriving before
            // login would start its own chain of timers.
            if (!_loginWait) {
                _loginWait = true;
                later(LOGIN_WAIT_MS, [this] {
                    _loginWait = false;
                    validReceipt();
                });
            }
            return;
        }
        std::string receipt = std::move(_validIapReceipts.back());
        _validIapReceipts.pop_back();
        auto id = productIdOf(receipt);
        if (!id) {
            // Nothing to credit or consume it by: logged and left in the store.
            logError("a receipt is not JSON or has no product id; not checked");
            // Only the player's own receipt ends the wait; an unreadable older one is dropped
            // without touching the purchase in progress.
            if (_ownReceipt && *_ownReceipt == receipt) {
                _ownReceipt.reset();
                _inPurchaseProductId.reset();
                sendNotification(F::IAP_PURCHASE_FINISH);
            }
            continue;
        }
        _currValidReceipt = std::move(receipt);
        const uint64_t no = ++_currReceiptNo;
        std::optional<std::string> detail = _s.detailByProductId ? _s.detailByProductId(*id) : std::nullopt;
        logIap("checking the receipt of " + *id);
        std::weak_ptr<bool> alive = _alive;
        auto result = [this, alive, no](const RemoteValue& v) {
            if (!alive.expired() && *alive.lock()) onValidReceiptResult(no, v);
        };
        auto fault = [this, alive, no](const RemotingFaultValue&) {
            if (!alive.expired() && *alive.lock()) onValidReceiptFault(no);
        };
        if (_s.validate) {
            _s.validate(*_currValidReceipt, detail, result, fault);
        } else {
            Remoting::validGooglePlayReceipt(*_currValidReceipt,
                                             detail ? RemoteValue(*detail) : RemoteValue(), result, fault);
        }
    }
}

// Frees the slot for the next check. The purchase mark goes only when the checked text equals the
// player's own receipt, so the answer to an older receipt leaves it set and startIapPurchase keeps
// ignoring further requests.
void GooglePlayIabProxy::releaseCurrent() {
    if (_currValidReceipt && _ownReceipt && *_ownReceipt == *_currValidReceipt) {
        _ownReceipt.reset();
        _inPurchaseProductId.reset();
    }
    _currValidReceipt.reset();
}

void GooglePlayIabProxy::onValidReceiptResult(uint64_t receiptNo, const RemoteValue& answer) {
    // An answer to check 2 that comes after check 3 began fails the number test; a repeated answer
    // to the latest check finds the slot empty.
    if (receiptNo != _currReceiptNo || !_currValidReceipt) return;
    sendNotification(F::IAP_PURCHASE_FINISH);
    if (auto vo = RegServerClass::read<IapVo>(answer)) {
        nlohmann::json receipt;
        productIdOf(*_currValidReceipt, &receipt);
        auto member = receipt.find("receipt");
        // dump writes JSON, so a text member keeps its quotes; a receipt without that member gives
        // the word null.
        const std::string consumeText = member == receipt.end() ? std::string("null") : member->dump();
        // Credit needs status 0 and a product id in the answer. Status -7 consumes without credit;
        // any other answer, a 0 with an empty id included, leaves the purchase unconsumed.
        if (vo->status == 0 && !vo->productId.empty()) {
            logIap("receipt accepted: " + vo->productId);
            finishPurchase(vo->productId, vo->val);
            if (_s.store) _s.store->consume("", consumeText);
            track("iapSuccess2", vo->productId);
        } else {
            logIap("receipt answered " + std::to_string(vo->status));
            if (vo->status == -7 && _s.store) _s.store->consume("", consumeText);
            track("iapFault3", std::to_string(vo->status));
        }
    } else {
        logError("the receipt check answered no purchase record");
    }
    // The slot must be freed first, as validReceipt returns at once while it is filled.
    releaseCurrent();
    validReceipt();
}

void GooglePlayIabProxy::onValidReceiptFault(uint64_t receiptNo) {
    if (receiptNo != _currReceiptNo || !_currValidReceipt) return;
    logError("the receipt check failed; the purchase stays in the store");
    sendNotification(F::IAP_PURCHASE_FINISH);
    // Tracked before releaseCurrent, which may clear the product id used as the label.
    track("iabFault2", _inPurchaseProductId.value_or(""));
    releaseCurrent();
    validReceipt();
}

void GooglePlayIabProxy::finishPurchase(const std::string& productId, int32_t val) {
    // An id that does not start with "d" gets neither the tip nor diamonds here.
    if (productId.empty() || productId[0] != 'd') return;
    // A missing price only leaves its place in the tip empty; the amount credited is val, taken
    // from the server's answer.
    const std::string price = _s.payValByProductId ? _s.payValByProductId(productId).value_or("") : "";
    const std::string tip = S::fillText("tipsBuyed", text("tipsBuyed"),
                                        {{"{val}", price},
                                         {"{val2}", std::to_string(val) + " " + text("shopDiamond")},
                                         {"{val3}", text("buyTypeBuy")}});
    sendNotification(F::SHOW_TOP_TIPS, TopTipsVo(tip));
    if (_s.changeDiamonds) _s.changeDiamonds(val);
}

void GooglePlayIabProxy::track(const std::string& action, const std::string& label) {
    sendNotification(F::TRACKER_ACTION, GAActionVo{"", action, label, 0});
}

}  // namespace billiard
