#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/core/Timers.h"
#include "platform/mvc/Mediator.h"
#include "platform/sdk/AdvertSdk.h"

namespace billiard {

class AdsProxy;

// Drives the advert service: the banner shown or hidden by scene, an interstitial kept ready on iOS
// for returns to the lobby, retries after load failures, and the advert events sent to analytics.
class BannerAdMediator : public platform::mvc::Mediator {
  public:
    static constexpr const char* NAME = "BannerAdMediator";
    static constexpr int64_t SHOW_RECHECK_MS = 500;
    static constexpr int64_t BANNER_RETRY_MS = 10000;
    static constexpr int64_t INTERSTITIAL_RETRY_MS = 2000;

    struct Services {
        platform::AdvertSdk* sdk = nullptr;        // none: nothing is created, only the flags change
        platform::TimerService* timers = nullptr;  // the main loop's when not set
        AdsProxy* ads = nullptr;                   // AdsProxy.proxy when not set
        std::function<bool()> hasInternet;         // ConfigProxy.hasInternet when not set
        std::function<std::string()> currScene;    // MainMediator.currScene when not set
        std::function<bool()> showAd;              // SC.showAd when not set
        bool isIos = false;
        bool isPad = false;
        bool debug = false;  // CC.SHOW_DEBUG_INFO
        std::function<void(const std::string&)> logInfo;
    };

    explicit BannerAdMediator(Services services);
    ~BannerAdMediator() override;
    static BannerAdMediator* mediator();

    bool isShowAd() const { return _isShowAd; }
    int currBannerAdType() const { return _currBannerAdType; }

    std::vector<std::string> listNotificationInterests() const override;
    void handleNotification(const platform::mvc::Notification& note) override;

    void showAdAsConfig();
    void showBannerAd();
    void hideBannerAd();
    int getCurrSceneAdType() const;

  private:
    platform::TimerService& timers() const;
    bool online() const;
    std::string scene() const;
    AdsProxy* ads() const;
    bool supported() const { return _s.sdk && _s.sdk->isSupported(); }
    void creatBanner();
    void creatInterstitial();
    void onSdkEvent(platform::AdvertEvent event, const std::string& detail);
    void track(const char* action);
    void info(const std::string& line) const;
    void after(int64_t ms, std::function<void()> fn);

    Services _s;
    bool _isShowAd = false;
    int _currBannerAdType = 0;
    platform::TimerId _showAdTimerStr = 0;
    std::vector<platform::TimerId> _retries;
};

}  // namespace billiard
