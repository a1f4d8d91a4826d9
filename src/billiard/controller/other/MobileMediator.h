#pragma once

#include <any>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/core/Timers.h"
#include "platform/device/KeepAwake.h"
#include "platform/device/LifecycleEvents.h"
#include "platform/mvc/Mediator.h"

namespace billiard {

// What the generic message dialog is asked to show (DialogUtils.showSystemInfo).
struct SystemInfoRequest {
    std::string text;
    bool closable = true;
    std::string exitLabel;  // empty: no exit button
    std::string okLabel;    // empty: no OK button
    bool wait = false;      // the wait spinner
    std::string okNote;     // sent when OK is pressed, with okNoteBody
    std::string okNoteBody;
};

// Turns the application's lifecycle into notifications and serves device-level requests:
// keep-awake, analytics, the upgrade prompt, the purchase start, the log-out and the share fallback.
class MobileMediator : public platform::mvc::Mediator {
  public:
    static constexpr const char* NAME = "MobileMediator";
    static constexpr int64_t _NEED_LOGIN_TIME = 900000;
    static constexpr int64_t NETWORK_CHECK_DELAY_MS = 10000;
    static constexpr int64_t KEEP_AWAKE_OFF_DELAY_MS = 30000;

    struct Services {
        platform::LifecycleEvents* lifecycle = nullptr;
        platform::KeepAwake* keepAwake = nullptr;
        platform::TimerService* timers = nullptr;  // the main loop's when not set
        std::function<int64_t()> msClock;          // the main loop's when not set
        bool isIos = false;
        bool isAndroid = true;

        std::function<void(const std::string&)> logInfo;
        std::function<void(const std::string&)> logError;
        std::function<void()> saveDebugTxt;               // SOProxy.saveDebugTxt
        std::function<void(bool answer)> setHasInternet;  // ConfigProxy.setHasInternet(answer, true)
        std::function<void(std::function<void(bool)>)> checkInternet;  // InternetChecker when not set
        std::function<void(const std::string&)> trackerPage;
        std::function<void(const std::any&)> trackerAction;
        std::function<bool()> hasIapService;
        std::function<void(const std::string&)> startIapPurchase;
        std::function<void(const SystemInfoRequest&)> showSystemInfo;
        std::function<std::string()> upgradeTips;
        std::function<std::string()> upgradeAppStoreUrl;
        std::function<std::string()> upgradeGooglePlay;
        // Log-out
        std::function<void()> saveLocalUsernameNull;
        std::function<void()> clearSocialTokens;  // Facebook, Weibo and QQ credentials
        std::function<void(bool)> setIsLogin;
        std::function<void(int)> setMobileLoginType;
        std::function<std::string()> uuid;
        std::function<std::string()> capabilities;
        std::function<std::string()> clientFullVerStr;  // CC when not set
        // The share fallback: name and description of a PostFeedVo body, none for another body
        std::function<std::optional<std::pair<std::string, std::string>>(const std::any&)>
            feedNameAndDescription;
    };

    explicit MobileMediator(Services services);
    ~MobileMediator() override;

    static MobileMediator* medaitor();
    bool isDeActived() const { return _isDeActived; }
    int64_t activeTime() const { return _activeTime; }

    std::vector<std::string> listNotificationInterests() const override;
    void handleNotification(const platform::mvc::Notification& note) override;

    void onActivate();
    void onDeactivate();
    void onNetworkChange();

  private:
    platform::TimerService& timers() const;
    int64_t nowMs() const;
    void keepWakeUp(const std::any& body);
    void showUpgradeDialog(const std::any& body);
    void logout();
    void shareFallback(const std::any& body);
    void onLogoutFailed();

    Services _s;
    bool _isDeActived = false;
    int64_t _activeTime = 0;
    platform::TimerId _delayCheckTimerStr = 0;
    platform::TimerId _delayCloseKeepWeekUpStr = 0;
    platform::LifecycleEvents::ListenerId _listener = 0;
};

}  // namespace billiard
