/*
 * Runs micro-blog log-ins, shares and profile refreshes. Authorisation goes through the extension
 * and, on iOS, also through a web page whose redirect carries a code; either way the credential is
 * stored and MOBILE_LOGIN sent. A share without a session authorises first and is resumed by
 * sending its feed again. After the lobby log-in the player's name and picture are fetched and, if
 * changed, written back. Extension, web view, timer and HTTP callbacks hold a weak reference to
 * _alive and do nothing once the mediator is gone.
 */
#include "billiard/view/social/WeiboMediator.h"

#include <nlohmann/json.hpp>

#include "billiard/VarevedGameFacade.h"
#include "billiard/model/data/client/ClinetLoginVo.h"
#include "billiard/model/data/server/ServerFeedVo.h"
#include "billiard/model/game/TopTipsVo.h"
#include "billiard/utils/GameDataUtils.h"
#include "extensions/sso/WeiboEvent.h"
#include "platform/core/MainLoop.h"
#include "platform/core/WebAddress.h"

namespace billiard {

using F = VarevedGameFacade;
using E = extensions::WeiboEvent;

namespace {
WeiboMediator* g_mediator = nullptr;

// The shared pointer form is tried first, then a plain value; null means neither type matched or
// the pointer itself was empty.
const PostFeedVo* feedOf(const std::any& body) {
    if (auto p = std::any_cast<std::shared_ptr<PostFeedVo>>(&body)) return p->get();
    return std::any_cast<PostFeedVo>(&body);
}
// Accepts 1 to kMaxPostIdBytes bytes without control characters, which turns away an empty answer
// or one with line breaks.
bool isPostId(const std::string& id) {
    if (id.empty() || id.size() > WeiboMediator::kMaxPostIdBytes) return false;
    // Read as unsigned, so that bytes from 0x80 up do not turn negative and fall under the 0x20
    // test.
    for (unsigned char c : id)
        if (c < 0x20 || c == 0x7F) return false;
    return true;
}
bool isPictureAddress(const std::string& url) {
    return url.size() <= 2048 && platform::WebAddress::isWeb(url);
}
}  // namespace

WeiboMediator::WeiboMediator(Services services) : Mediator(NAME), _s(std::move(services)) {
    _weibo = std::make_unique<extensions::Weibo>(_s.ane);
    _weibo->setLogEnabled(_s.showDebugInfo);
    const Config c = config();
    _weibo->init(c.appKey, c.redirectUrl, c.scope);
    std::weak_ptr<bool> alive = _alive;
    _weibo->setStatusListener([this, alive](const std::string& code, const std::string& level) {
        if (!alive.expired()) onStatus(code, level);
    });
    g_mediator = this;
}

WeiboMediator::~WeiboMediator() {
    *_alive = false;
    // A pending sweep would have nothing left to do; cancelling it also takes it out of a timer
    // service that outlives this object.
    timers().cancel(_sweepTimer);
    if (g_mediator == this) g_mediator = nullptr;
}

WeiboMediator* WeiboMediator::mediator() {
    return g_mediator;
}

platform::TimerService& WeiboMediator::timers() const {
    return _s.timers ? *_s.timers : platform::MainLoop::instance().timers();
}
void WeiboMediator::log(const std::string& line) const {
    if (_s.logInfo) _s.logInfo(line);
}
void WeiboMediator::logErr(const std::string& line) const {
    if (_s.logError) _s.logError(line);
}
WeiboMediator::Config WeiboMediator::config() const {
    return _s.config ? _s.config() : Config{};
}
WeiboMediator::Texts WeiboMediator::texts() const {
    return _s.texts ? _s.texts() : Texts{};
}

std::vector<std::string> WeiboMediator::listNotificationInterests() const {
    return {F::START_WEIBO_LOGIN, F::LOGIN_SUCCESS, F::MOBILE_LOGOUT, F::FEED_START_SHOW};
}

void WeiboMediator::handleNotification(const platform::mvc::Notification& note) {
    const std::string& n = note.name();
    if (n == F::START_WEIBO_LOGIN) {
        _room = note.bodyOr<RoomVoPtr>(nullptr);
        startAuth();
    } else if (n == F::LOGIN_SUCCESS) {
        // Source 4 marks a micro-blog player, the same value onProfile() writes and tests. Others
        // keep their profile untouched.
        if (auto self = _s.self ? _s.self() : std::nullopt; self && self->source == 4) refreshProfile();
    } else if (n == F::MOBILE_LOGOUT) {
        if (_weibo->isLogin()) _weibo->logout();
        _profile.reset();
    } else if (n == F::FEED_START_SHOW) {
        const PostFeedVo* feed = feedOf(note.body());
        if (feed && _s.isWeiboUser && _s.isWeiboUser()) share(*feed);
    }
}

// ---- W3, W4: authorisation
void WeiboMediator::startAuth() {
    _inSharingOrLogining = true;
    if (!_weibo->startAuth()) {
        // No status would ever come: end the request here as failed.
        logErr("WeiboMediator: the micro-blog's log-in cannot start on this device");
        onStatus(E::LOGIN_FAIL, "not started");
    }
    // The page opens whatever startAuth() above returned, so on iOS it offers a second way in.
    if (_s.isIos) webLogin();
}

std::string WeiboMediator::webLoginAddress(const Config& c) {
    // The first parameter is appended directly, so the configured address has to end where a
    // parameter may begin, such as after "?". The redirect address is encoded because its own "&"
    // or "#" would otherwise cut the query.
    return c.webLoginUrl + "client_id=" + platform::WebAddress::encode(c.appKey) +
           "&response_type=code&redirect_uri=" + platform::WebAddress::encode(c.redirectUrl);
}

// Takes the text after the first occurrence of the postfix, up to the next "&" or "#". With
// postfix "code=", "back?code=abc&x=1" first yields "abc&x=1" and then "abc". A missing postfix,
// text that fails isTokenText or an overlong code gives nullopt.
std::optional<std::string> WeiboMediator::codeOfRedirect(const std::string& location,
                                                         const std::string& postfix) {
    if (postfix.empty()) return std::nullopt;
    const size_t at = location.find(postfix);
    if (at == std::string::npos) return std::nullopt;
    std::string code = location.substr(at + postfix.size());
    if (const size_t cut = code.find_first_of("&#"); cut != std::string::npos) code.resize(cut);
    if (!extensions::SsoAne::isTokenText(code) || code.size() > kMaxCodeBytes) return std::nullopt;
    return code;
}

void WeiboMediator::webLogin() {
    // There is one live panel at a time; the old one is retired before its pointer is replaced.
    if (_panel) closePanel();
    const Config c = config();
    const Texts t = texts();
    sendNotification(F::HIDE_BANNER_AD);
    std::weak_ptr<bool> alive = _alive;
    // Holds its own copy of the settings, so the redirect is compared with the same addresses the
    // page was opened with, even if the settings change meanwhile.
    auto onLocation = [this, alive, c](const std::string& location) {
        if (alive.expired()) return;
        // A refusal also returns to the redirect address ("error_code="): it ends the panel, it
        // is no code.
        const bool failed = !c.webLoginFail.empty() && location.size() > 1 &&
                            location.find(c.webLoginFail, 1) != std::string::npos;
        // A return must begin with the redirect address; merely containing it, for instance as a
        // parameter of the log-in page, is not enough. Other addresses are ordinary steps of the
        // page and leave the panel open.
        if (!failed && !c.redirectUrl.empty() && location.rfind(c.redirectUrl, 0) == 0) {
            const auto code = codeOfRedirect(location, c.webLoginRedirectUrlPostfix);
            if (!code) {
                logErr("WeiboMediator: the web log-in's return holds no code of the expected form; ignored");
                return;
            }
            if (_panel) _panel->showWait(true);
            if (_s.showWaitMessage) _s.showWaitMessage(texts().loginSuccess);
            // The code is stored before MOBILE_LOGIN is sent, so that the log-in finds it.
            if (_s.setWeiboCode) _s.setWeiboCode(*code);
            closePanel();
            sendNotification(F::MOBILE_LOGIN, ClinetLoginVo(ClinetLoginVo::LOGIN_TYPE_WEIBO, _room));
        } else if (failed) {
            log("WeiboMediator: the web log-in was refused");
            closePanel();
        }
    };
    _panel = std::make_unique<WebViewCompment>(
        WebViewCompment::PANEL_CLASS, webLoginAddress(c), t.dialogWeiboLoginInfo, t.connectWeiboError,
        onLocation,
        [this, alive] {
            if (!alive.expired()) closePanel();
        },
        _s.panel);
    sendNotification(F::M_SHOW_WEB_VIEW, _panel->view());
    sendNotification(F::TRACKER_PAGE, std::string("MobileWeiboLoginCommand"));
}

void WeiboMediator::closePanel() {
    if (!_panel) return;
    sendNotification(F::SHOW_BANNER_AD);
    sendNotification(F::M_UNSHOW_WEB_VIEW, _panel->view());
    // Often runs inside a callback owned by this very panel. Destroying it here would free the
    // function still executing, so it is parked and released from a timer.
    _retired.push_back(std::move(_panel));
    // Panels closed before the timer fires share one sweep; the id returns to 0 when it runs,
    // which allows the next one.
    if (!_sweepTimer) {
        std::weak_ptr<bool> alive = _alive;
        _sweepTimer = timers().setTimeout(0, [this, alive] {
            if (alive.expired()) return;
            _sweepTimer = 0;
            _retired.clear();
        });
    }
}

// ---- W5: statuses
void WeiboMediator::onStatus(const std::string& code, const std::string& level) {
    log("WeiboMediator status " + code + " , " + level.substr(0, 80));
    if (code == E::LOGIN_SUCCESS) {
        _inSharingOrLogining = false;
        const auto token = _weibo->accessToken();
        if (!token) return;
        // A player who already is a micro-blog user authorised in order to share: the kept feed
        // goes out again and comes back to share(). Otherwise this is a real log-in and goes on
        // below.
        if (_s.isWeiboUser && _s.isWeiboUser()) {
            if (_feed) sendNotification(F::FEED_START_SHOW, *_feed);
            return;
        }
        const auto uid = _weibo->uid();
        if (!uid) {
            logErr("WeiboMediator: log-in without a usable user id; no log-in");
            return;
        }
        if (_s.showWaitMessage) _s.showWaitMessage(texts().loginSuccess);
        // Token and user id are stored first, then the lobby log-in is announced, and the room is
        // dropped so that the next log-in does not reuse it.
        if (_s.setWeibokAccessToken) _s.setWeibokAccessToken(*token, *uid);
        sendNotification(F::MOBILE_LOGIN, ClinetLoginVo(ClinetLoginVo::LOGIN_TYPE_WEIBO, _room));
        _room.reset();
    } else if (code == E::SHARED_SUCCESS) {
        _inSharingOrLogining = false;
        // The level of a share success is taken as the post id; a feed without an id of its own
        // has nothing to be reported against.
        if (_feed && !_feed->id.empty() && !level.empty()) report(level);
    } else if (code == E::LOGIN_FAIL_NEED_CLIENT) {
        // The request is over: links that open the game are no longer held back.
        _inSharingOrLogining = false;
        sendNotification(F::SHOW_TOP_TIPS, TopTipsVo(texts().toptipsNeedWeiboClient));
    } else if (code == E::LOGIN_CANCLE || code == E::LOGIN_FAIL || code == E::SHARED_CANCLE ||
               code == E::SHARED_FAIL) {
        _inSharingOrLogining = false;
    }
}

// ---- W6: the profile refresh
void WeiboMediator::refreshProfile() {
    const Config c = config();
    const auto token = _weibo->accessToken();
    const auto uid = _weibo->uid();
    if (!token || !uid) return;  // a web-page log-in leaves the extension without them
    // The token travels in this request, so the address is checked before anything is sent.
    if (!platform::WebAddress::mayCarrySecret(c.userShowUrl)) {
        logErr("WeiboMediator: the user-information address is neither https nor on this machine; not asked");
        return;
    }
    std::weak_ptr<bool> alive = _alive;
    auto http = _s.http ? _s.http : common::HttpUtils::callHttp;
    http(
        c.userShowUrl,
        common::HttpUtils::Params(std::vector<std::pair<std::string, std::string>>{
            {"source", c.appKey}, {"access_token", *token}, {"uid", *uid}}),
        "GET",
        [this, alive](const std::string& text) {
            if (!alive.expired()) onProfile(text);
        },
        [this, alive](const common::HttpUtils::Failure&) {
            // The failure's address carries the token: only the fact is logged.
            if (!alive.expired()) logErr("WeiboMediator: the user-information request failed");
        });
}

void WeiboMediator::onProfile(const std::string& text) {
    if (text.size() > kMaxAnswerBytes) {
        logErr("WeiboMediator: the user-information answer is over 1 MiB; ignored");
        return;
    }
    // Parsing is told not to throw: bad text yields a discarded value, which the next test
    // catches.
    nlohmann::json j = nlohmann::json::parse(text, nullptr, false);
    if (j.is_discarded() || !j.is_object()) {
        logErr("WeiboMediator: the user-information answer is not JSON");
        return;
    }
    if (!j.contains("screen_name") || !j.contains("profile_image_url") || !j["screen_name"].is_string() ||
        !j["profile_image_url"].is_string())
        return;
    const std::string name = j["screen_name"].get<std::string>();
    const std::string img = j["profile_image_url"].get<std::string>();
    // Both values come from outside and end up in the player's profile, so one bad value rejects
    // the pair.
    if (!GameDataUtils::isUsableName(name) || !isPictureAddress(img)) {
        logErr("WeiboMediator: the user-information answer's name or picture is not usable; ignored");
        return;
    }
    Self p;
    p.username = name;
    p.imgUrl = img;
    p.source = 4;
    // Kept even when the checks below stop the update, for example because the player is not
    // logged in.
    _profile = p;
    if (!(_s.isLogin && _s.isLogin())) return;
    const auto self = _s.self ? _s.self() : std::nullopt;
    if (!self || self->source != 4) return;
    // An unchanged profile ends here, sparing the remote call and the redraw note.
    if (self->imgUrl == img && self->username == name) return;
    // Done only for a new picture, under the player's id; a change of name alone leaves the map
    // entry in place.
    if (self->imgUrl != img && _s.removePhoneFromMap) _s.removePhoneFromMap(self->userId);
    if (_s.setSelfProfile) _s.setSelfProfile(name, img);
    const auto token = _weibo->accessToken();
    const auto uid = _weibo->uid();
    if (token && uid && _s.updateWeiboUserInfo) _s.updateWeiboUserInfo(*token, *uid);
    // Sent after the new values are in the player object, so that listeners read the updated
    // profile.
    sendNotification(F::UPDATE_SELF_INFO);
}

// ---- W7, W8: shares
std::string WeiboMediator::shareText(const PostFeedVo& feed) {
    // Also used for QQ shares. Empty fields keep their separators: name "A", no description and
    // link "L" give "A  L" with two spaces.
    return feed.name + " " + feed.description + " " + feed.wblink;
}

void WeiboMediator::share(const PostFeedVo& feed) {
    _feed = feed;
    _inSharingOrLogining = true;
    const std::string text = shareText(feed);
    if (_s.isIos || _weibo->isLogin()) {
        if (!_weibo->shareTxt(text)) {
            logErr("WeiboMediator: the micro-blog's share cannot start on this device");
            onStatus(E::SHARED_FAIL, "not started");
        }
    } else {
        // No session yet: the share stops here, and the success status brings the feed back
        // through FEED_START_SHOW.
        startAuth();
    }
    // On iOS the text is also posted over HTTP with the stored token, which a web log-in can
    // supply without the extension having a session.
    if (!_s.isIos) return;
    const std::string token = _s.weibokAccessToken ? _s.weibokAccessToken() : std::string();
    const auto show = platform::WebAddress::parse(config().userShowUrl);
    if (token.empty() || !show) return;
    // Only the origin of the user-information address is kept; its path gives way to
    // STATUS_UPDATE_PATH, so both requests go to the same server.
    const std::string url = show->origin() + STATUS_UPDATE_PATH;
    if (show->scheme != "https" && !platform::WebAddress::isLoopbackHost(show->host)) {
        logErr("WeiboMediator: the status update is only sent over https; not posted");
        return;
    }
    std::weak_ptr<bool> alive = _alive;
    auto http = _s.http ? _s.http : common::HttpUtils::callHttp;
    http(
        url,
        common::HttpUtils::Params(
            std::vector<std::pair<std::string, std::string>>{{"access_token", token}, {"status", text}}),
        "POST",
        [this, alive](const std::string& answer) {
            if (alive.expired()) return;
            _inSharingOrLogining = false;
            // The whole answer is expected to be the bare post id; anything longer or with control
            // characters is logged and not reported.
            if (!isPostId(answer)) {
                logErr("WeiboMediator: the status update's answer is no post id; nothing reported");
                return;
            }
            if (_feed && !_feed->id.empty()) report(answer);
        },
        [this, alive](const common::HttpUtils::Failure&) {
            if (alive.expired()) return;
            _inSharingOrLogining = false;
            logErr("WeiboMediator: the status update failed");
        });
}

// Ends both share routes: links the post id to the id of the kept feed and sends it on as
// FEED_CALL_BACK. Callers check beforehand that the feed's id is not empty.
void WeiboMediator::report(const std::string& postId) {
    if (!_feed) return;
    ServerFeedVo vo;
    vo.id = _feed->id;
    vo.postId = postId;
    // Milliseconds as a double; the main loop's clock serves when no other is supplied.
    vo.postDate = _s.nowMs ? _s.nowMs() : static_cast<double>(platform::MainLoop::instance().nowMs());
    sendNotification(F::FEED_CALL_BACK, vo);
}

}  // namespace billiard
