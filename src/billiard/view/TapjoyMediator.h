#pragma once

#include <functional>
#include <string>

#include "platform/core/Timers.h"
#include "platform/mvc/Mediator.h"
#include "platform/sdk/OfferWallSdk.h"

namespace billiard {

// The mobile offer wall: connects the offer-wall SDK with its key (again every 30 s until it
// connects), keeps the lobby placement's content ready, shows it on request and, when the player
// closes it, ends the earn buttons' wait and asks the lobby server for the diamonds earned.
class TapjoyMediator : public platform::mvc::Mediator {
  public:
    static constexpr const char* NAME = "TapjoyMediator";
    static constexpr const char* LOBBY_PLACEMENT = "lobbyOfferWall";
    static constexpr int64_t RECONNECT_DELAY_MS = 30000;

    struct Env {
        platform::OfferWallSdk* sdk = nullptr;
        platform::TimerService* timers = nullptr;
        std::string sdkKey;
        bool debugLogging = false;            // the SDK's "enable_logging"
        std::function<std::string()> userId;  // the player's, empty before a log-in
        std::function<void(const std::string&)> logInfo;
    };

    explicit TapjoyMediator(Env env);
    ~TapjoyMediator() override;

    std::vector<std::string> listNotificationInterests() const override;
    void handleNotification(const platform::mvc::Notification& note) override;
    void onRegister() override;
    void onRemove() override;

    bool connected() const { return _lobbyPlace != 0; }
    platform::OfferWallSdk::PlacementId lobbyPlace() const { return _lobbyPlace; }

  private:
    void connect();
    void onConnected();
    void onConnectFailed();
    void show(const std::string& pos);
    void onDismissed();
    void info(const std::string& line) const;

    Env _env;
    platform::OfferWallSdk::PlacementId _lobbyPlace = 0;
    platform::TimerId _retry = 0;
    bool _registered = false;
    std::shared_ptr<bool> _alive = std::make_shared<bool>(true);
};

}  // namespace billiard
