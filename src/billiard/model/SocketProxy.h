#pragma once

#include <cstdint>
#include <pugixml.hpp>
#include <vector>

#include "billiard/model/ISocketProxy.h"
#include "platform/core/Timers.h"

namespace billiard {

// The application's match connection while the match socket is not built: it keeps the settings
// of the configuration, the request markers and the enter-room watchdog, but it never connects.
// A connect is logged as an error and nothing is sent, so every room request ends as the Parts
// say a stalled one ends: the watchdog's time-out, a failed re-entry or the lobby.
class SocketProxy : public ISocketProxy {
  public:
    // The settings of `configs/socketConfig`; each attribute read as a whole number (absent: 0).
    struct Settings {
        int32_t connectTimeOut = 10000;
        int32_t reconnDelayTime = 3000;
        int32_t connForceReleaseTimeOut = 15000;
        int32_t activeTimeOut = 30000;
        int32_t feedBackActiveTimeOut = 6000;
        int32_t waitHitBallTimeOut = 5000;
        int32_t waitBallMoveFinishTimeOut = 7000;
        int32_t waitNextRoundAdd = 2000;
        int32_t waitSyncTimeOut = 5000;
        int32_t chatMinDur = 5000;
    };

    // Timers of the main loop when none are given.
    explicit SocketProxy(platform::TimerService* timers = nullptr);
    ~SocketProxy() override;
    // The one registered (the last one made and still alive), or null.
    static SocketProxy* proxy();

    void initConfig(const std::vector<pugi::xml_node>& socketConfig);
    const Settings& settings() const { return _settings; }

    bool connected() const override { return false; }
    int state() const override { return _state; }
    int disconnectCode() const override { return _disconnectCode; }
    std::optional<std::string> enterRoomToken() const override { return std::nullopt; }
    int64_t lastConnectTimer() const override { return 0; }

    void connect(const std::shared_ptr<ServerEnterGameVo>& answer) override;
    void disconnect() override;
    void reconnect() override;
    void sendSyncExistRoom(const std::string& reason) override;
    void setStateToWaitSync() override;
    void sendExitWaitRoom() override;
    void sendGameOverReply(bool replay) override;
    void sendCloseOnlineGameAtLeaveOne() override;
    // Nothing goes out without a connection.
    bool sendHitBall(const ServerHittingBallVo& vo, bool alreadyHit) override;
    void clearReconnCount() override { _reconnCount = 0; }

    void startConnForceReleaseTimer(bool isConnectSocket = false) override;
    void stopConnForceReleaseTimer() override;
    bool connForceReleaseTimerRunning() const override;
    void startSyncNextRoundTimer(int countDown) override;
    bool syncNextRoundTimerRunning() const;

  private:
    platform::TimerService& timers() const;
    void onConnForceTimerComplete();
    void stopAllTimers();

    platform::TimerService* _timers;
    platform::TimerService* _timerOwner = nullptr;  // where the running timers were set
    Settings _settings;
    int _state = 0;
    int _lastState = -1;
    int _disconnectCode = 0;
    int _reconnCount = 0;
    platform::TimerId _connForceReleaseTimer = 0;
    platform::TimerId _syncNextRoundTimer = 0;
};

}  // namespace billiard
