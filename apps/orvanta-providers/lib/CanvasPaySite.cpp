/*
 * Serves a test payment dialog, an offer wall and a signed payment look-up as routes on one HTTP
 * server. A purchase passes from payPage() through a dialog held in ProviderState to payConfirm(),
 * which stores the payment in WallState and sends the browser back with its id; lookUp() later
 * reads that payment. The wall works without a held dialog: its form repeats the opening
 * parameters, wallComplete() records and reports the offer, and then wallPage() draws the list
 * again. The state objects and the reporter are held by reference and must outlive this object.
 */
#include "CanvasPaySite.h"

#include <httplib.h>

#include <cctype>

#include "HtmlPage.h"
#include "SiteRequests.h"
#include "WallPages.h"

namespace providers {

namespace {

const platform::WebAddress::Pairs kCancelled = {{"error_code", "4201"},
                                                {"error_message", "User canceled the Dialog flow"}};

// Ids the lobby server issues and product ids: letters, digits, '_' and '-', 1 to 64.
bool plainId(const std::string& id) {
    // Empty ids are refused here, so a missing request parameter fails the same check as a
    // malformed one.
    if (id.empty() || id.size() > 64) return false;
    for (unsigned char c : id)
        if (!std::isalnum(c) && c != '_' && c != '-') return false;
    return true;
}

}  // namespace

CanvasPaySite::CanvasPaySite(ProviderState& state, WallState& walls, const WallReporter& reporter)
    : _state(state), _walls(walls), _reporter(reporter) {}

// The handlers capture this object by pointer, so it must stay alive and in place for as long as
// the server can answer requests.
void CanvasPaySite::install(httplib::Server& server) {
    using Req = httplib::Request;
    using Res = httplib::Response;
    // Each route goes through the same SiteRequests::checked wrapper; a new route should be added
    // through it too.
    auto on = [](auto fn) { return SiteRequests::checked(fn); };
    server.Get("/canvas/pay", on([this](const Req& q, Res& r) { payPage(q, r); }));
    server.Post("/canvas/pay/confirm", on([this](const Req& q, Res& r) { payConfirm(q, r); }));
    server.Get("/canvas/trialpay", on([this](const Req& q, Res& r) { wallPage(q, r, ""); }));
    server.Post("/canvas/trialpay/complete", on([this](const Req& q, Res& r) { wallComplete(q, r); }));
    // The pattern admits 1 to 32 digits, and its one group is what lookUp() reads as matches[1].
    server.Get(R"(/payments/([0-9]{1,32}))", on([this](const Req& q, Res& r) { lookUp(q, r); }));
}

// A valid token in the request decides first; the user signed in at the browser is only the
// fallback. The result is empty when neither names anyone.
std::optional<TestUser> CanvasPaySite::payer(const httplib::Request& req) const {
    if (auto who = _state.validToken(Network::Social, SiteRequests::token(req))) return who->user;
    return _state.browserUser(Network::Social);
}

void CanvasPaySite::payPage(const httplib::Request& req, httplib::Response& res) {
    const std::string redirect = SiteRequests::param(req, "redirect_uri");
    const std::string product = SiteRequests::param(req, "product");
    const std::string requestId = SiteRequests::param(req, "request_id");
    // The address is checked before anything is held, because payConfirm() later redirects to the
    // held copy without checking it again.
    if (!SiteRequests::allowedReturn(redirect)) {
        SiteRequests::html(res, 400, HtmlPage::message("Buy diamonds", "The return address is not allowed."));
        return;
    }
    if (!plainId(product) || !plainId(requestId)) {
        SiteRequests::html(res, 400, HtmlPage::message("Buy diamonds", "No pack or request is named."));
        return;
    }
    auto user = payer(req);
    if (!user) {
        SiteRequests::html(res, 401,
                           HtmlPage::message("Buy diamonds", "Log in to the social network first."));
        return;
    }
    // Pack, request id, address and user are fixed at this moment. The form carries only the
    // nonce, so the purchase confirmed is the one that was shown.
    auto nonce = _state.holdDialog(
        "pay", {{"redirect", redirect}, {"product", product}, {"request", requestId}, {"user", user->key}});
    if (!nonce) {
        SiteRequests::html(res, 500, HtmlPage::message("Buy diamonds", "The page could not be prepared."));
        return;
    }
    const std::string body =
        "<form method=\"post\" action=\"/canvas/pay/confirm\"><input type=\"hidden\" name=\"form\" value=\"" +
        *nonce + "\"><p>Pack <b class=\"product\">" + HtmlPage::escape(product) + "</b> for <b>" +
        HtmlPage::escape(user->name) +
        "</b>.</p><p>This test payment charges nothing.</p>"
        "<button type=\"submit\" name=\"decision\" value=\"buy\">Buy</button>"
        "<button type=\"submit\" name=\"decision\" value=\"cancel\">Cancel</button></form>";
    SiteRequests::html(res, 200, HtmlPage::page("Buy diamonds", body));
}

void CanvasPaySite::payConfirm(const httplib::Request& req, httplib::Response& res) {
    // The dialog is used up by this call, so sending the form twice cannot add a second payment.
    auto held = _state.takeDialog("pay", SiteRequests::param(req, "form"));
    if (!held) {
        SiteRequests::html(res, 400,
                           HtmlPage::message("Buy diamonds", "This form has expired or was sent already."));
        return;
    }
    const std::string redirect = held->value("redirect", "");
    // Only "buy" pays; a missing or unknown decision returns to the game as a cancellation.
    if (SiteRequests::param(req, "decision") != "buy") {
        SiteRequests::redirect(res, redirect, kCancelled, false);
        return;
    }
    // The buyer is the user held with the dialog and not a fresh payer() result, so a change of
    // log-in while the page is open does not move the payment to someone else.
    auto user = _state.userByKey(held->value("user", ""));
    if (!user) {
        SiteRequests::html(res, 400, HtmlPage::message("Buy diamonds", "No such test user."));
        return;
    }
    // The payment is stored before the redirect that names it, so a look-up made as soon as the
    // game receives the id can find it.
    auto paid = _walls.addPayment(held->value("request", ""), held->value("product", ""), user->socialId);
    if (!paid) {
        SiteRequests::html(res, 500, HtmlPage::message("Buy diamonds", "The payment could not be kept."));
        return;
    }
    SiteRequests::redirect(
        res, redirect, {{"status", paid->status}, {"payment_id", paid->id}, {"request_id", paid->requestId}},
        false);
}

// Serves both the first opening, with an empty notice, and the redraw after a completion. It reads
// its parameters from the request each time, so the form's hidden fields must keep the names used
// here.
void CanvasPaySite::wallPage(const httplib::Request& req, httplib::Response& res, const std::string& notice) {
    const std::string redirect = SiteRequests::param(req, "redirect_uri");
    const std::string requestId = SiteRequests::param(req, "request_id");
    const std::string thirdPartyId = SiteRequests::param(req, "third_party_id");
    if (!SiteRequests::allowedReturn(redirect)) {
        SiteRequests::html(res, 400,
                           HtmlPage::message("Earn diamonds", "The return address is not allowed."));
        return;
    }
    if (!plainId(requestId) || !plainId(thirdPartyId)) {
        SiteRequests::html(res, 400,
                           HtmlPage::message("Earn diamonds", "The wall was not opened by the game."));
        return;
    }
    auto user = payer(req);
    if (!user) {
        SiteRequests::html(res, 401,
                           HtmlPage::message("Earn diamonds", "Log in to the social network first."));
        return;
    }
    WallPages::Form form{"/canvas/trialpay/complete",
                         {{"redirect_uri", redirect},
                          {"request_id", requestId},
                          {"third_party_id", thirdPartyId},
                          {"user", user->key}},
                         redirect + (redirect.find('?') == std::string::npos ? "?" : "&") + "closed=1"};
    SiteRequests::html(
        res, 200,
        WallPages::offerList("Earn diamonds", _walls.completions("web", user->socialId), form, notice));
}

void CanvasPaySite::wallComplete(const httplib::Request& req, httplib::Response& res) {
    auto user = payer(req);
    // The form's user field counts only when neither a token nor the browser's log-in names a
    // player.
    if (!user) user = _state.userByKey(SiteRequests::param(req, "user"));
    const std::string requestId = SiteRequests::param(req, "request_id");
    if (!user || !plainId(requestId)) {
        SiteRequests::html(res, 400,
                           HtmlPage::message("Earn diamonds", "The wall was not opened by the game."));
        return;
    }
    // The completion is recorded before the report is tried, so a failed report does not lose it.
    auto done = _walls.complete("web", user->socialId, SiteRequests::param(req, "offer"));
    if (!done) {
        SiteRequests::html(res, 400, HtmlPage::message("Earn diamonds", "No such offer."));
        return;
    }
    std::string notice;
    // An offer reported earlier is not reported again, so repeating it brings no second report of
    // its diamonds.
    if (done->reported) {
        notice = "This offer was completed already.";
    } else if (std::string why;
               _reporter.report("web", done->completionId, done->diamonds, "requestId", requestId, &why)) {
        // Marked only after the report succeeded. When it fails the completion stays unreported,
        // and completing the same offer again retries the report, with the request id of that
        // later form.
        _walls.markReported(done->completionId);
        notice = "Done: " + std::to_string(done->diamonds) + " diamonds wait in the game.";
    } else {
        notice = "The game's server could not be told yet (" + why + "); complete it again later.";
    }
    wallPage(req, res, notice);
}

void CanvasPaySite::lookUp(const httplib::Request& req, httplib::Response& res) {
    // The signature is checked over the method, the path and an empty body, before the payment is
    // looked up, so an unsigned caller gets 403 whether or not the id exists.
    if (!_reporter.verify("GET", req.path, "", req.get_header_value(server::InternalCallSigner::TIME_HEADER),
                          req.get_header_value(server::InternalCallSigner::SIGNATURE_HEADER))) {
        SiteRequests::json(res, 403, {{"error", "not signed"}});
        return;
    }
    auto p = _walls.payment(req.matches[1]);
    if (!p) {
        SiteRequests::json(res, 404, {{"error", "no such payment"}});
        return;
    }
    SiteRequests::json(res, 200,
                       {{"id", p->id},
                        {"status", p->status},
                        {"request_id", p->requestId},
                        {"product", p->productId},
                        {"user_id", p->userId}});
}

}  // namespace providers
