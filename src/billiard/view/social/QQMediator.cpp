/*
 * Turns game notes into calls on the QQ extension, and the extension's statuses back into notes. A
 * log-in note, or a share without a session, starts authorisation. The success status then either
 * stores the open id and key and sends MOBILE_LOGIN or, for a player who already is a QQ user,
 * sends the kept feed again so that the share can run. The room and the feed wait in members
 * between request and status, and _inSharingOrLogining stays set until a status ends the request.
 */
#include "billiard/view/social/QQMediator.h"

#include "billiard/VarevedGameFacade.h"
#include "billiard/model/data/client/ClinetLoginVo.h"
#include "billiard/model/data/server/ServerFeedVo.h"
#include "billiard/view/social/WeiboMediator.h"
#include "extensions/sso/QQAneEvent.h"
#include "platform/core/MainLoop.h"

namespace billiard {

using F = VarevedGameFacade;
using E = extensions::QQAneEvent;

namespace {
QQMediator* g_mediator = nullptr;

// Takes a feed held by shared pointer or by value; a body of another type gives null instead of
// throwing. The result points into the note's body, so share() copies it before waiting for a
// status.
const PostFeedVo* feedOf(const std::any& body) {
    if (auto p = std::any_cast<std::shared_ptr<PostFeedVo>>(&body)) return p->get();
    return std::any_cast<PostFeedVo>(&body);
}
}  // namespace

QQMediator::QQMediator(Services services) : Mediator(NAME), _s(std::move(services)) {
    _qq = std::make_unique<extensions::QQAne>(_s.ane);
    _qq->setLogEnabled(_s.showDebugInfo);
    const std::string appId = _s.appId ? _s.appId() : std::string();
    if (appId.empty()) log("QQMediator: no QQ app id is set; QQ log-ins go to the service without one");
    _qq->init(appId);
    std::weak_ptr<bool> alive = _alive;
    _qq->setStatusListener([this, alive](const std::string& code, const std::string& level) {
        if (!alive.expired()) onStatus(code, level);
    });
    g_mediator = this;
}

QQMediator::~QQMediator() {
    *_alive = false;
    // A newer mediator may have taken the slot already; only the current holder empties it.
    if (g_mediator == this) g_mediator = nullptr;
}

QQMediator* QQMediator::mediator() {
    return g_mediator;
}

void QQMediator::log(const std::string& line) const {
    if (_s.logInfo) _s.logInfo(line);
}
void QQMediator::logErr(const std::string& line) const {
    if (_s.logError) _s.logError(line);
}

std::vector<std::string> QQMediator::listNotificationInterests() const {
    return {F::START_QQ_LOGIN, F::LOGIN_SUCCESS, F::MOBILE_LOGOUT, F::FEED_START_SHOW};
}

void QQMediator::handleNotification(const platform::mvc::Notification& note) {
    const std::string& n = note.name();
    if (n == F::START_QQ_LOGIN) {
        _room = note.bodyOr<RoomVoPtr>(nullptr);
        startAuth();
    } else if (n == F::MOBILE_LOGOUT) {
        if (_qq->isLogin()) _qq->logout();
    } else if (n == F::FEED_START_SHOW) {
        const PostFeedVo* feed = feedOf(note.body());
        // Another mediator listens for the same note, so the user test decides which one shares
        // the feed.
        if (feed && _s.isQQUser && _s.isQQUser()) share(*feed);
    }
}

void QQMediator::startAuth() {
    _inSharingOrLogining = true;
    if (!_qq->startAuth("")) {
        // No status would ever come: end the request here as failed.
        logErr("QQMediator: QQ's log-in cannot start on this device");
        onStatus(E::LOGIN_FAIL, "not started");
    }
}

void QQMediator::onStatus(const std::string& code, const std::string& level) {
    log("QQMediator status " + code + " , " + level.substr(0, 80));
    if (code == E::LOGIN_SUCCESS) {
        // Cleared before the checks below, so their early returns cannot leave the request marked
        // as running.
        _inSharingOrLogining = false;
        const auto key = _qq->accessToken();
        if (!key) return;
        if (_s.isQQUser && _s.isQQUser()) {
            // This player is already in the game, so the authorisation served a share: the note
            // comes back to handleNotification and share() runs again, now with a session.
            if (_feed) sendNotification(F::FEED_START_SHOW, *_feed);
            return;
        }
        const auto openId = _qq->uid();
        if (!openId) {
            logErr("QQMediator: log-in without a usable open id; no log-in");
            return;
        }
        if (_s.showWaitMessage)
            _s.showWaitMessage(_s.loginSuccessText ? _s.loginSuccessText() : std::string());
        // The key is stored before MOBILE_LOGIN goes out, so that it is in place for whoever
        // handles the note.
        if (_s.setQqMobileKey) _s.setQqMobileKey(*openId, *key, _qq->expireTime());
        sendNotification(F::MOBILE_LOGIN, ClinetLoginVo(ClinetLoginVo::LOGIN_TYPE_QQ, _room));
        // The room belongs to one log-in; a later one must not inherit it.
        _room.reset();
    } else if (code == E::SHARED_SUCCESS) {
        _inSharingOrLogining = false;
        if (_feed && !level.empty()) {
            ServerFeedVo vo;
            vo.id = _feed->id;
            vo.postId = level;
            vo.postDate = _s.nowMs ? _s.nowMs() : static_cast<double>(platform::MainLoop::instance().nowMs());
            sendNotification(F::FEED_CALL_BACK, vo);
        }
    } else if (code == E::LOGIN_FAIL_NEED_CLIENT || code == E::LOGIN_CANCLE || code == E::LOGIN_FAIL ||
               code == E::SHARED_CANCLE || code == E::SHARED_FAIL) {
        // The need-client status ends the request too, though nothing is shown for QQ.
        _inSharingOrLogining = false;
    }
}

void QQMediator::share(const PostFeedVo& feed) {
    _feed = feed;
    _inSharingOrLogining = true;
    // On iOS the share is handed over without asking for a session; elsewhere a missing one is
    // obtained first.
    if (_s.isIos || _qq->isLogin()) {
        if (!_qq->shareTxt(WeiboMediator::shareText(feed))) {
            logErr("QQMediator: QQ's share cannot start on this device");
            onStatus(E::SHARED_FAIL, "not started");
        }
    } else {
        startAuth();
    }
}

}  // namespace billiard
