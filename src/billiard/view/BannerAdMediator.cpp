/*
 * Turns scene notifications and advert SDK events into banner and interstitial calls. Scene
 * changes and a regained connection both send SHOW_BANNER_AD, which this mediator also listens to
 * and answers in showAdAsConfig. That picks the banner type for the current scene and then shows
 * or hides. _isShowAd and _currBannerAdType hold what was last asked for, not what the SDK has on
 * screen. Load failures come back through onSdkEvent and are tried again from timers kept in
 * _retries.
 */
#include "billiard/view/BannerAdMediator.h"

#include <memory>

#include "billiard/VarevedGameFacade.h"
#include "billiard/configs/SC.h"
#include "billiard/model/AdsProxy.h"
#include "billiard/model/ConfigProxy.h"
#include "billiard/model/game/GAActionVo.h"
#include "billiard/view/MainMediator.h"
#include "platform/core/MainLoop.h"

namespace billiard {

using F = VarevedGameFacade;
using platform::AdvertEvent;
using platform::AdvertSdk;

namespace {
BannerAdMediator* g_mediator = nullptr;
}

BannerAdMediator::BannerAdMediator(Services services) : Mediator(NAME), _s(std::move(services)) {
    // Set before the support check, so mediator() finds this object even where adverts are
    // unavailable.
    g_mediator = this;
    if (!supported()) return;
    AdsProxy* settings = ads();
    _s.sdk->setVerbose(_s.debug);
    _s.sdk->setTestMode(false);
    _s.sdk->setBannerAdUnitId(settings ? settings->adModBannerPublishId() : std::string());
    _s.sdk->setListener([this](AdvertEvent e, const std::string& detail) { onSdkEvent(e, detail); });
    creatBanner();
}

BannerAdMediator::~BannerAdMediator() {
    // The listener and the timer callbacks capture this, so they are all detached before the
    // object goes; a late one would run on freed memory.
    if (_s.sdk) _s.sdk->setListener({});
    timers().cancel(_showAdTimerStr);
    for (platform::TimerId id : _retries) timers().cancel(id);
    // A newer instance may have taken the pointer over, and it must keep it.
    if (g_mediator == this) g_mediator = nullptr;
}

BannerAdMediator* BannerAdMediator::mediator() {
    return g_mediator;
}

platform::TimerService& BannerAdMediator::timers() const {
    return _s.timers ? *_s.timers : platform::MainLoop::instance().timers();
}

bool BannerAdMediator::online() const {
    if (_s.hasInternet) return _s.hasInternet();
    auto* config = ConfigProxy::proxy();
    return config && config->hasInternet();
}

std::string BannerAdMediator::scene() const {
    return _s.currScene ? _s.currScene() : MainMediator::currScene();
}

AdsProxy* BannerAdMediator::ads() const {
    return _s.ads ? _s.ads : AdsProxy::proxy();
}

void BannerAdMediator::info(const std::string& line) const {
    if (_s.logInfo) _s.logInfo("BannerAdMediator: " + line);
}

void BannerAdMediator::after(int64_t ms, std::function<void()> fn) {
    // The callback has to remove its own id, which is known once setTimeout has returned. The
    // shared slot is filled by that assignment and read when the timer fires, so _retries holds
    // just the timers still pending.
    auto id = std::make_shared<platform::TimerId>(0);
    *id = timers().setTimeout(ms, [this, id, fn = std::move(fn)] {
        std::erase(_retries, *id);
        fn();
    });
    _retries.push_back(*id);
}

std::vector<std::string> BannerAdMediator::listNotificationInterests() const {
    return {F::SHOW_BANNER_AD,
            F::HIDE_BANNER_AD,
            F::CHANGE_SCENE,
            F::SHOW_PAGE_AD_AT_RETURN_LOBBY,
            F::HIDE_PAGE_AD_AT_RETURN_LOBBY,
            F::HAVE_INTERNET};
}

void BannerAdMediator::handleNotification(const platform::mvc::Notification& note) {
    const std::string& n = note.name();
    if (n == F::SHOW_BANNER_AD) {
        showAdAsConfig();
    } else if (n == F::HIDE_BANNER_AD) {
        hideBannerAd();
    } else if (n == F::CHANGE_SCENE) {
        sendNotification(F::SHOW_BANNER_AD);
    } else if (n == F::SHOW_PAGE_AD_AT_RETURN_LOBBY) {
        AdsProxy* settings = ads();
        // The draw comes first, as every return draws; an interstitial not ready is skipped.
        if (settings && settings->isShowReturnLobbyPageAd() && supported() && _s.sdk->isInterstitialLoaded())
            _s.sdk->showInterstitial();
    } else if (n == F::HIDE_PAGE_AD_AT_RETURN_LOBBY) {
        if (supported()) _s.sdk->removeInterstitial();
    } else if (n == F::HAVE_INTERNET) {
        creatBanner();
        AdsProxy* settings = ads();
        if (settings && settings->isShowReturnLobbyPageAd()) creatInterstitial();
        sendNotification(F::SHOW_BANNER_AD);
    }
}

void BannerAdMediator::creatBanner() {
    if (!supported() || !online()) return;
    _s.sdk->removeAllBanners();
    // Fresh banners have not been shown yet. Without this reset the SHOW_BANNER_AD that follows
    // HAVE_INTERNET would stop at the _isShowAd check in showBannerAd.
    _isShowAd = false;
    _s.sdk->createBanner(_s.isPad ? AdvertSdk::SIZE_SMART_BANNER : AdvertSdk::SIZE_BANNER,
                         AdvertSdk::POSITION_BOTTOM_CENTER, false);
}

void BannerAdMediator::creatInterstitial() {
    // A loaded interstitial is kept; otherwise the old one is removed before a new one is
    // requested.
    if (!_s.isIos || !supported() || !online() || _s.sdk->isInterstitialLoaded()) return;
    AdsProxy* settings = ads();
    _s.sdk->removeInterstitial();
    _s.sdk->createInterstitial(settings ? settings->adModPagePublishId() : std::string(), false);
}

int BannerAdMediator::getCurrSceneAdType() const {
    const bool showAd = _s.showAd ? _s.showAd() : SC::showAd();
    AdsProxy* settings = ads();
    // No advert settings count as no banner. Past this check, any scene other than the lobby uses
    // the game type.
    if (!showAd || !settings) return SC::BANNER_AD_TYPE_NONE;
    return scene() == MainMediator::LOBBY ? settings->adTypeLobby() : settings->adTypeGame();
}

void BannerAdMediator::showAdAsConfig() {
    if (getCurrSceneAdType() == SC::BANNER_AD_TYPE_NONE) {
        hideBannerAd();
        return;
    }
    // Drops the earlier recheck, so quick scene changes do not pile up timers.
    timers().cancel(_showAdTimerStr);
    _showAdTimerStr = timers().setTimeout(SHOW_RECHECK_MS, [this] {
        _showAdTimerStr = 0;
        showBannerAd();
    });
    showBannerAd();
}

void BannerAdMediator::showBannerAd() {
    const int type = getCurrSceneAdType();
    if (type != _currBannerAdType) {
        // Hiding clears _isShowAd, which lets the new type pass the check below.
        hideBannerAd();
        _currBannerAdType = type;
    }
    if (_isShowAd) return;
    // Offline the banner stays unshown; coming online creates it anew and shows it.
    if (type == SC::BANNER_AD_TYPE_ADMOB && online() && supported()) _s.sdk->showAllBanners();
    // Set even when nothing reached the SDK, such as offline or for a type other than ADMOB.
    // Further calls then do nothing until a hide, a type change or creatBanner clears the flag.
    _isShowAd = true;
}

void BannerAdMediator::hideBannerAd() {
    // Comes before the early return, so a pending recheck cannot bring the banner back after a
    // hide.
    timers().cancel(_showAdTimerStr);
    _showAdTimerStr = 0;
    if (!_isShowAd) return;
    _isShowAd = false;
    if (supported()) _s.sdk->hideAllBanners();
}

void BannerAdMediator::track(const char* action) {
    sendNotification(F::TRACKER_ACTION, GAActionVo{"", action, scene(), 0});
}

void BannerAdMediator::onSdkEvent(AdvertEvent event, const std::string& detail) {
    info(std::string(platform::advertEventName(event)) + (detail.empty() ? "" : " " + detail));
    switch (event) {
        case AdvertEvent::BannerLoaded:
            // The interstitial is requested once a banner has loaded, not at construction.
            creatInterstitial();
            break;
        case AdvertEvent::BannerFailedToLoad:
            track("adBannerLoadFail");
            after(BANNER_RETRY_MS, [this] { showAdAsConfig(); });
            break;
        case AdvertEvent::BannerAdOpened:
            track("adBannerOpen");
            break;
        case AdvertEvent::BannerAdClosed:
        case AdvertEvent::InterstitialLoaded:
            break;  // logged only
        case AdvertEvent::BannerLeftApplication:
            track("adBannerLeaveApp");
            break;
        case AdvertEvent::InterstitialFailedToLoad:
            track("adInterstitialLoadFail");
            // There is no limit on attempts: each failure event plans another 2 seconds later. An
            // attempt made offline returns early in creatInterstitial and plans nothing, so the
            // chain ends there until something else, such as a banner load, starts it again.
            after(INTERSTITIAL_RETRY_MS, [this] { creatInterstitial(); });
            break;
        case AdvertEvent::InterstitialAdOpened:
            track("adInterstitialOpen");
            break;
        case AdvertEvent::InterstitialAdClosed:
            // Prepares the next interstitial after the current one closes, with the same 2-second
            // wait as a failed load.
            after(INTERSTITIAL_RETRY_MS, [this] { creatInterstitial(); });
            break;
        case AdvertEvent::InterstitialLeftApplication:
            track("adInterstitialLeaveApp");
            break;
    }
}

}  // namespace billiard
