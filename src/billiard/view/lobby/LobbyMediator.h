#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "billiard/amf/RemoteValue.h"
#include "billiard/model/data/client/RoomVo.h"
#include "billiard/view/ISceneMediator.h"
#include "billiard/view/fui/scene/UiLobby.h"

namespace platform {
class TouchEvent;
}

namespace billiard {

// The "LOBBY" scene: keeps the lobby view in step with the player's data while the lobby is
// current, picks the room tab once a run, and turns a tap on a room tile into the checks and the
// one entry that follows. Holding the feedback button for 5 s asks the lobby server for the
// player's staff roles.
class LobbyMediator : public ISceneMediator {
  public:
    static constexpr const char* NAME = "LobbyMediator";
    static constexpr double ADMIN_HOLD_MS = 5000;
    // The engine version this client speaks; a configuration asking for a newer one blocks online.
    static constexpr int32_t ENGINE_VER = 3;

    struct Env {
        // The view; built from the room catalogue's lists with the game's services when null.
        std::shared_ptr<UiLobby> view;
        // The staff role query; Remoting.isAdminUser when empty.
        std::function<void(std::function<void(const RemoteValue&)>)> isAdminUser;
        // Whether the shop sells diamonds (the shop data's answer; none when empty).
        std::function<bool()> isSupportBuyDiamonds;
        // Asks the trick lists for the player's published count.
        std::function<void()> showMyTrickRoomInfo;
    };

    explicit LobbyMediator(Env env = {});
    ~LobbyMediator() override;
    static LobbyMediator* mediator();

    void ready() override;
    void clear() override;
    platform::DisplayContainerPtr view() const override { return _uiLobby; }
    bool isGameScene() const override { return false; }
    UiLobby* uiLobby() const { return _uiLobby.get(); }

    std::vector<std::string> listNotificationInterests() const override;
    void handleNotification(const platform::mvc::Notification& note) override;

    bool isWaitLogin() const { return _isWaitLogin; }
    bool adminQueryPending() const { return !_checkAdminUserTimerStr.empty(); }
    // The role names of an answer of the staff query; none for a null answer or one that is no list.
    static std::optional<std::vector<std::string>> readRoles(const RemoteValue& answer);

  private:
    void readySteps();
    void upgradeCheck();
    void enterRoom(const RoomVoPtr& room);
    void enterTrickRoom(const RoomVo& room);
    void enterOnlineRoom(const RoomVoPtr& room);
    bool versionTooOld();
    bool expTooLow(const RoomVo& room);
    void checkTabSupport(int index);
    void refreshDailyAward();
    void showSelfInfo();
    void onFeedbackTouch(platform::TouchEvent& e);
    void onAdminRoles(const RemoteValue& answer);

    Env _env;
    std::shared_ptr<UiLobby> _uiLobby;
    bool _firstShow = true;
    bool _isWaitLogin = false;
    bool _showLoginTips = false;
    std::string _checkAdminUserTimerStr;
};

}  // namespace billiard
