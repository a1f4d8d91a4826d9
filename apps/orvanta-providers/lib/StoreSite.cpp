/*
 * Serves a small store over HTTP: it looks up products, shows a purchase page, takes its form, and
 * hands out signed receipts until they are consumed. A purchase runs through buyPage, which parks
 * its details in the StoreState under a nonce, then buyForm, which trades the nonce for a signed
 * order and sends the browser back with the order id. The client then fetches the receipt by that
 * id and consumes its token; until then the purchase keeps appearing in the products answer. The
 * site itself holds only references, so the state and the key must outlive it.
 */
#include "StoreSite.h"

#include <httplib.h>

#include "HtmlPage.h"
#include "SiteRequests.h"

namespace providers {

namespace {

// Empty parts are dropped and the list stops at 50 ids, so one request causes at most 50 look-ups.
// "a,,b" gives a and b. For "a," the last start equals the text's size, which the loop still
// allows; the part found there is empty and the loop ends.
std::vector<std::string> splitIds(const std::string& text) {
    std::vector<std::string> out;
    size_t start = 0;
    while (start <= text.size() && out.size() < 50) {
        const size_t comma = text.find(',', start);
        const std::string id =
            text.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
        if (!id.empty()) out.push_back(id);
        if (comma == std::string::npos) break;
        start = comma + 1;
    }
    return out;
}

void jsonError(httplib::Response& res, int status, const std::string& message) {
    SiteRequests::json(res, status, {{"error", message}});
}

}  // namespace

StoreSite::StoreSite(StoreState& state, const StoreKey& key) : _state(state), _key(key) {}

// The cast matters because isalnum is undefined for negative values, which a plain char can hold
// for non-ASCII bytes.
bool StoreSite::isAccount(const std::string& text) {
    if (text.empty() || text.size() > 128) return false;
    for (char c : text)
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '.' && c != '_' && c != ':' && c != '-')
            return false;
    return true;
}

// The handlers capture this, so the site must live as long as the server can call them.
void StoreSite::install(httplib::Server& server) {
    using Req = httplib::Request;
    using Res = httplib::Response;
    // Every route goes through the same wrapper; a new route should be registered with it too.
    auto on = [](auto fn) { return SiteRequests::checked(fn); };
    server.Get("/store/products", on([this](const Req& q, Res& r) { products(q, r); }));
    server.Get("/store/buy", on([this](const Req& q, Res& r) { buyPage(q, r); }));
    server.Post("/store/buy", on([this](const Req& q, Res& r) { buyForm(q, r); }));
    // The group in the pattern becomes matches[1] in orderRecord. Ids made by
    // StoreState::addOrder, such as GPA.1234-5678-9012-34567, have 24 characters and fit both the
    // character set and the limit of 64.
    server.Get(R"(/store/orders/([A-Za-z0-9.\-]{1,64}))",
               on([this](const Req& q, Res& r) { orderRecord(q, r); }));
    server.Post("/store/consume", on([this](const Req& q, Res& r) { consume(q, r); }));
    server.Get("/store/license", on([this](const Req&, Res& r) {
                   r.status = 200;
                   r.set_content(_key.publicKeyBase64() + "\n", "text/plain");
               }));
}

// The record goes in as a string, exactly as it was signed. Nesting it as a JSON object could
// change its bytes, and the signature would no longer match.
nlohmann::json StoreSite::receiptOf(const StoreState::Order& order) const {
    return {{"productId", order.productId},
            {"receipt", {{"data", order.data}, {"signature", order.signature}}}};
}

// Ids the store doesn't know are left out of the details instead of failing the request, and a
// repeated id just overwrites its own entry. The purchases don't depend on the ids: every
// unconsumed order of the account is listed.
void StoreSite::products(const httplib::Request& req, httplib::Response& res) {
    const std::string account = SiteRequests::param(req, "account");
    if (!isAccount(account)) return jsonError(res, 400, "no store account");
    nlohmann::json details = nlohmann::json::object();
    for (const auto& id : splitIds(SiteRequests::param(req, "ids")))
        if (auto p = _state.product(id))
            details[id] = {{"productId", p->id}, {"type", "inapp"}, {"price", p->price}, {"title", p->title}};
    nlohmann::json purchases = nlohmann::json::array();
    for (const auto& o : _state.unconsumed(account)) purchases.push_back(receiptOf(o));
    SiteRequests::json(res, 200, {{"details", details}, {"purchases", purchases}});
}

void StoreSite::buyPage(const httplib::Request& req, httplib::Response& res) {
    const std::string account = SiteRequests::param(req, "account");
    const std::string productId = SiteRequests::param(req, "product");
    const std::string back = SiteRequests::param(req, "redirect_uri");
    // Checked before anything else, and failures here are shown as pages, not sent back. buyForm
    // later redirects to the stored address without checking it again, so an address must pass
    // here before it is held.
    if (!SiteRequests::allowedReturn(back))
        return SiteRequests::html(res, 400,
                                  HtmlPage::message("Bad request", "The return address is not allowed."));
    if (!isAccount(account))
        return SiteRequests::html(res, 400, HtmlPage::message("Bad request", "No store account was given."));
    auto product = _state.product(productId);
    if (!product)
        return SiteRequests::html(res, 404,
                                  HtmlPage::message("Not for sale", "The store sells no such product."));
    // The account, product and return address stay on the server; the form carries only the nonce
    // and the decision, so what is bought is what this page showed.
    auto nonce = _state.holdPage({account, product->id, back});
    if (!nonce) return SiteRequests::html(res, 500, HtmlPage::message("Store error", "Please try again."));
    const std::string body =
        "<form method=\"post\" action=\"/store/buy\"><input type=\"hidden\" name=\"form\" value=\"" + *nonce +
        "\"><p>Buy <b>" + HtmlPage::escape(product->title) + "</b> for <b>" +
        HtmlPage::escape(product->price) + "</b>?</p><p>Store account: " + HtmlPage::escape(account) +
        "</p><button type=\"submit\" name=\"decision\" value=\"buy\">Buy</button>"
        "<button type=\"submit\" name=\"decision\" value=\"cancel\">Cancel</button></form>";
    SiteRequests::html(res, 200, HtmlPage::page("Confirm your purchase", body));
}

void StoreSite::buyForm(const httplib::Request& req, httplib::Response& res) {
    // Taking the page uses it up whatever the decision, so posting the form a second time ends in
    // the 400 page and makes no second order.
    auto page = _state.takePage(SiteRequests::param(req, "form"));
    if (!page)
        return SiteRequests::html(
            res, 400, HtmlPage::message("Expired", "This purchase page was used or has expired."));
    // Any decision but "buy", a missing one included, counts as cancelling.
    if (SiteRequests::param(req, "decision") != "buy")
        return SiteRequests::redirect(res, page->returnAddress, {{"error", "cancelled"}}, false);
    // The signer is passed as a function, so StoreState can build and store the record without
    // knowing the key. If signing or storing fails, the game gets "store_error" and no order id.
    auto order = _state.addOrder(page->account, page->productId,
                                 [this](const std::string& d) { return _key.sign(d); });
    if (!order) return SiteRequests::redirect(res, page->returnAddress, {{"error", "store_error"}}, false);
    SiteRequests::redirect(res, page->returnAddress, {{"order", order->orderId}}, false);
}

void StoreSite::orderRecord(const httplib::Request& req, httplib::Response& res) {
    const std::string account = SiteRequests::param(req, "account");
    auto order = _state.order(req.matches[1]);
    // Another account's order is as unknown as a missing one.
    if (!order || !isAccount(account) || order->account != account)
        return jsonError(res, 404, "no such order");
    SiteRequests::json(res, 200, receiptOf(*order));
}

// A repeated call for the same token answers 404, because StoreState::consume only matches
// purchases still waiting. A client whose first answer got lost can therefore see 404 for a
// purchase that is consumed.
void StoreSite::consume(const httplib::Request& req, httplib::Response& res) {
    const std::string account = SiteRequests::param(req, "account");
    const std::string token = SiteRequests::param(req, "token");
    if (!isAccount(account) || token.empty()) return jsonError(res, 400, "account and token are needed");
    if (!_state.consume(account, token)) return jsonError(res, 404, "no such purchase waiting");
    SiteRequests::json(res, 200, {{"consumed", true}});
}

}  // namespace providers
