/*
 * Runs log-in, session and text sharing for two services behind one call() keyed by function name.
 * startAuth opens the service's page in a web view, and its return address leads to onAuthReturn,
 * which either takes the token and open id from that address or has exchangeCode post a code for
 * them. Both paths fill the _token and _uid that shareTxt, isLogin and logout work on, so init
 * must come before startAuth and a session before shareTxt. Outcomes reach the listener through
 * status(), while _alive and _disposed keep late timer, view and HTTP callbacks from acting.
 */
#include "platform/sdk/DesktopSsoExtension.h"

#include <cctype>
#include <cstdio>

#include "platform/core/LogText.h"
#include "platform/core/MainLoop.h"
#include "platform/core/WebAddress.h"
#include "platform/net/HttpClient.h"

namespace platform {

namespace {

// An argument that is missing or of another type comes back empty, so callers need only test the
// text. A number becomes its JSON text: 1234 gives "1234", so an app id may be passed either way.
std::string textArg(const nlohmann::json& args, size_t i) {
    if (!args.is_array() || i >= args.size()) return {};
    const auto& v = args[i];
    if (v.is_string()) return v.get<std::string>();
    if (v.is_number()) return v.dump();
    return {};
}

// Reads a member that may arrive as text or as an integer: 42 and "42" both give "42". The
// contains test must come first, since [] on a const object requires the key to exist. The null
// answer post() passes on failure gives an empty text, which the form checks then refuse.
std::string text(const nlohmann::json& j, const char* key) {
    if (!j.is_object() || !j.contains(key)) return {};
    const auto& v = j[key];
    if (v.is_string()) return v.get<std::string>();
    if (v.is_number_integer()) return std::to_string(v.get<long long>());
    return {};
}

}  // namespace

// The services are copied into the closure, but loop and http inside them are references, so both
// must outlive the factory and each context it makes.
ExtensionContextFactory DesktopSsoExtension::factory(Services services) {
    return [services](const std::string& id) -> std::unique_ptr<ExtensionContext> {
        if (id != kWeiboId && id != kQqId) return nullptr;
        return std::make_unique<DesktopSsoExtension>(id, services);
    };
}

DesktopSsoExtension::DesktopSsoExtension(std::string extensionId, Services services)
    : _id(std::move(extensionId)), _s(std::move(services)) {}

// Callbacks hold a copy of the _alive pointer, so the flag outlives the object and tells a late
// one not to touch it.
DesktopSsoExtension::~DesktopSsoExtension() {
    *_alive = false;
    dispose();
}

void DesktopSsoExtension::dispose() {
    // Final: from here on call() returns null and status() drops its event. The flag goes up
    // before the cancelling, so an HTTP callback run during it would return before erasing from
    // the set being walked. A second dispose() finds nothing left to release, which lets the
    // destructor call it again.
    _disposed = true;
    for (uint64_t id : _requests) _s.http.cancel(id);
    _requests.clear();
    for (TimerId t : _timers) _s.loop.timers().cancel(t);
    _timers.clear();
    if (_view) _view->dispose();
    _view.reset();
}

void DesktopSsoExtension::log(const std::string& line) const {
    const std::string prefix = isWeibo() ? "[weibo] " : "[qq] ";
    if (_s.log) {
        _s.log(prefix + line);
    } else {
        std::fprintf(stderr, "%s%s\n", prefix.c_str(), line.c_str());
    }
}

bool DesktopSsoExtension::isSecretText(const std::string& t) {
    if (t.empty() || t.size() > kMaxSecretBytes) return false;
    for (unsigned char c : t)
        if (!std::isalnum(c) && c != '-' && c != '_' && c != '.' && c != '~') return false;
    return true;
}

bool DesktopSsoExtension::isNumericId(const std::string& t) {
    return !t.empty() && t.size() <= kMaxIdBytes && t.find_first_not_of("0123456789") == std::string::npos;
}

// Queues the event on a zero timer, so the listener does not run inside the call() or view event
// that caused it.
void DesktopSsoExtension::status(const std::string& code, const std::string& level) {
    if (_disposed) return;
    auto alive = _alive;
    // The callback must erase its own timer id, which is known only once setTimeout returns, hence
    // a shared slot that is filled afterwards.
    auto id = std::make_shared<TimerId>(0);
    *id = _s.loop.timers().setTimeout(0, [this, alive, id, code, level] {
        if (!*alive || _disposed) return;
        _timers.erase(*id);
        // Called through a copy, so the listener may install another one while it runs; no member
        // is touched after it.
        if (auto fn = _listener) fn(code, level);
    });
    _timers.insert(*id);
}

// Only the queries answer through the return value. Log-in and sharing return null at once and
// report by status, so null does not mean that they failed.
nlohmann::json DesktopSsoExtension::call(const std::string& function, const nlohmann::json& args) {
    if (_disposed) return nullptr;
    if (function == "init") {
        _appKey = textArg(args, 0);
        if (isWeibo()) {
            _redirectUrl = textArg(args, 1);
            _scope = textArg(args, 2);
        }
        return nullptr;
    }
    if (function == "startAuth") {
        // The micro-blog's scope was given to init, QQ's comes with this call.
        startAuth(isWeibo() ? _scope : textArg(args, 0));
        return nullptr;
    }
    if (function == "getAccessToken") return _token.empty() ? nlohmann::json() : nlohmann::json(_token);
    if (function == "getUid") return _uid.empty() ? nlohmann::json() : nlohmann::json(_uid);
    if (function == "isLogin") return !_token.empty();
    if (function == "logout") {
        logout();
        return nullptr;
    }
    if (function == "shareTxt") {
        shareTxt(textArg(args, 0));
        return nullptr;
    }
    if (function == "handleOpenURL") return nullptr;
    if (!isWeibo() && function == "getExpireTime") return _expireTime;
    // Adopts a session obtained elsewhere, with the open id first and its key second. Both are
    // checked before either is stored, so a refused call leaves the earlier session whole. No
    // status follows in either case. An expiry that is missing or not a number becomes -1, the
    // value logout also sets.
    if (!isWeibo() && function == "setSession") {
        const std::string openId = textArg(args, 0), openKey = textArg(args, 1);
        if (!isNumericId(openId) || !isSecretText(openKey)) {
            log("session refused: the open id or key is not of the expected form");
            return nullptr;
        }
        _uid = openId;
        _token = openKey;
        _expireTime = args.size() > 2 && args[2].is_number() ? args[2].get<double>() : -1;
        return nullptr;
    }
    log("no native function " + LogText::cut(function, 40));
    return nullptr;
}

// Empties _view at once, so the next startAuth is not refused as busy, while the old view lives on
// in a zero timer's closure. The unique pointer becomes a shared one because a std::function needs
// copyable captures.
void DesktopSsoExtension::closeView() {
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

// Each refusal sends LOGIN_FAIL with its reason and leaves the current session as it was. The
// open-page test has to precede the assignment to _view, which would otherwise destroy a page in
// use.
void DesktopSsoExtension::startAuth(const std::string& scope) {
    if (_view) {
        log("log-in not started: its page is open already");
        status("LOGIN_FAIL", "busy");
        return;
    }
    if (_appKey.empty() || (isWeibo() && !WebAddress::isWeb(_redirectUrl))) {
        log("log-in not started: init was not called with an app key and a return address");
        status("LOGIN_FAIL", "not initialised");
        return;
    }
    if (!WebAddress::mayCarrySecret(_s.serviceBase)) {
        log("log-in not started: the answer would travel over plain HTTP");
        status("LOGIN_FAIL", "refused: plain HTTP");
        return;
    }
    _view = _s.webViews ? _s.webViews() : nullptr;
    if (!_view) {
        status("LOGIN_FAIL", "no web view");
        return;
    }
    // The response type decides what follows: "code" needs the further exchange, "token" brings
    // the key back in the return address itself.
    const std::string address = isWeibo() ? _s.serviceBase + "/oauth2/authorize?" +
                                                WebAddress::buildQuery({{"client_id", _appKey},
                                                                        {"redirect_uri", _redirectUrl},
                                                                        {"response_type", "code"},
                                                                        {"scope", scope},
                                                                        {"display", "default"}})
                                          : _s.serviceBase + "/oauth2.0/authorize?" +
                                                WebAddress::buildQuery({{"client_id", _appKey},
                                                                        {"redirect_uri", kQqReturnAddress},
                                                                        {"response_type", "token"},
                                                                        {"scope", scope}});
    auto alive = _alive;
    WebView::Listener l;
    l.locationChange = [this, alive](const std::string& location) {
        if (!*alive || _disposed) return;
        const std::string ret = isWeibo() ? _redirectUrl : kQqReturnAddress;
        // Finding the text at position 0 is a prefix test, needed because the answer is appended
        // to the return address. Other pages visited during the log-in are ignored.
        if (location.rfind(ret, 0) != 0) return;
        closeView();
        onAuthReturn(location);
    };
    l.error = [this, alive](const std::string& message) {
        if (!*alive || _disposed) return;
        closeView();
        log("log-in page failed: " + message);
        status("LOGIN_FAIL", message);
    };
    // The listener is set before loadUrl, so that the page's first location change or error
    // already finds it.
    _view->setListener(std::move(l));
    _view->attachToStage();
    _view->assignFocus();
    _view->loadUrl(address);
}

void DesktopSsoExtension::onAuthReturn(const std::string& location) {
    auto a = WebAddress::parse(location);
    // A fragment, when present, is read instead of the query: from "#access_token=abc&openid=42"
    // come a token and an open id. An address that does not parse yields no pairs and so fails the
    // form checks below.
    const auto answer =
        a ? WebAddress::parseQuery(a->hasFragment ? a->fragment : a->query) : WebAddress::Pairs{};
    if (WebAddress::value(answer, "error")) {
        const bool cancelled = WebAddress::value(answer, "error") == "access_denied";
        log(cancelled ? "log-in cancelled" : "log-in refused by the service");
        status(cancelled ? "LOGIN_CANCLE" : "LOGIN_FAIL");
        return;
    }
    if (isWeibo()) {
        const std::string code = WebAddress::value(answer, "code").value_or("");
        if (!isSecretText(code)) {
            log("log-in answer refused: no code of the expected form");
            status("LOGIN_FAIL", "bad code");
            return;
        }
        exchangeCode(code);
        return;
    }
    const std::string token = WebAddress::value(answer, "access_token").value_or("");
    const std::string openId = WebAddress::value(answer, "openid").value_or("");
    const std::string expires = WebAddress::value(answer, "expires_in").value_or("");
    // At most nine digits keep stoll within range, and the seconds times 1000 within 64 bits. An
    // absent expiry is accepted here and gets a default below.
    if (!isSecretText(token) || !isNumericId(openId) ||
        (!expires.empty() &&
         (expires.size() > 9 || expires.find_first_not_of("0123456789") != std::string::npos))) {
        log("log-in answer refused: the key, open id or expiry is not of the expected form");
        status("LOGIN_FAIL", "bad answer");
        return;
    }
    _token = token;
    _uid = openId;
    // Turns a lifetime in seconds into an end time on the loop's millisecond clock: 3600 at
    // 1000000 gives 4600000. Without one, 7200 seconds are assumed.
    _expireTime = double(_s.loop.nowMs() + (expires.empty() ? 7200 : std::stoll(expires)) * 1000);
    status("LOGIN_SUCCESS");
}

// Hands done the HTTP status with the answer's JSON object, or with null when the body was
// something else. Status 0 means that no answer came. After disposal done is not called.
void DesktopSsoExtension::post(const std::string& path, const std::string& form,
                               std::function<void(long, const nlohmann::json&)> done) {
    HttpClient::Request r;
    r.method = "POST";
    r.url = _s.serviceBase + path;
    r.body = form;
    r.contentType = "application/x-www-form-urlencoded";
    r.maxBodyBytes = 64 * 1024;
    auto alive = _alive;
    auto id = std::make_shared<uint64_t>(0);
    *id = _s.http.start(
        r,
        [this, alive, id, done, path](const HttpClient::Response& resp) {
            if (!*alive || _disposed) return;
            _requests.erase(*id);
            // With exceptions off, bad JSON gives a discarded value instead of a throw; it is
            // turned into null so that done has one case to handle.
            auto j = nlohmann::json::parse(resp.body, nullptr, false);
            if (j.is_discarded() || !j.is_object()) {
                log(path + ": the answer was not a JSON object");
                j = nullptr;
            }
            done(resp.status, j);
        },
        [this, alive, id, done, path](const std::string& message) {
            if (!*alive || _disposed) return;
            _requests.erase(*id);
            log(path + " failed: " + message);
            done(0, nullptr);
        });
    // A zero id means the request did not start, so done runs before post() returns. The listener
    // is still told later, because the done handlers report through status().
    if (*id) {
        _requests.insert(*id);
    } else {
        done(0, nullptr);
    }
}

void DesktopSsoExtension::exchangeCode(const std::string& code) {
    // The code was issued to the web view's own return listener, so no return address is named.
    post("/oauth2/access_token",
         WebAddress::buildQuery(
             {{"client_id", _appKey}, {"grant_type", "authorization_code"}, {"code", code}}),
         [this](long httpStatus, const nlohmann::json& answer) {
             const std::string token = text(answer, "access_token"), uid = text(answer, "uid");
             // Token and uid are stored only when both pass, so a failed exchange keeps whatever
             // session was there before.
             if (httpStatus != 200 || !isSecretText(token) || !isNumericId(uid)) {
                 log("the code was not exchanged (HTTP " + std::to_string(httpStatus) + ")");
                 status("LOGIN_FAIL", "no token");
                 return;
             }
             _token = token;
             _uid = uid;
             status("LOGIN_SUCCESS");
         });
}

void DesktopSsoExtension::shareTxt(const std::string& txt) {
    if (_token.empty()) {
        log("share refused: nobody is logged in");
        status("SHARED_FAIL", "not logged in");
        return;
    }
    // The limit counts bytes, not characters: 700 characters of three bytes each make 2100 and are
    // refused.
    if (txt.empty() || txt.size() > kMaxShareBytes) {
        log("share refused: the text is empty or too long");
        status("SHARED_FAIL", "bad text");
        return;
    }
    if (!WebAddress::mayCarrySecret(_s.serviceBase)) {
        log("share refused: the token would travel over plain HTTP");
        status("SHARED_FAIL", "refused: plain HTTP");
        return;
    }
    if (isWeibo()) {
        post("/2/statuses/update.json", WebAddress::buildQuery({{"access_token", _token}, {"status", txt}}),
             [this](long httpStatus, const nlohmann::json& answer) {
                 const std::string id = text(answer, "idstr");
                 // The post id is required besides status 200, because it is what the success
                 // status carries as its level.
                 if (httpStatus != 200 || !isNumericId(id)) {
                     log("share failed (HTTP " + std::to_string(httpStatus) + ")");
                     status("SHARED_FAIL");
                     return;
                 }
                 status("SHARED_SUCCESS", id);
             });
        return;
    }
    post("/share/add_share",
         WebAddress::buildQuery({{"access_token", _token},
                                 {"openid", _uid},
                                 {"oauth_consumer_key", _appKey},
                                 {"title", "Orvanta"},
                                 {"summary", txt}}),
         [this](long httpStatus, const nlohmann::json& answer) {
             const std::string id = text(answer, "share_id");
             // is_object() must be tested before value(), which throws on the null that post()
             // passes when there is no usable answer. A missing ret counts as -1, so success takes
             // an explicit 0 and a numeric share id.
             if (httpStatus != 200 || !answer.is_object() || answer.value("ret", -1) != 0 ||
                 !isNumericId(id)) {
                 log("share failed (ret " + text(answer, "ret") + ")");
                 status("SHARED_FAIL");
                 return;
             }
             status("SHARED_SUCCESS", id);
         });
}

void DesktopSsoExtension::logout() {
    // The revoke form has to be built before the token is cleared. Its answer is ignored: the
    // local session ends whatever the service says. QQ's session is only dropped locally, and no
    // status is sent for either.
    if (isWeibo() && !_token.empty() && WebAddress::mayCarrySecret(_s.serviceBase))
        post("/oauth2/revokeoauth2", WebAddress::buildQuery({{"access_token", _token}}),
             [](long, const nlohmann::json&) {});
    _token.clear();
    _uid.clear();
    _expireTime = -1;
}

}  // namespace platform
