/*
 * Runs the log-in, invite, feed, friend-list and log-out flows of the social network, which end in
 * callbacks from the SDK or a web view. The stored log-in type picks the road: 1 is the SDK, 2 the
 * web pages. A log-in token that passes the form check is stored, remembered in _logoutToken and
 * handed on with MOBILE_LOGIN. Asynchronous callbacks hold a weak pointer to _alive and test it
 * before touching the object, since they may arrive after its end. Closed panels and log-out views
 * are parked in two lists and freed by one shared zero-delay timer.
 */
#include "billiard/view/social/FacebookMediator.h"

#include "billiard/VarevedGameFacade.h"
#include "billiard/model/PostFeedVo.h"
#include "billiard/model/data/client/ClinetLoginVo.h"
#include "billiard/model/data/server/ServerFeedVo.h"
#include "platform/core/MainLoop.h"
#include "platform/core/WebAddress.h"
#include "platform/display/DisplayContainer.h"

namespace billiard {

using F = VarevedGameFacade;

namespace {
// Points at the mediator constructed last and is not an owner.
FacebookMediator* g_mediator = nullptr;

// Ids are checked and kept as text, because up to 32 digits would not fit a 64-bit integer.
bool isDigits(const std::string& s, size_t maxBytes) {
    return !s.empty() && s.size() <= maxBytes && s.find_first_not_of("0123456789") == std::string::npos;
}
// Only characters that need no escaping in a URL pass, so an accepted token can be appended to the
// log-out address as it is. A percent sign is refused, so a token that is still percent-encoded
// fails.
bool isTokenText(const std::string& s) {
    if (s.empty() || s.size() > FacebookMediator::kMaxTokenBytes) return false;
    for (unsigned char c : s) {
        const bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                        c == '-' || c == '_' || c == '.' || c == '~';
        if (!ok) return false;
    }
    return true;
}
// The body may hold the feed by shared pointer or by value. The result points into the body or the
// shared object, so it must not be kept beyond the notification; another type or a null pointer
// gives null.
const PostFeedVo* feedOf(const std::any& body) {
    if (auto p = std::any_cast<std::shared_ptr<PostFeedVo>>(&body)) return p->get();
    return std::any_cast<PostFeedVo>(&body);
}
}  // namespace

FacebookMediator::FacebookMediator(Services services) : Mediator(NAME), _s(std::move(services)) {
    if (_s.sdk) {
        _s.sdk->setLogging(_s.showDebugInfo);
        _s.sdk->init(config().appId, false);
    } else {
        logErr("FacebookMediator: no social network SDK on this platform; its log-in does nothing");
    }
    // Picks up a token that is already stored, so a web log-out can work without a new log-in in
    // this run.
    if (_s.facebookAccessToken) _logoutToken = _s.facebookAccessToken();
    g_mediator = this;
}

// Pending timers are cancelled because their callbacks use this object.
FacebookMediator::~FacebookMediator() {
    *_alive = false;
    timers().cancel(_logoutTimer);
    timers().cancel(_sweepTimer);
    if (_logoutView) _logoutView->dispose();
    // A newer mediator may have taken the global pointer, and that one must stay registered.
    if (g_mediator == this) g_mediator = nullptr;
}

FacebookMediator* FacebookMediator::mediator() {
    return g_mediator;
}

platform::TimerService& FacebookMediator::timers() const {
    return _s.timers ? *_s.timers : platform::MainLoop::instance().timers();
}

void FacebookMediator::log(const std::string& line) const {
    if (_s.logInfo) _s.logInfo(line);
}
void FacebookMediator::logErr(const std::string& line) const {
    if (_s.logError) _s.logError(line);
}
// Without the service the type is 0, which matches neither road, so invites, feed notifications
// and log-out do nothing.
int FacebookMediator::loginType() const {
    return _s.mobileLoginType ? _s.mobileLoginType() : 0;
}
// Fetched anew at each use, so changed settings apply to the next flow, while a panel already open
// keeps the values it captured.
FacebookMediator::Config FacebookMediator::config() const {
    return _s.config ? _s.config() : Config{};
}
FacebookMediator::Texts FacebookMediator::texts() const {
    return _s.texts ? _s.texts() : Texts{};
}

// Each name here has its branch in handleNotification; a new notification needs both.
std::vector<std::string> FacebookMediator::listNotificationInterests() const {
    return {F::M_FACEBOOK_LOGIN,
            F::START_FACEBOOK_LOGIN_BY_WEBVIEW,
            F::LOGIN_SUCCESS,
            F::LOGIN_CANCEL,
            F::LOGIN_FAIL,
            F::MOBILE_LOGOUT,
            F::FEED_START_SHOW,
            F::START_INVITE_FRIEND,
            F::SEND_JOIN_VS_FRIEND_ROOM_INVITE_AT_FACEBOOK,
            F::START_FACEBOOK_INVITE_BY_WEBVIEW,
            F::START_FACEBOOK_LOGOUT_BY_WEBVIEW,
            F::GET_FACEBOOK_FRIENDS};
}

void FacebookMediator::handleNotification(const platform::mvc::Notification& note) {
    const std::string& n = note.name();
    if (n == F::M_FACEBOOK_LOGIN) {
        startLoginAtDialog(note.bodyOr<RoomVoPtr>(nullptr));
    } else if (n == F::START_FACEBOOK_LOGIN_BY_WEBVIEW) {
        webLogin(note.bodyOr<RoomVoPtr>(nullptr));
    } else if (n == F::LOGIN_SUCCESS) {
        if (_s.unShowSystemInfo) _s.unShowSystemInfo();
        // The token of the session now open, for a web log-out after the credentials are cleared.
        if (_s.facebookAccessToken) {
            const std::string t = _s.facebookAccessToken();
            // An empty answer does not overwrite the remembered token, which a later web log-out
            // still needs.
            if (!t.empty()) _logoutToken = t;
        }
    } else if (n == F::LOGIN_CANCEL || n == F::LOGIN_FAIL) {
        if (_s.unShowSystemInfo) _s.unShowSystemInfo();
        loginCancel();
    } else if (n == F::MOBILE_LOGOUT) {
        logout();
    } else if (n == F::FEED_START_SHOW) {
        const PostFeedVo* feed = feedOf(note.body());
        // Feeds asked for by notification are posted only for an SDK log-in; a direct call to
        // postFeed skips these tests.
        if (feed && _s.isFacebookUser && _s.isFacebookUser() && loginType() == 1) postFeed(*feed);
    } else if (n == F::START_INVITE_FRIEND) {
        if (_s.isLogin && _s.isLogin() && _s.isFacebookUser && _s.isFacebookUser()) invite(true, {});
    } else if (n == F::SEND_JOIN_VS_FRIEND_ROOM_INVITE_AT_FACEBOOK) {
        const auto* vs = note.bodyAs<std::string>();
        if (!vs || !(_s.isLogin && _s.isLogin()) || !(_s.isFacebookSource && _s.isFacebookSource())) return;
        if (!isDigits(*vs, kMaxIdBytes)) {
            logErr("FacebookMediator: the vs-friend request id is not digits; no invite");
            return;
        }
        invite(false, *vs);
    } else if (n == F::START_FACEBOOK_INVITE_BY_WEBVIEW) {
        webInvite();
    } else if (n == F::START_FACEBOOK_LOGOUT_BY_WEBVIEW) {
        // Uses the remembered copy, because the stored credentials may already be cleared when
        // this arrives.
        webLogout(_logoutToken);
    } else if (n == F::GET_FACEBOOK_FRIENDS) {
        friends();
    }
}

// ---- A: the SDK log-in
void FacebookMediator::startLoginAtDialog(RoomVoPtr room) {
    // Kept in a member because the log-in ends later in a callback, which passes the room on with
    // MOBILE_LOGIN. A second log-in started meanwhile replaces it.
    _room = std::move(room);
    if (!_s.sdk) {
        logErr("FacebookMediator: SDK log-in asked for without an SDK");
        return;
    }
    _inFbClinetLogin = true;
    std::weak_ptr<bool> alive = _alive;
    _s.sdk->openSessionWithReadPermissions({}, [this, alive](bool success, bool cancelled,
                                                             const std::string& error) {
        // Must come first: once the mediator is gone, even reading _s would touch freed memory.
        if (alive.expired()) return;
        const std::optional<std::string> token = _s.sdk->accessToken();
        if (success && token && isTokenText(*token)) {
            if (_s.loginLog) _s.loginLog("FacebookMediator: SDK log-in succeeded");
            if (_s.showWaitMessage) _s.showWaitMessage(texts().loginSuccess);
            // The token and the log-in type are stored before MOBILE_LOGIN is sent, so whoever
            // handles it already finds them in place.
            if (_s.setFacebookAccessToken) _s.setFacebookAccessToken(*token);
            _logoutToken = *token;
            if (_s.setMobileLoginType) _s.setMobileLoginType(1);
            sendNotification(F::MOBILE_LOGIN, ClinetLoginVo(ClinetLoginVo::LOGIN_TYPE_FACEBOOK_SDK, _room));
        } else if (success && token) {
            logErr("FacebookMediator: the SDK's token is not of the expected form; no log-in");
        } else if (!success) {
            // The SDK's error text is cut to 80 bytes to keep the log line short.
            log(std::string("FacebookMediator: SDK log-in ") + (cancelled ? "cancelled" : "failed: ") +
                (cancelled ? std::string() : error.substr(0, 80)));
            const bool background = _s.isDeActived && _s.isDeActived();
            // Only a real failure on iOS with the application in front falls back to the web page.
            // A user who cancelled is not asked again, and no panel opens in the background. The
            // room travels along so webLogin can carry it on.
            if (_s.isIos && !cancelled && !background)
                sendNotification(F::START_FACEBOOK_LOGIN_BY_WEBVIEW, _room);
        }
        _inFbClinetLogin = false;
    });
}

// ---- B: the web-page log-in
std::optional<std::string> FacebookMediator::tokenOfRedirect(const std::string& location,
                                                             const std::string& prefix) {
    // A search limited to position 0 is a "starts with" test. With the prefix "ret#access_token=",
    // the location "ret#access_token=ab12&expires_in=60" gives "ab12".
    if (prefix.empty() || location.rfind(prefix, 0) != 0) return std::nullopt;
    std::string rest = location.substr(prefix.size());
    const size_t amp = rest.find('&');
    if (amp != std::string::npos) rest.resize(amp);
    if (!isTokenText(rest)) return std::nullopt;
    return rest;
}

void FacebookMediator::webLogin(RoomVoPtr room) {
    _room = std::move(room);
    const Config c = config();
    const Texts t = texts();
    std::weak_ptr<bool> alive = _alive;
    openPanel(
        c.loginUrl, t.dialogLoginInfo, t.connectFacebookError,
        [this, alive, prefix = c.redirectUri](const std::string& location) {
            // The page may pass through other addresses during the log-in; they are ignored and
            // the panel stays open until the return address appears.
            if (alive.expired() || location.rfind(prefix, 0) != 0) return;
            const auto token = tokenOfRedirect(location, prefix);
            if (!token) {
                logErr(
                    "FacebookMediator: the web log-in's return holds no token of the expected form; ignored");
                return;
            }
            // The panel stays up in its waiting state while the log-in is handed over, and is
            // closed as the last step.
            if (_panel) _panel->showWait(true);
            if (_s.setFacebookAccessToken) _s.setFacebookAccessToken(*token);
            _logoutToken = *token;
            if (_s.setMobileLoginType) _s.setMobileLoginType(2);
            if (_s.loginLog) _s.loginLog("FacebookMediator: web log-in returned a token");
            sendNotification(F::MOBILE_LOGIN, ClinetLoginVo(ClinetLoginVo::LOGIN_TYPE_FACEBOOK_WEB, _room));
            if (_s.showWaitMessage) _s.showWaitMessage(texts().loginSuccess);
            closePanel();
        },
        "MobileFacebookLoginCommand");
}

void FacebookMediator::openPanel(const std::string& address, const std::string& info,
                                 const std::string& error, WebViewCompment::LocationFn onLocation,
                                 const std::string& trackerPage) {
    // The old panel goes first because closePanel brings the banner ad back; hiding the ad
    // afterwards leaves it hidden under the new panel.
    if (_panel) closePanel();
    sendNotification(F::HIDE_BANNER_AD);
    std::weak_ptr<bool> alive = _alive;
    _panel = std::make_unique<WebViewCompment>(
        WebViewCompment::PANEL_CLASS, address, info, error, std::move(onLocation),
        [this, alive] {
            if (!alive.expired()) closePanel();
        },
        _s.panel);
    sendNotification(F::M_SHOW_WEB_VIEW, _panel->view());
    sendNotification(F::TRACKER_PAGE, trackerPage);
}

// A second call finds no panel and does nothing, so the close button and a finished flow may both
// end here.
void FacebookMediator::closePanel() {
    if (!_panel) return;
    sendNotification(F::SHOW_BANNER_AD);
    // Sent while _panel still owns the panel, because the line below moves it away and leaves the
    // pointer null.
    sendNotification(F::M_UNSHOW_WEB_VIEW, _panel->view());
    // This may run inside the panel's own event: it goes once the event is over.
    _retired.push_back(std::move(_panel));
    // A nonzero id means a sweep is already pending; it empties both lists, so one timer also
    // covers views retired by disposeLogoutView.
    if (!_sweepTimer) {
        std::weak_ptr<bool> alive = _alive;
        _sweepTimer = timers().setTimeout(0, [this, alive] {
            if (alive.expired()) return;
            _sweepTimer = 0;
            _retired.clear();
            _retiredViews.clear();
        });
    }
}

// ---- C: the token fetch
void FacebookMediator::getAccessToken(std::function<void(std::optional<std::string>)> callback) {
    // The callback gets the token, or nothing when there is no SDK, the log-in fails or the token
    // has a bad form. If the mediator is destroyed while the SDK is still busy, it is not called
    // at all.
    if (!_s.sdk) {
        if (callback) callback(std::nullopt);
        return;
    }
    // An open session with a usable token answers at once, before this method returns. If its
    // token is absent or malformed, the code goes on to open a session again.
    if (_s.sdk->isSessionOpen()) {
        auto token = _s.sdk->accessToken();
        if (token && isTokenText(*token)) {
            if (callback) callback(token);
            return;
        }
    }
    _inFbClinetLogin = true;
    std::weak_ptr<bool> alive = _alive;
    _s.sdk->openSessionWithReadPermissions(
        {}, [this, alive, callback](bool success, bool, const std::string&) {
            if (alive.expired()) return;
            std::optional<std::string> token = success ? _s.sdk->accessToken() : std::nullopt;
            if (token && !isTokenText(*token)) {
                logErr("FacebookMediator: the SDK's token is not of the expected form");
                token.reset();
            }
            if (token && _s.loginLog) _s.loginLog("FacebookMediator: SDK token fetched");
            // Cleared before the callback runs, so code started from it no longer sees a log-in in
            // progress.
            _inFbClinetLogin = false;
            if (callback) callback(token);
        });
}

// ---- D: invites
FacebookMediator::InviteResult FacebookMediator::parseInviteResult(
    const std::string& query, const std::function<void(const std::string&)>& logError) {
    // For "request=77&to[0]=5&to[1]=x&to[2]=9" the request id is 77 and the ids are 5 and 9; the
    // bad entry is logged and skipped.
    InviteResult r;
    const auto pairs = platform::WebAddress::parseQuery(query);
    if (auto req = platform::WebAddress::value(pairs, "request")) {
        if (isDigits(*req, kMaxIdBytes))
            r.requestId = *req;
        else if (logError)
            logError("FacebookMediator: the invite's request id is not digits; dropped");
    }
    // A bad id still uses up its index, while a missing index ends the list. The bound keeps a
    // long answer to 50 entries at most.
    for (size_t i = 0; i < kMaxInvited; ++i) {
        auto id = platform::WebAddress::value(pairs, "to[" + std::to_string(i) + "]");
        if (!id) break;
        if (isDigits(*id, kMaxIdBytes))
            r.ids.push_back(*id);
        else if (logError)
            logError("FacebookMediator: an invited id is not digits; skipped");
    }
    return r;
}

std::string FacebookMediator::inviteAddress(const std::string& page, const std::string& title,
                                            const std::string& message) {
    // The title is joined with "&", so the page address must already contain a "?" and a first
    // parameter.
    return page + "&title=" + platform::WebAddress::encode(title) +
           "&message=" + platform::WebAddress::encode(message);
}

void FacebookMediator::invite(bool general, const std::string& vsRequestId) {
    const int type = loginType();
    // The web road goes back out as a notification that this class handles itself in webInvite.
    if (type == 2) {
        sendNotification(F::START_FACEBOOK_INVITE_BY_WEBVIEW);
        return;
    }
    if (type != 1 || !_s.sdk) return;
    if (_s.sdk->isSessionOpen()) {
        openInviteDialog(general, vsRequestId);
        return;
    }
    std::weak_ptr<bool> alive = _alive;
    // Without an open session the token is fetched first and stored, and the dialog opens from the
    // callback. The arguments are captured by value because the caller's strings may be gone by
    // then.
    getAccessToken([this, alive, general, vsRequestId](std::optional<std::string> token) {
        if (alive.expired() || !token) return;
        if (_s.setFacebookAccessToken) _s.setFacebookAccessToken(*token);
        openInviteDialog(general, vsRequestId);
    });
}

void FacebookMediator::openInviteDialog(bool general, const std::string& vsRequestId) {
    const Texts t = texts();
    // A general invite offers friends who do not use the application yet; a game invite offers
    // those who already do.
    nlohmann::json params = {{"title", general ? t.inviteTitle : t.inviteGameTitle},
                             {"message", general ? t.inviteMessage : t.inviteGameMessage},
                             {"filters", nlohmann::json::array({general ? "app_non_users" : "app_users"})}};
    std::weak_ptr<bool> alive = _alive;
    _s.sdk->dialog(
        "apprequests", params,
        [this, alive, general, vsRequestId](const nlohmann::json& answer) {
            // An answer without a "params" string, as from a closed dialog, carries no invite and
            // is dropped silently.
            if (alive.expired() || !answer.is_object() || !answer.contains("params") ||
                !answer["params"].is_string())
                return;
            const auto r = parseInviteResult(answer["params"].get<std::string>(),
                                             [this](const std::string& l) { logErr(l); });
            // The invited ids are reported only together with a request id.
            if (!r.requestId) return;
            if (general) {
                if (_s.startInviteUsers) _s.startInviteUsers(*r.requestId, r.ids);
            } else if (_s.startPlayGameInviteFacebookUsers) {
                _s.startPlayGameInviteFacebookUsers(*r.requestId, vsRequestId, r.ids);
            }
        },
        true);
}

void FacebookMediator::webInvite() {
    const Config c = config();
    const Texts t = texts();
    std::string info = t.inviteAward;
    const std::string val = std::to_string(c.invitePersonDiamonds);
    // The search resumes behind the inserted number. With 20 diamonds, "Get {val}" is replaced at
    // position 4 and the next search starts at 6, so inserted text is not scanned again.
    for (size_t at = info.find("{val}"); at != std::string::npos; at = info.find("{val}", at + val.size()))
        info.replace(at, 5, val);
    std::weak_ptr<bool> alive = _alive;
    openPanel(
        inviteAddress(c.inviteUrl, t.inviteTitle, t.inviteMessage), info, t.connectFacebookError,
        [this, alive, page = c.inviteRedirectUrl](const std::string& location) {
            // The empty test matters: each address starts with an empty string, so without it the
            // first page loaded would end the invite.
            if (alive.expired() || page.empty() || location.rfind(page, 0) != 0) return;
            // The extra 1 skips the "?" after the page address. A location equal to the page gives
            // an empty query, hence no request id.
            std::string query =
                location.size() > page.size() ? location.substr(page.size() + 1) : std::string();
            if (const size_t hash = query.find('#'); hash != std::string::npos) query.resize(hash);
            const auto r = parseInviteResult(query, [this](const std::string& l) { logErr(l); });
            if (r.requestId && _s.startInviteUsers) _s.startInviteUsers(*r.requestId, r.ids);
            // The panel closes on reaching the return page even when no request id came back.
            closePanel();
        },
        "InviteFriendsCommand");
}

// ---- E: feed posts
std::optional<std::string> FacebookMediator::postIdOfFeedAnswer(const nlohmann::json& answer) {
    if (!answer.is_object()) return std::nullopt;
    std::string id;
    // A string under "accessToken" is taken as the post id and wins over "params".
    if (answer.contains("accessToken") && answer["accessToken"].is_string()) {
        id = answer["accessToken"].get<std::string>();
    } else if (answer.contains("params") && answer["params"].is_string()) {
        const std::string p = answer["params"].get<std::string>();
        // The id is the text after the first "=", up to a second one if present: "post_id=12_34"
        // gives "12_34". Text without "=" is taken whole.
        const size_t eq = p.find('=');
        if (eq == std::string::npos) {
            id = p;
        } else {
            const size_t next = p.find('=', eq + 1);
            id = p.substr(eq + 1, next == std::string::npos ? std::string::npos : next - eq - 1);
        }
    } else {
        return std::nullopt;
    }
    if (id.empty() || id.size() > kMaxPostIdBytes) return std::nullopt;
    // Only printable ASCII without the space passes, which keeps control characters and line
    // breaks out of the id.
    for (unsigned char c : id)
        if (c < 0x21 || c > 0x7E) return std::nullopt;
    return id;
}

void FacebookMediator::postFeed(const PostFeedVo& feed) {
    if (!_s.sdk) return;
    if (_s.sdk->isSessionOpen()) {
        openFeedDialog(feed);
        return;
    }
    std::weak_ptr<bool> alive = _alive;
    // The feed is captured by value, because the notification that brought it may be gone when the
    // SDK answers.
    getAccessToken([this, alive, feed](std::optional<std::string> token) {
        if (alive.expired() || !token) return;
        if (_s.setFacebookAccessToken) _s.setFacebookAccessToken(*token);
        if (_s.setMobileLoginType) _s.setMobileLoginType(1);
        openFeedDialog(feed);
    });
}

void FacebookMediator::openFeedDialog(const PostFeedVo& feed) {
    nlohmann::json params = {{"name", feed.name},
                             {"link", feed.link},
                             {"description", feed.description},
                             {"picture", feed.picUrl},
                             {"caption", feed.caption.value_or("")}};
    std::weak_ptr<bool> alive = _alive;
    // Copied out because the reference to the feed does not outlive this call, while the answer
    // arrives later and must name the same feed.
    const std::string feedId = feed.id;
    _s.sdk->dialog(
        "feed", params,
        [this, alive, feedId](const nlohmann::json& answer) {
            if (alive.expired()) return;
            const auto postId = postIdOfFeedAnswer(answer);
            if (!postId) {
                // An answer with neither field is treated as a dialog closed without posting and
                // is not logged as an error.
                if (answer.is_object() && (answer.contains("params") || answer.contains("accessToken")))
                    logErr("FacebookMediator: the feed answer's post id is not of the expected form");
                return;
            }
            ServerFeedVo vo;
            vo.id = feedId;
            vo.postId = *postId;
            vo.postDate = _s.nowMs ? _s.nowMs() : static_cast<double>(platform::MainLoop::instance().nowMs());
            sendNotification(F::FEED_CALL_BACK, vo);
        },
        _s.isIos ? std::nullopt : std::optional<bool>(false));
}

// ---- F: the friend list
void FacebookMediator::friends() {
    // No session is opened here; the request goes out with whatever state the SDK is in.
    if (!_s.sdk) return;
    std::weak_ptr<bool> alive = _alive;
    _s.sdk->graphRequest("me/friends", nlohmann::json::object(), "GET",
                         [this, alive](const nlohmann::json& result) {
                             if (alive.expired()) return;
                             if (_s.processFriends) _s.processFriends(result);
                         });
}

// ---- G: log-out
bool FacebookMediator::mayCarryToken(const std::string& address) {
    return platform::WebAddress::mayCarrySecret(address);
}

// Type 1 ends the SDK session directly, while type 2 needs the log-out page and comes back through
// handleNotification to webLogout.
void FacebookMediator::logout() {
    const int type = loginType();
    if (type == 1) {
        if (_s.sdk && _s.sdk->isSessionOpen()) _s.sdk->closeSessionAndClearTokenInformation();
    } else if (type == 2) {
        sendNotification(F::START_FACEBOOK_LOGOUT_BY_WEBVIEW);
    }
}

void FacebookMediator::loginCancel() {
    // Ends an SDK session left open by a log-in that was cancelled or failed later on, whatever
    // the log-in type.
    if (_s.sdk && _s.sdk->isSessionOpen()) _s.sdk->closeSessionAndClearTokenInformation();
}

void FacebookMediator::webLogout(const std::string& token) {
    const Config c = config();
    if (token.empty()) {
        log("FacebookMediator: web log-out without a token; nothing to close");
        return;
    }
    // The token becomes part of the address, so it is checked before any view is created.
    if (!mayCarryToken(c.logoutUrl)) {
        logErr(
            "FacebookMediator: the log-out page is neither https nor on this machine; the token is not sent");
        return;
    }
    if (!_s.panel.webViews) return;
    // Retires a log-out view still open from an earlier call, so there is one at a time.
    disposeLogoutView();
    _logoutView = _s.panel.webViews();
    if (!_logoutView) return;
    std::weak_ptr<bool> alive = _alive;
    platform::WebView::Listener l;
    // Reaching the return page means the log-out is done: the timeout is cancelled and the view
    // retired at once.
    l.locationChange = [this, alive, page = c.logoutRedirectUrl](const std::string& location) {
        if (alive.expired() || page.empty() || location.rfind(page, 0) != 0) return;
        timers().cancel(_logoutTimer);
        _logoutTimer = 0;
        disposeLogoutView();
    };
    // Attached before loadUrl, so a redirect reported early in the load is not missed.
    _logoutView->setListener(std::move(l));
    // One pixel is enough, as the page only has to load and the user has nothing to do there.
    _logoutView->setViewPort({0, 0, 1, 1});
    _logoutView->attachToStage();
    _logoutView->loadUrl(c.logoutUrl + token);
    // Must follow loadUrl: handleNotification passes _logoutToken itself by reference, so clearing
    // it earlier would empty the token in the address. Once cleared, a repeated request stops at
    // the empty test.
    _logoutToken.clear();
    // Covers a return page that does not arrive, for instance without a network: the view is
    // retired after LOGOUT_WAIT_MS, 5 seconds.
    _logoutTimer = timers().setTimeout(LOGOUT_WAIT_MS, [this, alive] {
        if (alive.expired()) return;
        _logoutTimer = 0;
        disposeLogoutView();
    });
}

void FacebookMediator::disposeLogoutView() {
    if (!_logoutView) return;
    // The listener stays: this may run inside one of its calls, and a disposed view sends nothing.
    _logoutView->detachFromStage();
    _logoutView->dispose();
    // Moving the pointer makes logoutViewOpen false at once, while the view itself lives on until
    // the sweep.
    _retiredViews.push_back(std::move(_logoutView));
    // The same timer and id as in closePanel, so whichever retires something first schedules the
    // sweep for both lists.
    if (!_sweepTimer) {
        std::weak_ptr<bool> alive = _alive;
        _sweepTimer = timers().setTimeout(0, [this, alive] {
            if (alive.expired()) return;
            _sweepTimer = 0;
            _retired.clear();
            _retiredViews.clear();
        });
    }
}

}  // namespace billiard
