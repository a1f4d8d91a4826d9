/*
 * Sells products through a store's web pages and passes on only purchases whose signature verifies
 * with the billing key. init supplies that key; purchase then opens the buying page, whose return
 * address names an order, and fetchOrder gets the order's signed record and checks it.
 * getProductInfo applies the same check to purchases still waiting, and consume reports a purchase
 * token back to the store. Results become events sent from a later loop turn, and open requests
 * and timers are tracked so that destruction can cancel them.
 */
#include "platform/sdk/DesktopStoreService.h"

#include <cstdio>
#include <nlohmann/json.hpp>

#include "platform/core/LogText.h"
#include "platform/core/MainLoop.h"
#include "platform/core/WebAddress.h"
#include "platform/net/HttpClient.h"
#include "platform/store/StoreReceipt.h"

namespace platform {

namespace {

// Two ids "a" and "b" give "a,b"; an empty list gives an empty text.
std::string joined(const std::vector<std::string>& ids) {
    std::string out;
    for (const auto& id : ids) out += (out.empty() ? "" : ",") + id;
    return out;
}

// A receipt whose signed record verifies, re-made from that record alone; none otherwise.
std::optional<nlohmann::json> verifiedReceipt(const StoreSignatureKey& key, const nlohmann::json& receipt) {
    if (!receipt.is_object()) return std::nullopt;
    auto record = receipt.find("receipt");
    if (record == receipt.end() || !record->is_object()) return std::nullopt;
    auto r = StoreReceipt::fromRecordText(record->dump());
    if (!r || !key.verify(*r)) return std::nullopt;
    // productId is taken from the parsed record, so a different product named beside the record in
    // the answer has no effect.
    return nlohmann::json{{"productId", r->productId},
                          {"receipt", {{"data", r->data}, {"signature", r->signature}}}};
}

}  // namespace

DesktopStoreService::DesktopStoreService(Services services) : _s(std::move(services)) {}

// Lowering the shared flag first makes a callback that still arrives during or after the
// cancelling return before it uses a member.
DesktopStoreService::~DesktopStoreService() {
    *_alive = false;
    for (uint64_t id : _requests) _s.http.cancel(id);
    for (TimerId t : _timers) _s.loop.timers().cancel(t);
    if (_view) _view->dispose();
}

void DesktopStoreService::log(const std::string& line) const {
    if (_s.log) {
        _s.log("[store] " + line);
    } else {
        std::fprintf(stderr, "[store] %s\n", line.c_str());
    }
}

// getProductInfo and purchase answer with an error event until a key has decoded here. A later
// call replaces both the key and the debug flag, which only adds a log line for a completed
// purchase.
void DesktopStoreService::init(const std::string& billingKey, bool debug) {
    _debug = debug;
    // The key is configuration: it is never logged.
    _key = StoreSignatureKey::fromBase64(billingKey);
    // No key is a build without purchases; a key that does not decode is a configuration fault.
    if (!_key && !billingKey.empty())
        log("the billing key does not decode to an RSA public key: purchases are off");
}

void DesktopStoreService::emit(const std::string& type, const std::string& data) {
    // Always later, from the loop, never inside the call that caused it.
    auto alive = _alive;
    // The callback erases its own timer id, known only after setTimeout returns, so the id sits in
    // a shared slot.
    auto id = std::make_shared<TimerId>(0);
    *id = _s.loop.timers().setTimeout(0, [this, alive, id, type, data] {
        if (!*alive) return;
        _timers.erase(*id);
        if (_listener) _listener(type, data);
    });
    _timers.insert(*id);
}

// Returns 0 when the request did not start, a case in which the caller has to report the failure
// itself, as getProductInfo and fetchOrder do. Otherwise the id stays in _requests until done or
// failed runs.
uint64_t DesktopStoreService::request(const std::string& method, const std::string& address,
                                      const std::string& form,
                                      std::function<void(long, const std::string&)> done,
                                      std::function<void(const std::string&)> failed) {
    HttpClient::Request r;
    r.method = method;
    r.url = address;
    r.maxBodyBytes = kMaxAnswerBytes;
    // Redirects are not followed, so the account and purchase token in a request are not carried
    // on to another address.
    r.followRedirects = false;
    if (method == "POST") {
        r.body = form;
        r.contentType = "application/x-www-form-urlencoded";
    }
    auto alive = _alive;
    auto id = std::make_shared<uint64_t>(0);
    *id = _s.http.start(
        r,
        [this, alive, id, done](const HttpClient::Response& resp) {
            if (!*alive) return;
            _requests.erase(*id);
            done(resp.status, resp.body);
        },
        [this, alive, id, failed](const std::string& message) {
            if (!*alive) return;
            _requests.erase(*id);
            failed(message);
        });
    if (*id) _requests.insert(*id);
    return *id;
}

void DesktopStoreService::getProductInfo(const std::vector<std::string>& productIds,
                                         const std::vector<std::string>&) {
    if (!_key) return emit(PRODUCT_INFO_ERROR, "purchases are off");
    // The account is asked for anew with each request, so a change of account counts from the next
    // one; without a provider it is sent empty.
    const std::string address =
        _s.storeBase + "/store/products?" +
        WebAddress::buildQuery({{"account", _s.account ? _s.account() : ""}, {"ids", joined(productIds)}});
    const uint64_t id = request(
        "GET", address, "",
        [this](long status, const std::string& body) {
            auto j = nlohmann::json::parse(body, nullptr, false);
            if (status != 200 || !j.is_object()) {
                log("product information refused (" + std::to_string(status) + ")");
                return emit(PRODUCT_INFO_ERROR, "the store answered " + std::to_string(status));
            }
            // Each product's detail is passed on as JSON text inside the JSON, so the listener has
            // to parse it a second time, whereas the purchases are plain objects. Entries of an
            // unexpected type are skipped, and the event is still sent with empty collections if
            // nothing remains.
            nlohmann::json details = nlohmann::json::object();
            if (auto d = j.find("details"); d != j.end() && d->is_object())
                for (const auto& [pid, detail] : d->items())
                    if (detail.is_object()) details[pid] = detail.dump();
            nlohmann::json purchases = nlohmann::json::array();
            if (auto p = j.find("purchases"); p != j.end() && p->is_array()) {
                for (const auto& receipt : *p) {
                    if (auto good = verifiedReceipt(*_key, receipt)) {
                        purchases.push_back(*good);
                    } else {
                        log("a waiting purchase does not verify with the billing key: left out");
                    }
                }
            }
            emit(PRODUCT_INFO_RECEIVED,
                 nlohmann::json{{"details", details}, {"purchases", purchases}}.dump());
        },
        [this](const std::string& message) {
            log("product information failed: " + LogText::cut(message, 120));
            emit(PRODUCT_INFO_ERROR, message);
        });
    if (!id) emit(PRODUCT_INFO_ERROR, "the request could not start");
}

// The common end of a failed purchase. Only the log line is shortened; the event carries the whole
// product id and reason.
void DesktopStoreService::purchaseFailed(const std::string& productId, const std::string& why) {
    log("purchase of " + LogText::cut(productId, 40) + " ended: " + LogText::cut(why, 120));
    emit(PURCHASE_ERROR, nlohmann::json{{"productId", productId}, {"error", why}}.dump());
}

// Empties _view at once so that another purchase may open its page, and leaves the old view to a
// zero timer. The pointer is made shared because the timer's std::function must be copyable.
void DesktopStoreService::closeView() {
    if (!_view) return;
    _view->dispose();
    // Dropped later: this may run inside the view's own event.
    std::shared_ptr<WebView> retired(std::move(_view));
    auto id = std::make_shared<TimerId>(0);
    auto alive = _alive;
    *id = _s.loop.timers().setTimeout(0, [this, alive, id, retired] {
        if (*alive) _timers.erase(*id);
    });
    _timers.insert(*id);
}

void DesktopStoreService::purchase(const std::string& productId) {
    if (!_key) return purchaseFailed(productId, "purchases are off");
    // This test must come before the assignment on the next line, which would destroy the open
    // page. Only the page blocks a second purchase: once it has closed, an order may still be
    // being fetched.
    if (_view) return purchaseFailed(productId, "another purchase page is open");
    if (!_s.webViews || !(_view = _s.webViews())) return purchaseFailed(productId, "no web view");
    auto alive = _alive;
    WebView::Listener l;
    l.locationChange = [this, alive, productId](const std::string& location) {
        // A prefix test, since the store appends its answer as a query; the page's other addresses
        // are ignored.
        if (!*alive || location.rfind(kReturnAddress, 0) != 0) return;
        closeView();
        auto a = WebAddress::parse(location);
        const auto answer = WebAddress::parseQuery(a ? a->query : std::string());
        // With "?order=A17" the order A17 is fetched. A missing or empty order, or one above 64
        // bytes, ends the purchase with the answer's error text, or "no order" without one. The
        // address alone does not count as a purchase.
        if (auto order = WebAddress::value(answer, "order"); order && !order->empty() && order->size() <= 64)
            return fetchOrder(productId, *order);
        purchaseFailed(productId, WebAddress::value(answer, "error").value_or("no order"));
    };
    l.error = [this, alive, productId](const std::string& message) {
        if (!*alive) return;
        closeView();
        purchaseFailed(productId, "the purchase page failed: " + message);
    };
    _view->setListener(std::move(l));
    _view->attachToStage();
    _view->assignFocus();
    _view->loadUrl(_s.storeBase + "/store/buy?" +
                   WebAddress::buildQuery({{"account", _s.account ? _s.account() : ""},
                                           {"product", productId},
                                           {"redirect_uri", kReturnAddress}}));
}

void DesktopStoreService::fetchOrder(const std::string& productId, const std::string& orderId) {
    // The order id came from a page address and becomes one path segment here, so it is encoded
    // first.
    const std::string address = _s.storeBase + "/store/orders/" + WebAddress::encode(orderId) + "?" +
                                WebAddress::buildQuery({{"account", _s.account ? _s.account() : ""}});
    const uint64_t id = request(
        "GET", address, "",
        [this, productId](long status, const std::string& body) {
            auto j = nlohmann::json::parse(body, nullptr, false);
            // Bad JSON needs no test of its own: the discarded value is not an object, so
            // verifiedReceipt returns none, and it ends like a status other than 200.
            auto good = status == 200 ? verifiedReceipt(*_key, j) : std::nullopt;
            if (!good) return purchaseFailed(productId, "the store's purchase record does not verify");
            if (_debug) log("purchase of " + LogText::cut(productId, 40) + " done");
            emit(PURCHASE_SUCCESSFULL, good->dump());
        },
        [this, productId](const std::string& message) { purchaseFailed(productId, message); });
    if (!id) purchaseFailed(productId, "the request could not start");
}

void DesktopStoreService::consume(const std::string&, const std::string& receiptJson) {
    // Expects the text of the inner "receipt" object, data with signature, as verifiedReceipt
    // builds it, not the whole event. The outcome shows only in the log, and no event is sent.
    auto r = StoreReceipt::fromRecordText(receiptJson);
    if (!r) {
        log("consume: not a purchase record");
        return;
    }
    const std::string form =
        WebAddress::buildQuery({{"account", _s.account ? _s.account() : ""}, {"token", r->purchaseToken}});
    request(
        "POST", _s.storeBase + "/store/consume", form,
        [this](long status, const std::string&) {
            if (status != 200) log("consume refused (" + std::to_string(status) + ")");
        },
        [this](const std::string& message) { log("consume failed: " + LogText::cut(message, 120)); });
}

}  // namespace platform
