/*
 * Serves a test social network over HTTP: log-in, a small graph, token checks, and dialogs for app
 * requests and feed posts. install ties the routes to the methods; users, tokens, consents, held
 * dialogs and posts live in the shared ProviderState. Graph calls go through authorised, which
 * either yields the token's user or writes the error. The request and feed dialogs take two steps:
 * the page holds its input in the state and puts the nonce in the form, then the post takes that
 * entry back by the nonce and redirects to the held address.
 */
#include "SocialSite.h"

#include <httplib.h>

#include <algorithm>

#include "AvatarPicture.h"
#include "HtmlPage.h"
#include "SiteRequests.h"

namespace providers {

using platform::WebAddress;

namespace {

enum class Audience { All, AppUsers, NonUsers };

// Searches for substrings, so it reads a bare name as well as one inside a list such as
// ["app_users"]. Neither name contains the other; when both occur, non-users win, and anything
// else means no filter.
Audience audienceOf(const std::string& filters) {
    if (filters.find("app_non_users") != std::string::npos) return Audience::NonUsers;
    if (filters.find("app_users") != std::string::npos) return Audience::AppUsers;
    return Audience::All;
}

// The names must be ones audienceOf reads back to the same value, because requestsPage holds the
// name and requestsSend parses it again; "all" matches neither filter and so gives All.
const char* audienceName(Audience a) {
    switch (a) {
        case Audience::AppUsers:
            return "app_users";
        case Audience::NonUsers:
            return "app_non_users";
        case Audience::All:
            break;
    }
    return "all";
}

const WebAddress::Pairs kCancelled = {{"error_code", "4201"},
                                      {"error_message", "User canceled the Dialog flow"}};

// Radio buttons with the first user checked, so a form sent untouched still names a user. Keys and
// names are escaped; legend is not, so it must be constant text.
std::string userPicker(const std::vector<TestUser>& users, const char* legend) {
    std::string body = std::string("<fieldset><legend>") + legend + "</legend>";
    bool first = true;
    for (const auto& u : users) {
        body += "<label><input type=\"radio\" name=\"user\" value=\"" + HtmlPage::escape(u.key) + "\"" +
                (first ? " checked" : "") + "> " + HtmlPage::escape(u.name) + "</label>";
        first = false;
    }
    return body + "</fieldset>";
}

}  // namespace

// _canvasLogin takes its refusal pairs from _oauth, which works only because _oauth is declared
// first in the class and members are built in declaration order.
SocialSite::SocialSite(ProviderState& state, std::string base)
    : _state(state),
      _base(std::move(base)),
      _oauth(state, {Network::Social,
                     "Log in to the social network",
                     "/dialog/oauth/consent",
                     true,
                     false,
                     {{"error", "access_denied"},
                      {"error_code", "200"},
                      {"error_description", "Permissions error"},
                      {"error_reason", "user_denied"}}}),
      _canvasLogin(state, {Network::Social, "Log in to play on the social network", "/canvas/login/consent",
                           true, false, _oauth.flow().denied}) {}

void SocialSite::install(httplib::Server& server) {
    using Req = httplib::Request;
    using Res = httplib::Response;
    // Each handler passes through the parameter limits first. The lambdas keep this, so the site
    // must outlive the server's use of them.
    auto on = [](auto fn) { return SiteRequests::checked(fn); };
    server.Get("/dialog/oauth", on([this](const Req& q, Res& r) { _oauth.get(q, r); }));
    server.Post("/dialog/oauth/consent", on([this](const Req& q, Res& r) { _oauth.post(q, r); }));
    server.Get("/canvas/login", on([this](const Req& q, Res& r) { _canvasLogin.get(q, r); }));
    server.Post("/canvas/login/consent", on([this](const Req& q, Res& r) { _canvasLogin.post(q, r); }));
    server.Get("/canvas/login_status", on([this](const Req& q, Res& r) { loginStatus(q, r); }));
    // The action handed to each page must be the path of its matching Post route, since the form
    // is sent there.
    server.Get("/dialog/apprequests",
               on([this](const Req& q, Res& r) { requestsPage(q, r, "/dialog/apprequests/send"); }));
    server.Post("/dialog/apprequests/send", on([this](const Req& q, Res& r) { requestsSend(q, r); }));
    server.Get("/canvas/apprequests",
               on([this](const Req& q, Res& r) { requestsPage(q, r, "/canvas/apprequests/send"); }));
    server.Post("/canvas/apprequests/send", on([this](const Req& q, Res& r) { requestsSend(q, r); }));
    server.Get("/dialog/feed", on([this](const Req& q, Res& r) { feedPage(q, r, "/dialog/feed/post"); }));
    server.Post("/dialog/feed/post", on([this](const Req& q, Res& r) { feedPost(q, r); }));
    server.Get("/canvas/feed", on([this](const Req& q, Res& r) { feedPage(q, r, "/canvas/feed/post"); }));
    server.Post("/canvas/feed/post", on([this](const Req& q, Res& r) { feedPost(q, r); }));
    server.Get("/me", on([this](const Req& q, Res& r) { me(q, r); }));
    server.Get("/me/friends", on([this](const Req& q, Res& r) { friends(q, r); }));
    server.Get("/debug_token", on([this](const Req& q, Res& r) { debugToken(q, r); }));
    server.Get("/logout.php", on([this](const Req& q, Res& r) { logout(q, r); }));
    // A regular expression: its group becomes req.matches[1], the id that picture looks up, and
    // limits it to 1 to 32 digits.
    server.Get(R"(/(\d{1,32})/picture)", on([this](const Req& q, Res& r) { picture(q, r); }));
}

// On failure the answer is already written, so a caller must return at once without touching res.
// All three failures share status 400, the type and code 190; the message and, for expired or
// revoked tokens, the subcode tell them apart.
std::optional<ProviderState::TokenInfo> SocialSite::authorised(const httplib::Request& req,
                                                               httplib::Response& res) {
    auto info = _state.inspectToken(Network::Social, SiteRequests::token(req));
    nlohmann::json error = {{"type", "OAuthException"}, {"code", 190}};
    switch (info.state) {
        case ProviderState::TokenState::Valid:
            return info;
        case ProviderState::TokenState::Expired:
            error["message"] = "Error validating access token: Session has expired.";
            error["error_subcode"] = 463;
            break;
        case ProviderState::TokenState::Revoked:
            error["message"] = "Error validating access token: The user has logged out.";
            error["error_subcode"] = 460;
            break;
        case ProviderState::TokenState::Unknown:
            error["message"] = "Invalid OAuth access token.";
            break;
    }
    SiteRequests::json(res, 400, {{"error", error}});
    return std::nullopt;
}

void SocialSite::me(const httplib::Request& req, httplib::Response& res) {
    auto who = authorised(req, res);
    if (!who) return;
    std::string fields = SiteRequests::param(req, "fields");
    if (fields.empty()) fields = "id,name";
    // Starts as an object so that a list with no known field answers {} and not null.
    nlohmann::json out = nlohmann::json::object();
    size_t start = 0;
    // Splits at commas, dropping unknown names. For "id,name" start goes 0, 3, 8, and the loop
    // ends as 8 exceeds the size 7. The <= lets a trailing comma give one last empty name, which
    // matches nothing.
    while (start <= fields.size()) {
        size_t end = fields.find(',', start);
        if (end == std::string::npos) end = fields.size();
        const std::string f = fields.substr(start, end - start);
        if (f == "id") out["id"] = who->user.socialId;
        if (f == "name") out["name"] = who->user.name;
        if (f == "picture")
            out["picture"] = {{"data",
                               {{"url", pictureAddress(who->user)},
                                {"width", AvatarPicture::kSide},
                                {"height", AvatarPicture::kSide},
                                {"is_silhouette", false}}}};
        if (f == "currency")
            out["currency"] = {
                {"user_currency", "USD"}, {"usd_exchange_inverse", 1}, {"currency_offset", 100}};
        start = end + 1;
    }
    SiteRequests::json(res, 200, out);
}

void SocialSite::friends(const httplib::Request& req, httplib::Response& res) {
    auto who = authorised(req, res);
    if (!who) return;
    nlohmann::json data = nlohmann::json::array();
    for (const auto& f : _state.friendsOf(who->user.key))
        data.push_back({{"id", f.socialId}, {"name", f.name}});
    // Read before data is moved into the answer, or the total would no longer be the number of
    // friends.
    const size_t count = data.size();
    SiteRequests::json(res, 200, {{"data", std::move(data)}, {"summary", {{"total_count", count}}}});
}

void SocialSite::picture(const httplib::Request& req, httplib::Response& res) {
    AvatarPicture::serve(res, _state.userByNetworkId(Network::Social, req.matches[1]));
}

// Inspects the token given as input_token and answers 200 even for a bad one; the verdict is
// is_valid. Expired and revoked tokens still show their app, user and times, while an unknown one
// has only the error to show.
void SocialSite::debugToken(const httplib::Request& req, httplib::Response& res) {
    auto info = _state.inspectToken(Network::Social, SiteRequests::param(req, "input_token"));
    nlohmann::json data = {{"type", "USER"}, {"application", "Orvanta"}};
    if (info.state == ProviderState::TokenState::Unknown) {
        data["is_valid"] = false;
        data["error"] = {{"code", 190}, {"message", "Invalid OAuth access token."}};
    } else {
        data["app_id"] = info.appId;
        data["user_id"] = info.user.socialId;
        // The state counts in milliseconds and the answer in whole seconds: 1700000000999 becomes
        // 1700000000.
        data["issued_at"] = info.issuedMs / 1000;
        data["expires_at"] = info.expiresMs / 1000;
        data["scopes"] = {"public_profile", "user_friends"};
        data["is_valid"] = info.state == ProviderState::TokenState::Valid;
        if (info.state == ProviderState::TokenState::Expired)
            data["error"] = {{"code", 190}, {"subcode", 463}, {"message", "Session has expired."}};
        if (info.state == ProviderState::TokenState::Revoked)
            data["error"] = {{"code", 190}, {"subcode", 460}, {"message", "The user has logged out."}};
    }
    SiteRequests::json(res, 200, {{"data", data}});
}

void SocialSite::logout(const httplib::Request& req, httplib::Response& res) {
    const std::string token = SiteRequests::param(req, "access_token");
    // Only a valid token signs anyone out; with any other nothing is revoked, but the visitor
    // still gets an answer.
    if (auto who = _state.validToken(Network::Social, token)) {
        _state.revokeToken(Network::Social, token);
        auto browser = _state.browserUser(Network::Social);
        // The browser may be signed in as another test user than the token's; that session is
        // kept.
        if (browser && browser->key == who->user.key) _state.clearBrowserUser(Network::Social);
    }
    const std::string next = SiteRequests::param(req, "next");
    if (next.size() <= 2048 && WebAddress::isWeb(next)) {
        SiteRequests::redirect(res, next, {}, false);
        return;
    }
    SiteRequests::html(res, 200,
                       HtmlPage::message("Signed out", "You are signed out of the social network."));
}

// Asks who is at the browser, then whether that user agreed to this app, and issues a token on
// each call that passes both. Failing either question is an ordinary result, status 200 with a
// null authResponse; a token that can't be made is an error, 500.
void SocialSite::loginStatus(const httplib::Request& req, httplib::Response& res) {
    const std::string appId = SiteRequests::param(req, "client_id");
    auto user = _state.browserUser(Network::Social);
    if (!user) {
        SiteRequests::json(res, 200, {{"status", "unknown"}, {"authResponse", nullptr}});
        return;
    }
    if (!_state.hasConsent(Network::Social, user->key, appId)) {
        SiteRequests::json(res, 200, {{"status", "not_authorized"}, {"authResponse", nullptr}});
        return;
    }
    auto grant = _state.issueToken(Network::Social, user->key, appId);
    if (!grant) {
        SiteRequests::json(res, 500, {{"error", {{"message", "no token could be made"}}}});
        return;
    }
    SiteRequests::json(
        res, 200,
        {{"status", "connected"},
         {"authResponse",
          {{"accessToken", grant->token}, {"expiresIn", grant->expiresInSec}, {"userID", user->socialId}}}});
}

// A missing or invalid token is no error here: the browser's user steps in, and with neither the
// pages show the user picker.
std::optional<TestUser> SocialSite::dialogUser(const httplib::Request& req) const {
    if (auto who = _state.validToken(Network::Social, SiteRequests::token(req))) return who->user;
    return _state.browserUser(Network::Social);
}

void SocialSite::requestsPage(const httplib::Request& req, httplib::Response& res,
                              const std::string& action) {
    const std::string redirect = SiteRequests::param(req, "redirect_uri");
    // Checked before anything is held, because requestsSend redirects to the held copy without
    // checking it again.
    if (!SiteRequests::allowedReturn(redirect)) {
        SiteRequests::html(res, 400,
                           HtmlPage::message("Invite friends", "The return address is not allowed."));
        return;
    }
    const std::string appId = SiteRequests::param(req, "app_id");
    const std::string title = SiteRequests::param(req, "title");
    const std::string message = SiteRequests::param(req, "message");
    const Audience audience = audienceOf(SiteRequests::param(req, "filters"));
    auto sender = dialogUser(req);
    // Held in the state rather than in hidden fields, so the post can't change the app, texts,
    // audience or address this page was opened with. user is added only when known; its absence
    // tells requestsSend to read the picked one.
    nlohmann::json held = {{"appId", appId},
                           {"redirect", redirect},
                           {"title", title},
                           {"message", message},
                           {"audience", audienceName(audience)}};
    if (sender) held["user"] = sender->key;
    auto nonce = _state.holdDialog("apprequests", held);
    if (!nonce) {
        SiteRequests::html(res, 500, HtmlPage::message("Invite friends", "The page could not be prepared."));
        return;
    }
    std::string body = "<form method=\"post\" action=\"" + HtmlPage::escape(action) +
                       "\"><input type=\"hidden\" name=\"form\" value=\"" + *nonce + "\">";
    body += "<p><b>" + HtmlPage::escape(title) + "</b></p><p>" + HtmlPage::escape(message) + "</p>";
    std::vector<TestUser> candidates;
    if (sender) {
        body += "<p>Sending as <b>" + HtmlPage::escape(sender->name) + "</b>.</p>";
        for (const auto& f : _state.friendsOf(sender->key)) {
            const bool uses = _state.usesApp(Network::Social, f.key, appId);
            // Drops friends on the wrong side of the filter: with app_users, one who does not use
            // the app is skipped; with app_non_users, one who does. All keeps both.
            if ((audience == Audience::AppUsers && !uses) || (audience == Audience::NonUsers && uses))
                continue;
            candidates.push_back(f);
        }
    } else {
        // Without a sender there is no friend list yet, so every test user is offered and no
        // audience filter applies; requestsSend applies both rules once the sender is picked.
        body += userPicker(_state.users(), "Send as a test user");
        candidates = _state.users();
    }
    body += "<fieldset><legend>Friends to invite</legend>";
    if (candidates.empty()) body += "<p>No friend to invite.</p>";
    for (const auto& c : candidates)
        body += "<label><input type=\"checkbox\" name=\"to\" value=\"" + HtmlPage::escape(c.socialId) +
                "\"> " + HtmlPage::escape(c.name) + "</label>";
    body +=
        "</fieldset><button type=\"submit\" name=\"decision\" value=\"send\">Send</button>"
        "<button type=\"submit\" name=\"decision\" value=\"cancel\">Cancel</button></form>";
    SiteRequests::html(res, 200, HtmlPage::page("Invite friends", body));
}

void SocialSite::requestsSend(const httplib::Request& req, httplib::Response& res) {
    // Taken before the decision is read, so cancelling uses up the form too.
    auto held = _state.takeDialog("apprequests", SiteRequests::param(req, "form"));
    if (!held) {
        SiteRequests::html(res, 400,
                           HtmlPage::message("Invite friends", "This form has expired or was sent already."));
        return;
    }
    const std::string redirect = held->value("redirect", "");
    if (SiteRequests::param(req, "decision") != "send") {
        SiteRequests::redirect(res, redirect, kCancelled, false);
        return;
    }
    // A held sender wins; the posted user field is read only when the page had none. An unknown
    // key ends in the 400 below.
    auto sender =
        _state.userByKey(held->contains("user") ? held->value("user", "") : SiteRequests::param(req, "user"));
    if (!sender) {
        SiteRequests::html(res, 400, HtmlPage::message("Invite friends", "No such test user."));
        return;
    }
    const std::string appId = held->value("appId", "");
    const Audience audience = audienceOf(held->value("audience", ""));
    // Only friends get a request, each once, in the order they were ticked.
    const auto friends = _state.friendsOf(sender->key);
    std::vector<std::string> to;
    // Friendship and audience are tested here even if the page did so, since its list may hold
    // people who are not the picked sender's friends. Ids 11, 12, 11, 99 with friends 11 and 12
    // and no filter leave 11, 12.
    for (const auto& id : SiteRequests::params(req, "to")) {
        auto f =
            std::find_if(friends.begin(), friends.end(), [&](const TestUser& u) { return u.socialId == id; });
        if (f == friends.end() || std::find(to.begin(), to.end(), id) != to.end()) continue;
        const bool uses = _state.usesApp(Network::Social, f->key, appId);
        if ((audience == Audience::AppUsers && !uses) || (audience == Audience::NonUsers && uses)) continue;
        to.push_back(id);
    }
    // Reached also when ids were ticked but all were filtered out; no request is stored, and the
    // application gets an error code.
    if (to.empty()) {
        SiteRequests::redirect(res, redirect,
                               {{"error_code", "100"}, {"error_message", "No friend was chosen"}}, false);
        return;
    }
    auto id = _state.addRequest(sender->key, appId, held->value("title", ""), held->value("message", ""), to);
    if (!id) {
        SiteRequests::html(res, 500, HtmlPage::message("Invite friends", "The request could not be kept."));
        return;
    }
    WebAddress::Pairs pairs = {{"request", *id}};
    // Recipients are numbered from 0 in the order of to: two friends add to[0] and to[1] after
    // request.
    for (size_t i = 0; i < to.size(); ++i) pairs.emplace_back("to[" + std::to_string(i) + "]", to[i]);
    SiteRequests::redirect(res, redirect, pairs, false);
}

void SocialSite::feedPage(const httplib::Request& req, httplib::Response& res, const std::string& action) {
    const std::string redirect = SiteRequests::param(req, "redirect_uri");
    if (!SiteRequests::allowedReturn(redirect)) {
        SiteRequests::html(res, 400, HtmlPage::message("Share", "The return address is not allowed."));
        return;
    }
    // The post's content is fixed here: feedPost stores this held copy and takes no text from the
    // form. A missing field becomes an empty string.
    nlohmann::json post = {{"appId", SiteRequests::param(req, "app_id")}};
    for (const char* field : {"name", "caption", "description", "link", "picture"})
        post[field] = SiteRequests::param(req, field);
    // Addresses other than web pages are not shown or kept.
    for (const char* field : {"link", "picture"})
        if (!WebAddress::isWeb(post[field].get<std::string>())) post[field] = "";
    auto sender = dialogUser(req);
    nlohmann::json held = {{"redirect", redirect}, {"post", post}};
    if (sender) held["user"] = sender->key;
    auto nonce = _state.holdDialog("feed", held);
    if (!nonce) {
        SiteRequests::html(res, 500, HtmlPage::message("Share", "The page could not be prepared."));
        return;
    }
    std::string body = "<form method=\"post\" action=\"" + HtmlPage::escape(action) +
                       "\"><input type=\"hidden\" name=\"form\" value=\"" + *nonce + "\">";
    body += sender ? "<p>Posting as <b>" + HtmlPage::escape(sender->name) + "</b>.</p>"
                   : userPicker(_state.users(), "Post as a test user");
    body += "<blockquote>";
    if (!post["picture"].get<std::string>().empty())
        body += "<img src=\"" + HtmlPage::escape(post["picture"]) + "\" alt=\"\" width=\"90\">";
    body += "<p><b>" + HtmlPage::escape(post["name"]) + "</b></p><p>" + HtmlPage::escape(post["caption"]) +
            "</p><p>" + HtmlPage::escape(post["description"]) + "</p><p>" + HtmlPage::escape(post["link"]) +
            "</p></blockquote>";
    body +=
        "<button type=\"submit\" name=\"decision\" value=\"post\">Post</button>"
        "<button type=\"submit\" name=\"decision\" value=\"cancel\">Cancel</button></form>";
    SiteRequests::html(res, 200, HtmlPage::page("Share", body));
}

void SocialSite::feedPost(const httplib::Request& req, httplib::Response& res) {
    auto held = _state.takeDialog("feed", SiteRequests::param(req, "form"));
    if (!held) {
        SiteRequests::html(res, 400,
                           HtmlPage::message("Share", "This form has expired or was sent already."));
        return;
    }
    const std::string redirect = held->value("redirect", "");
    // Any value but "post", a missing one included, counts as cancel, and the sender is not looked
    // up.
    if (SiteRequests::param(req, "decision") != "post") {
        SiteRequests::redirect(res, redirect, kCancelled, false);
        return;
    }
    auto sender =
        _state.userByKey(held->contains("user") ? held->value("user", "") : SiteRequests::param(req, "user"));
    if (!sender) {
        SiteRequests::html(res, 400, HtmlPage::message("Share", "No such test user."));
        return;
    }
    // Stored as feedPage held it, so link and picture are web addresses or empty. The new id goes
    // back to the application as post_id.
    auto id = _state.addPost(Network::Social, sender->key, (*held)["post"]);
    if (!id) {
        SiteRequests::html(res, 500, HtmlPage::message("Share", "The post could not be kept."));
        return;
    }
    SiteRequests::redirect(res, redirect, {{"post_id", *id}}, false);
}

}  // namespace providers
