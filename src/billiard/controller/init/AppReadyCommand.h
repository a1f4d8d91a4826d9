#pragma once

#include <string>

#include "billiard/controller/init/StartupContext.h"
#include "platform/mvc/Command.h"

namespace billiard {

// "APP_READY": registers the layer and scene manager, the lifecycle mediator, the commands of the
// update check, the local-game check, the log-in and the links, the analytics and the edition's
// platform parts (those not built yet are logged and skipped); then the device identity, the
// local player data, the remote-call client, the first log-in (type 3), the update check 10000 ms
// later and the stage size.
class AppReadyCommand : public platform::mvc::SimpleCommand {
  public:
    static constexpr int64_t UPDATE_XML_DELAY_MS = 10000;
    // Qualified names of the edition classes found at this step.
    static constexpr const char* IOS_IAP_PROXY = "zdv.billiard.model.IapProxy";
    static constexpr const char* IOS_SHARE_COMMAND = "zdv.billiard.controller.other.IosShareCommand";
    static constexpr const char* GOOGLE_PLAY_IAB_PROXY = "zdv.billiard.model.GooglePlayIabProxy";
    static constexpr const char* ANDROID_SHARE_COMMAND = "zdv.billiard.controller.other.AndroidShareCommand";

    explicit AppReadyCommand(StartupContextPtr ctx) : _ctx(std::move(ctx)) {}
    void execute(const platform::mvc::Notification& note) override;
    // A stored device id worth keeping: a short printable text.
    static bool usableDeviceId(const std::string& id);
    // The device id to store for what the identity service answered.
    static std::string deviceIdFor(const std::string& serviceAnswer, int deviceType);

  private:
    void registerEditionParts();
    // The analytics model on the run's tracker service, and the banner mediator on its advert service.
    void registerAnalytics();
    void registerBannerAd();
    void establishDeviceIdentity();
    // PC edition: the host page's bridge, its log-in command and its first log-in state.
    void startHostPage();
    void registerTapjoy();
    StartupContextPtr _ctx;
};

}  // namespace billiard
