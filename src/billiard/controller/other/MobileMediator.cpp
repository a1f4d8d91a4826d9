/*
 * Links the device with the game: lifecycle events become notifications and timers, and
 * notifications of the game become calls on device services. It also runs the logout, from
 * clearing the local player to installing the one the server returns. Device access goes through
 * the services given at construction, mostly tested before use, so a build may leave some out. The
 * two timers and the lifecycle listener point back to this object and end with it.
 */
#include "billiard/controller/other/MobileMediator.h"

#include "billiard/VarevedGameFacade.h"
#include "billiard/amf/Remoting.h"
#include "billiard/configs/CC.h"
#include "billiard/configs/S.h"
#include "billiard/controller/other/InternetChecker.h"
#include "billiard/model/data/server/LoginVo.h"
#include "billiard/model/game/TopTipsVo.h"
#include "billiard/model/player/PlayerProxy.h"
#include "platform/core/MainLoop.h"

namespace billiard {

using F = VarevedGameFacade;

namespace {
// Not owned; set by the constructor and cleared by the destructor of the same object.
MobileMediator* g_mediator = nullptr;
}

MobileMediator::MobileMediator(Services services) : Mediator(NAME), _s(std::move(services)) {
    // Construction counts as the last active moment, so an Activate event soon after it does not
    // ask for a log-in.
    _activeTime = nowMs();
    if (_s.lifecycle) {
        _listener = _s.lifecycle->addListener([this](platform::LifecycleEvent ev) {
            switch (ev) {
                case platform::LifecycleEvent::Activate:
                    onActivate();
                    break;
                case platform::LifecycleEvent::Deactivate:
                    onDeactivate();
                    break;
                case platform::LifecycleEvent::NetworkChange:
                    onNetworkChange();
                    break;
                default:
                    break;  // exiting, suspend, idle, present: nothing to do
            }
        });
    }
    g_mediator = this;
}

MobileMediator::~MobileMediator() {
    // The listener and both timers hold this object's address, so they must be gone before it is.
    if (_s.lifecycle) _s.lifecycle->removeListener(_listener);
    timers().cancel(_delayCheckTimerStr);
    timers().cancel(_delayCloseKeepWeekUpStr);
    // A newer mediator may already have taken the place; destroying the older one must not clear
    // it.
    if (g_mediator == this) g_mediator = nullptr;
}

MobileMediator* MobileMediator::medaitor() {
    return g_mediator;
}

platform::TimerService& MobileMediator::timers() const {
    // Both this and nowMs fall back to the main loop when no replacement is given.
    return _s.timers ? *_s.timers : platform::MainLoop::instance().timers();
}

int64_t MobileMediator::nowMs() const {
    return _s.msClock ? _s.msClock() : platform::MainLoop::instance().nowMs();
}

std::vector<std::string> MobileMediator::listNotificationInterests() const {
    return {F::KEEP_DEVICE_WAKE_UP, F::TRACKER_PAGE,  F::TRACKER_ACTION, F::SHOW_UPGRADE_DIALOG,
            F::START_IAP_PURCHASE,  F::MOBILE_LOGOUT, F::FEED_START_SHOW};
}

void MobileMediator::handleNotification(const platform::mvc::Notification& note) {
    const std::string& n = note.name();
    if (n == F::KEEP_DEVICE_WAKE_UP) {
        keepWakeUp(note.body());
    } else if (n == F::TRACKER_PAGE) {
        if (const auto* page = note.bodyAs<std::string>(); page && _s.trackerPage) _s.trackerPage(*page);
    } else if (n == F::TRACKER_ACTION) {
        if (note.hasBody() && _s.trackerAction) _s.trackerAction(note.body());
    } else if (n == F::SHOW_UPGRADE_DIALOG) {
        showUpgradeDialog(note.body());
    } else if (n == F::START_IAP_PURCHASE) {
        const auto* product = note.bodyAs<std::string>();
        // A body that is not a product id text starts nothing and ends nothing.
        if (!product) return;
        if (_s.hasIapService && _s.hasIapService() && _s.startIapPurchase) {
            _s.startIapPurchase(*product);
        } else {
            // No purchase service in this build: nothing would ever end the shop's wait.
            sendNotification(F::SHOW_TOP_TIPS, TopTipsVo(S::serverFailTips()));
            sendNotification(F::IAP_PURCHASE_FINISH);
        }
    } else if (n == F::MOBILE_LOGOUT) {
        logout();
    } else if (n == F::FEED_START_SHOW) {
        shareFallback(note.body());
    }
}

void MobileMediator::onActivate() {
    // Also registered as the cheap lobby call, so a lost session shows up as soon as the app is
    // back.
    sendNotification(F::START_SHOW_OPPO_COUNT_DOWN);
    _isDeActived = false;
    sendNotification(F::APP_ACTIVATE);
    // Measured from the last deactivation: only an absence longer than _NEED_LOGIN_TIME asks for a
    // new log-in, one of exactly that length does not.
    if (nowMs() - _activeTime > _NEED_LOGIN_TIME) sendNotification(F::MOBILE_LOGIN);
}

void MobileMediator::onDeactivate() {
    _isDeActived = true;
    // Start of the absence that onActivate measures.
    _activeTime = nowMs();
    sendNotification(F::APP_DEACTIVATE);
    if (_s.saveDebugTxt) _s.saveDebugTxt();
}

void MobileMediator::onNetworkChange() {
    if (_s.logInfo) _s.logInfo("onNetworkChange");
    // Each change restarts the wait, so a burst of changes leads to one check,
    // NETWORK_CHECK_DELAY_MS after the last of them.
    timers().cancel(_delayCheckTimerStr);
    _delayCheckTimerStr = timers().setTimeout(NETWORK_CHECK_DELAY_MS, [this] {
        // The timer has fired, so its id is forgotten and not cancelled later.
        _delayCheckTimerStr = 0;
        sendNotification(F::HIDE_BANNER_AD);
        sendNotification(F::SHOW_BANNER_AD);
        auto answer = [this](bool online) {
            if (_s.setHasInternet) _s.setHasInternet(online);
        };
        if (_s.checkInternet)
            _s.checkInternet(answer);
        else
            InternetChecker::checkInternet(answer);
    });
}

void MobileMediator::keepWakeUp(const std::any& body) {
    // The newest request replaces a pending switch-off. After off and then on within the delay,
    // the device stays awake without a gap.
    timers().cancel(_delayCloseKeepWeekUpStr);
    _delayCloseKeepWeekUpStr = 0;
    const bool* on = std::any_cast<bool>(&body);
    // Only a bool of true keeps the device awake; false, an empty body or another type leads to
    // the delayed switch-off.
    if (on && *on) {
        if (_s.keepAwake) _s.keepAwake->setKeepAwake(true);
        return;
    }
    _delayCloseKeepWeekUpStr = timers().setTimeout(KEEP_AWAKE_OFF_DELAY_MS, [this] {
        _delayCloseKeepWeekUpStr = 0;
        if (_s.keepAwake) _s.keepAwake->setKeepAwake(false);
    });
}

void MobileMediator::showUpgradeDialog(const std::any& body) {
    // The cast needs an exact int, so another number type counts as no value and takes the
    // configured text, as does a value other than 1.
    const int* v = std::any_cast<int>(&body);
    SystemInfoRequest r;
    r.text = (v && *v == 1) ? S::tipsVerToLow() : (_s.upgradeTips ? _s.upgradeTips() : std::string());
    r.closable = true;
    r.exitLabel = S::btClose();
    r.okLabel = S::btUpgrade();
    // The dialog's button sends this note with the store address chosen below, so the address is
    // fixed when the dialog is shown.
    r.okNote = F::OPEN_TO_LOCATION;
    r.okNoteBody = _s.isIos ? (_s.upgradeAppStoreUrl ? _s.upgradeAppStoreUrl() : std::string())
                            : (_s.upgradeGooglePlay ? _s.upgradeGooglePlay() : std::string());
    if (_s.showSystemInfo) _s.showSystemInfo(r);
}

// The common way back when logout brings no usable player: dialogs close, the wait dialog
// included, and a local player takes the place of the cleared one.
void MobileMediator::onLogoutFailed() {
    sendNotification(F::CLOSE_ALL_DIALOG_AND_RETURN_LOBBY);
    if (PlayerProxy* p = PlayerProxy::proxy()) {
        p->initLocalSelf();
        p->clearBuddys();
    }
}

void MobileMediator::logout() {
    SystemInfoRequest wait;
    wait.text = S::tipslogout();
    wait.closable = false;
    wait.wait = true;
    if (_s.showSystemInfo) _s.showSystemInfo(wait);

    // The local name, tokens, log-in flag and player are cleared before the server is asked, so a
    // failed call still leaves the old account logged out here.
    if (_s.saveLocalUsernameNull) _s.saveLocalUsernameNull();
    if (_s.clearSocialTokens) _s.clearSocialTokens();
    if (_s.setIsLogin) _s.setIsLogin(false);
    if (PlayerProxy* p = PlayerProxy::proxy()) p->clearSelf();

    Remoting::facebookUserLogout(
        _s.uuid ? _s.uuid() : std::string(), _s.capabilities ? _s.capabilities() : std::string(),
        _s.clientFullVerStr ? _s.clientFullVerStr() : CC::clientFullVerStr(),
        [this](const RemoteValue& v) {
            auto login = LoginVo::fromAmf(v);
            if (!login || !login->userinfoVo) {
                // Nothing to install: the same way back as a failure, so the wait dialog closes.
                onLogoutFailed();
                return;
            }
            sendNotification(F::CLOSE_ALL_DIALOG_AND_RETURN_LOBBY);
            // The flag and the player are set before LOGIN_SUCCESS goes out, so its receivers
            // already see the new player.
            if (_s.setIsLogin) _s.setIsLogin(true);
            if (_s.setMobileLoginType) _s.setMobileLoginType(3);
            if (PlayerProxy* p = PlayerProxy::proxy()) {
                p->setSelf(login->userinfoVo);
                p->clearBuddys();
            }
            sendNotification(F::LOGIN_SUCCESS);
        },
        [this](const RemotingFaultValue&) { onLogoutFailed(); });
    // Sent whatever the server's answer turns out to be: it stands for the local logout, while
    // LOGIN_SUCCESS above reports the new player.
    sendNotification(F::LOGOUT_SUCCESS);
}

void MobileMediator::shareFallback(const std::any& body) {
    PlayerProxy* p = PlayerProxy::proxy();
    // Without a player proxy the player counts as not social, and the share goes on here.
    if (p && p->isSocialUser()) return;  // the social mediators post it
    if (_s.isAndroid) {
        sendNotification(F::START_ANDROID_SHARE, body);
        return;
    }
    // Other systems get the share as text on the clipboard: a pair of "Title" and "Join me" is
    // copied as "Title Join me". Without a pair nothing is sent.
    auto nd = _s.feedNameAndDescription ? _s.feedNameAndDescription(body) : std::nullopt;
    if (!nd) return;
    sendNotification(F::COPY_TEXT_TO_CLIPBOARD, nd->first + " " + nd->second);
}

}  // namespace billiard
