/*
 * Runs the log-in and the dialogs as pages in one web view at a time, and graph reads over HTTP,
 * all around one token kept in memory with its expiry time. openView() waits for a location that
 * starts with the return address, closes the view and hands the location to the operation, which
 * reads its answer there. Refusals made before a page or request starts go through later(), so the
 * caller's callback does not run inside its own call. init() must precede a log-in or dialog, and
 * a graph request needs an open session.
 */
#include "platform/sdk/DesktopFacebookSdk.h"

#include <cctype>
#include <cstdio>

#include "platform/core/LogText.h"
#include "platform/core/MainLoop.h"
#include "platform/core/WebAddress.h"
#include "platform/net/HttpClient.h"

namespace platform {

namespace {

// Strings go out bare and other values as compact JSON: "abc" stays abc without quotes, a list
// becomes [1,2]. The replace handler is needed because dump() otherwise throws on invalid UTF-8.
std::string paramText(const nlohmann::json& v) {
    if (v.is_string()) return v.get<std::string>();
    return v.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

// Takes relative paths only: "me/friends" passes, while "/me", "a//b" and "me?x=1" fail. With '?',
// '.' and '%' excluded, a path cannot add a query of its own or step upwards.
bool isGraphPath(const std::string& path) {
    if (path.empty() || path.size() > 100 || path.front() == '/' || path.find("//") != std::string::npos)
        return false;
    for (char c : path)
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '_' && c != '/') return false;
    return true;
}

// Gives local failures the form {"error": {"message": ...}}, so a graph callback receives a JSON
// object on these paths too.
nlohmann::json graphError(const std::string& message) {
    return {{"error", {{"message", message}}}};
}

// The answer the network put after the return address: its fragment, else its query.
WebAddress::Pairs answerOf(const std::string& location) {
    // An address that does not parse yields no pairs, which the log-in then reports as "no token".
    auto a = WebAddress::parse(location);
    if (!a) return {};
    return WebAddress::parseQuery(a->hasFragment ? a->fragment : a->query);
}

}  // namespace

DesktopFacebookSdk::DesktopFacebookSdk(Services services) : _s(std::move(services)) {}

// Lowers the flag before cancelling anything, so a callback that still fires returns without
// touching members. Callbacks hold their own shared copy, which keeps the flag readable after this
// object is gone.
DesktopFacebookSdk::~DesktopFacebookSdk() {
    *_alive = false;
    for (uint64_t id : _requests) _s.http.cancel(id);
    for (TimerId t : _timers) _s.loop.timers().cancel(t);
    if (_view) _view->dispose();
}

void DesktopFacebookSdk::log(const std::string& line) const {
    if (_s.log) {
        _s.log("[facebook] " + line);
    } else {
        std::fprintf(stderr, "[facebook] %s\n", line.c_str());
    }
}

// Runs fn from a zero-delay timer. The timer id is known only once setTimeout() returns, so the
// lambda shares a holder that is filled afterwards; this relies on the timer not firing inside
// setTimeout().
void DesktopFacebookSdk::later(std::function<void()> fn) {
    auto alive = _alive;
    auto id = std::make_shared<TimerId>(0);
    *id = _s.loop.timers().setTimeout(0, [this, alive, id, fn = std::move(fn)] {
        if (!*alive) return;
        // The id is dropped before fn runs, and no member is used after it, so fn may start new
        // work or destroy this object.
        _timers.erase(*id);
        fn();
    });
    _timers.insert(*id);
}

// An accepted token is later placed in a request header, so spaces, line breaks and other
// separators must not get through.
bool DesktopFacebookSdk::isTokenText(const std::string& text) {
    if (text.empty() || text.size() > kMaxTokenBytes) return false;
    for (char c : text)
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '-' && c != '_' && c != '.' && c != '~')
            return false;
    return true;
}

void DesktopFacebookSdk::init(const std::string& appId, bool) {
    _appId = appId;
    _initialised = true;
}

// The expiry moment itself counts as closed: a token that expires at 5000 is open at 4999 and not
// at 5000. An expired token stays stored but is treated as absent.
bool DesktopFacebookSdk::isSessionOpen() const {
    return !_token.empty() && _s.loop.nowMs() < _expiresAtMs;
}

std::optional<std::string> DesktopFacebookSdk::accessToken() const {
    if (!isSessionOpen()) return std::nullopt;
    return _token;
}

void DesktopFacebookSdk::closeSessionAndClearTokenInformation() {
    _token.clear();
    _expiresAtMs = 0;
}

// Leaves _view null at once, so the callback that follows can open another page.
void DesktopFacebookSdk::closeView() {
    if (!_view) return;
    _view->dispose();
    // Dropped later: this may run inside the view's own event.
    std::shared_ptr<WebView> retired(std::move(_view));
    // The empty lambda exists to own the view until the timer runs. A shared_ptr is used because
    // std::function needs a copyable callable, which a captured unique_ptr would prevent.
    later([retired] {});
}

// Returns false, calling neither callback, when a page is already open or no view can be made; the
// caller must report that itself.
bool DesktopFacebookSdk::openView(const std::string& address,
                                  std::function<void(const std::string&)> onReturn,
                                  std::function<void(const std::string&)> onError) {
    if (_view || !_s.webViews) return false;
    _view = _s.webViews();
    if (!_view) return false;
    auto alive = _alive;
    WebView::Listener l;
    l.locationChange = [this, alive, onReturn](const std::string& location) {
        // rfind() with position 0 is a starts-with test. The other pages visited on the way, such
        // as a password form, are ignored.
        if (!*alive || location.rfind(kReturnAddress, 0) != 0) return;
        // Closing comes before onReturn because openView() refuses while _view is set, and
        // onReturn may lead to a new page.
        closeView();
        onReturn(location);
    };
    l.error = [this, alive, onError](const std::string& message) {
        if (!*alive) return;
        closeView();
        onError(message);
    };
    // Set before loadUrl(), so an event raised early in loading already finds its listener.
    _view->setListener(std::move(l));
    _view->attachToStage();
    _view->assignFocus();
    _view->loadUrl(address);
    return true;
}

// done receives success, cancelled and a reason, in that order. A failed or cancelled log-in
// leaves an earlier session as it was, since the token is replaced only on success.
void DesktopFacebookSdk::openSessionWithReadPermissions(const std::vector<std::string>& permissions,
                                                        LoginDone done) {
    auto fail = [this, done](const std::string& why) {
        log("log-in failed: " + why);
        later([done, why] {
            if (done) done(false, false, why);
        });
    };
    if (!_initialised) return fail("the SDK was not initialised");
    std::string scope;
    // Joins with commas: {"email", "user_friends"} becomes "email,user_friends", and an empty list
    // gives an empty scope.
    for (const auto& p : permissions) scope += (scope.empty() ? "" : ",") + p;
    const std::string address = _s.networkBase + (_s.canvas ? "/canvas/login?" : "/dialog/oauth?") +
                                WebAddress::buildQuery({{"client_id", _appId},
                                                        {"redirect_uri", kReturnAddress},
                                                        {"response_type", "token"},
                                                        {"display", "popup"},
                                                        {"scope", scope}});
    const bool opened = openView(
        address,
        [this, done](const std::string& location) {
            const auto answer = answerOf(location);
            const auto token = WebAddress::value(answer, "access_token");
            if (token) {
                if (!isTokenText(*token)) {
                    log("log-in answer refused: the token is not of the expected form");
                    if (done) done(false, false, "bad token");
                    return;
                }
                // The lifetime stays at one hour if the field is missing, has a non-digit or
                // exceeds nine digits. That limit keeps stoll() from throwing and the product in
                // range: 999999999 s is 999999999000 ms. A value of "0" is accepted and gives a
                // session that is already closed.
                int64_t seconds = 3600;
                const std::string expires = WebAddress::value(answer, "expires_in").value_or("");
                if (!expires.empty() && expires.size() <= 9 &&
                    expires.find_first_not_of("0123456789") == std::string::npos)
                    seconds = std::stoll(expires);
                _token = *token;
                _expiresAtMs = _s.loop.nowMs() + seconds * 1000;
                if (_logging) log("logged in");
                if (done) done(true, false, "");
                return;
            }
            // A missing field compares unequal to the text, so either field alone is enough to
            // mark a cancellation.
            const bool cancelled = WebAddress::value(answer, "error_reason") == "user_denied" ||
                                   WebAddress::value(answer, "error") == "access_denied";
            const std::string why =
                WebAddress::value(answer, "error_description").value_or(cancelled ? "cancelled" : "no token");
            // The log gets at most a cut of the outside text; done receives the whole reason.
            log(cancelled ? "log-in cancelled" : "log-in failed: " + LogText::cut(why, 120));
            if (done) done(false, cancelled, why);
        },
        [this, done](const std::string& message) {
            log("log-in page failed: " + message);
            if (done) done(false, false, message);
        });
    if (!opened) fail("another page of the network is open");
}

// Checks run from method to transport, and each refusal answers later with an error object. The
// address must be fit to carry a secret before the token is attached.
void DesktopFacebookSdk::graphRequest(const std::string& path, const nlohmann::json& params,
                                      const std::string& method, GraphDone done) {
    auto fail = [this, done](const std::string& why) {
        later([done, why] {
            if (done) done(graphError(why));
        });
    };
    if (method != "GET") return fail("only GET graph requests are made");
    if (!isGraphPath(path)) return fail("not a graph path");
    if (!isSessionOpen()) return fail("no open session");
    if (!WebAddress::mayCarrySecret(_s.networkBase)) {
        log("graph request refused: the token would travel over plain HTTP");
        return fail("refused: plain HTTP");
    }
    WebAddress::Pairs pairs;
    if (params.is_object())
        for (const auto& [k, v] : params.items()) pairs.emplace_back(k, paramText(v));
    HttpClient::Request r;
    r.url = _s.networkBase + "/" + path + (pairs.empty() ? "" : "?" + WebAddress::buildQuery(pairs));
    // In a header the token stays out of the address, unlike the parameters.
    r.headers = {{"Authorization", "Bearer " + _token}};
    r.maxBodyBytes = kMaxGraphBytes;
    auto alive = _alive;
    // Filled when start() returns, so both callbacks can remove their own id. As in later(), they
    // must not run inside start().
    auto id = std::make_shared<uint64_t>(0);
    *id = _s.http.start(
        r,
        [this, alive, id, done](const HttpClient::Response& resp) {
            if (!*alive) return;
            _requests.erase(*id);
            // With exceptions off, bad JSON comes back as a discarded value. The HTTP status is
            // not consulted, so an error object sent with status 400 reaches done unchanged.
            auto j = nlohmann::json::parse(resp.body, nullptr, false);
            if (j.is_discarded() || !j.is_object())
                j = graphError("the graph's answer was not a JSON object");
            if (done) done(j);
        },
        [this, alive, id, done](const std::string& message) {
            if (!*alive) return;
            _requests.erase(*id);
            if (done) done(graphError(message));
        });
    // An id of 0 means nothing was started, so there is nothing to record for the destructor to
    // cancel.
    if (!*id) return fail("the request could not start");
    _requests.insert(*id);
}

// done receives null for a refusal, a page error or an error answer, and {"params": query} for
// success.
void DesktopFacebookSdk::dialog(const std::string& method, const nlohmann::json& params, DialogDone done,
                                std::optional<bool>) {
    auto fail = [this, done](const std::string& why) {
        log("dialog not shown: " + why);
        later([done] {
            if (done) done(nullptr);
        });
    };
    // "pay" and "trialpay" are the host page's payment dialog and web offer wall (canvas only).
    const bool canvasOnly = method == "pay" || method == "trialpay";
    // The method becomes part of the page's path as it stands, so only these fixed names are let
    // through.
    if ((method != "apprequests" && method != "feed" && !canvasOnly) || (canvasOnly && !_s.canvas))
        return fail("no dialog " + LogText::cut(method, 40));
    if (!_initialised) return fail("the SDK was not initialised");
    WebAddress::Pairs pairs = {{"app_id", _appId}, {"redirect_uri", kReturnAddress}, {"display", "popup"}};
    if (params.is_object())
        for (const auto& [k, v] : params.items())
            if (k != "app_id" && k != "redirect_uri" && k != "access_token")
                pairs.emplace_back(k, paramText(v));
    // The page speaks for the session's user; the token goes only where it may travel.
    if (isSessionOpen() && WebAddress::mayCarrySecret(_s.networkBase))
        pairs.emplace_back("access_token", _token);
    const bool opened = openView(
        _s.networkBase + (_s.canvas ? "/canvas/" : "/dialog/") + method + "?" + WebAddress::buildQuery(pairs),
        [done](const std::string& location) {
            auto a = WebAddress::parse(location);
            const std::string query = a ? a->query : std::string();
            const auto answer = WebAddress::parseQuery(query);
            // Only the query is read here, not the fragment as in the log-in. An answer
            // "request=12&to=5" is passed on unsplit as {"params": "request=12&to=5"}; an empty
            // query counts as no result.
            if (query.empty() || WebAddress::value(answer, "error_code") ||
                WebAddress::value(answer, "error")) {
                if (done) done(nullptr);
                return;
            }
            if (done) done(nlohmann::json{{"params", query}});
        },
        [this, done](const std::string& message) {
            log("dialog page failed: " + message);
            if (done) done(nullptr);
        });
    if (!opened) fail("another page of the network is open");
}

}  // namespace platform
