/*
 * Runs a network's log-in and consent step as two requests. get() checks the return address and
 * the requested answer type, then either grants at once to a signed-in user with earlier consent
 * or holds the request in the shared ProviderState and shows a form. post() takes the held request
 * back by the form's nonce, records the decision and ends in the same grant(). The Flow chooses
 * between token and code answers, and the redirect carries the result in the fragment or the
 * query.
 */
#include "AuthorizeDialog.h"

#include <httplib.h>

#include "HtmlPage.h"
#include "SiteRequests.h"

namespace providers {

using platform::WebAddress;

// The network's name is part of the kind, so get() and post() of one network agree on it and forms
// of different networks are held apart.
std::string AuthorizeDialog::kind() const {
    return std::string("authorize-") + networkName(_flow.network);
}

void AuthorizeDialog::get(const httplib::Request& req, httplib::Response& res) {
    const std::string appId = SiteRequests::param(req, "client_id");
    const std::string redirect = SiteRequests::param(req, "redirect_uri");
    const std::string state = SiteRequests::param(req, "state");
    // This check must stay first: the later refusals are sent to this address by redirect, so an
    // address that fails gets a page here instead.
    if (!SiteRequests::allowedReturn(redirect)) {
        SiteRequests::html(res, 400,
                           HtmlPage::message(_flow.title,
                                             "The return address must be an https address, or an "
                                             "http address on this machine, without a fragment."));
        return;
    }
    const std::string type = SiteRequests::param(req, "type");
    const std::string responseType = SiteRequests::param(req, "response_type");
    // A token request wins over a code request: "code token" sets asksToken and thereby clears
    // asksCode. A request that names no type at all counts as asking for a code.
    const bool asksToken = type == "user_agent" || responseType.find("token") != std::string::npos;
    const bool asksCode = !asksToken && (responseType.empty() || responseType == "code");
    // Code answers travel in the query in every case; token answers go in the fragment unless
    // response_mode is "query".
    const bool inFragment = _flow.tokenFlow && SiteRequests::param(req, "response_mode") != "query";
    if (_flow.tokenFlow ? !asksToken : !asksCode) {
        SiteRequests::redirect(res, redirect,
                               {{"error", "unsupported_response_type"},
                                {"error_description", _flow.tokenFlow ? "only token answers are given here"
                                                                      : "only code answers are given here"},
                                {"state", state}},
                               inFragment);
        return;
    }
    auto user = _state.browserUser(_flow.network);
    // Consent is looked up by network, user and app together, so agreeing to one app does not skip
    // the page for another.
    if (user && _state.hasConsent(_flow.network, user->key, appId)) {
        grant(res, *user, appId, redirect, state, inFragment);
        return;
    }
    // The request stays on the server and the form carries only the nonce, so post() uses the app,
    // address and state that get() accepted and not values sent by the browser.
    nlohmann::json held = {
        {"appId", appId}, {"redirect", redirect}, {"state", state}, {"inFragment", inFragment}};
    // The key is left out when nobody is signed in; post() reads its absence as "take the user
    // chosen in the form".
    if (user) held["user"] = user->key;
    auto nonce = _state.holdDialog(kind(), held);
    if (!nonce) {
        SiteRequests::html(res, 500, HtmlPage::message(_flow.title, "The page could not be prepared."));
        return;
    }
    std::string body = "<form method=\"post\" action=\"" + HtmlPage::escape(_flow.consentPath) +
                       "\"><input type=\"hidden\" name=\"form\" value=\"" + *nonce + "\">";
    body += "<p><b>Orvanta</b> (app id \"" + HtmlPage::escape(appId) +
            "\") asks for your name, your profile picture and your friend list.</p>";
    if (user) {
        body += "<p>Signed in as <b>" + HtmlPage::escape(user->name) + "</b>.</p>";
    } else {
        body += "<fieldset><legend>Sign in as a test user</legend>";
        // The first user is preselected, so submitting without a choice still names someone.
        bool first = true;
        for (const auto& u : _state.users()) {
            body += "<label><input type=\"radio\" name=\"user\" value=\"" + HtmlPage::escape(u.key) + "\"" +
                    (first ? " checked" : "") + "> " + HtmlPage::escape(u.name) + "</label>";
            first = false;
        }
        body += "</fieldset>";
    }
    body +=
        "<button type=\"submit\" name=\"decision\" value=\"allow\">Allow</button>"
        "<button type=\"submit\" name=\"decision\" value=\"deny\">Cancel</button></form>";
    SiteRequests::html(res, 200, HtmlPage::page(_flow.title, body));
}

void AuthorizeDialog::post(const httplib::Request& req, httplib::Response& res) {
    // Taking the dialog uses it up, so a second submit of the same form ends on the error page and
    // grants nothing twice.
    auto held = _state.takeDialog(kind(), SiteRequests::param(req, "form"));
    if (!held) {
        SiteRequests::html(res, 400,
                           HtmlPage::message(_flow.title,
                                             "This form has expired or was sent already; "
                                             "open the page again."));
        return;
    }
    const std::string appId = held->value("appId", "");
    const std::string redirect = held->value("redirect", "");
    const std::string state = held->value("state", "");
    const bool inFragment = held->value("inFragment", true);
    // Anything other than "allow", a missing decision included, counts as a refusal.
    if (SiteRequests::param(req, "decision") != "allow") {
        // A copy is extended here because _flow is shared by all requests to this dialog.
        auto pairs = _flow.denied;
        pairs.emplace_back("state", state);
        SiteRequests::redirect(res, redirect, pairs, inFragment);
        return;
    }
    // A user held since get() takes precedence over the form field, so the answer is for the
    // person the page named.
    const std::string key =
        held->contains("user") ? held->value("user", "") : SiteRequests::param(req, "user");
    auto user = _state.userByKey(key);
    if (!user) {
        SiteRequests::html(res, 400, HtmlPage::message(_flow.title, "No such test user."));
        return;
    }
    // Both records are what get() looks for: with them, the next request from the same app goes
    // straight to grant().
    _state.addConsent(_flow.network, user->key, appId);
    _state.setBrowserUser(_flow.network, user->key);
    grant(res, *user, appId, redirect, state, inFragment);
}

// Both callers have settled user and consent before this point. If no token or code can be made,
// the browser gets an error page and the app receives no redirect.
void AuthorizeDialog::grant(httplib::Response& res, const TestUser& user, const std::string& appId,
                            const std::string& redirect, const std::string& state, bool inFragment) {
    WebAddress::Pairs pairs;
    if (_flow.tokenFlow) {
        auto grant = _state.issueToken(_flow.network, user.key, appId);
        if (!grant) {
            SiteRequests::html(res, 500, HtmlPage::message(_flow.title, "No token could be made."));
            return;
        }
        pairs = {{"access_token", grant->token},
                 {"token_type", "bearer"},
                 {"expires_in", std::to_string(grant->expiresInSec)}};
        if (_flow.withOpenId) pairs.emplace_back("openid", ProviderState::networkId(_flow.network, user));
    } else {
        // The code is issued together with the app id and return address, which ties it to this
        // request.
        auto code = _state.issueCode(_flow.network, user.key, appId, redirect);
        if (!code) {
            SiteRequests::html(res, 500, HtmlPage::message(_flow.title, "No code could be made."));
            return;
        }
        pairs = {{"code", *code}};
    }
    if (!state.empty()) pairs.emplace_back("state", state);
    SiteRequests::redirect(res, redirect, pairs, inFragment);
}

}  // namespace providers
