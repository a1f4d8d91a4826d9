#pragma once

#include <any>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "billiard/VarevedGameFacade.h"
#include "billiard/controller/lobby/ReEnterOnlineRoomCommand.h"
#include "billiard/model/ISocketProxy.h"
#include "platform/core/Timers.h"

namespace billiard::testing {

// The match connection as a test scripts it: every operation is recorded as a line, the state,
// the close code, the token and the last room-ready stamp are plain fields, the enter-room
// watchdog runs on the test's timers, and the test raises the connection's notifications.
class RecordingSocketProxy : public ISocketProxy {
  public:
    explicit RecordingSocketProxy(platform::TimerService& timers) : _timers(&timers) {}
    ~RecordingSocketProxy() override { stopConnForceReleaseTimer(); }

    bool open = false;
    int stateValue = 0;
    int closeCode = 0;
    std::optional<std::string> token;
    int64_t lastConnect = 0;
    int64_t connForceReleaseTimeOut = 13000;  // as shipped
    std::vector<std::string> calls;
    std::vector<std::shared_ptr<ServerEnterGameVo>> connects;
    // Runs inside connect (what the player's data looks like when the connection opens).
    std::function<void()> onConnect;
    bool watchdogOnOpen = false;
    int64_t watchdogMs = 0;

    bool connected() const override { return open; }
    int state() const override { return stateValue; }
    int disconnectCode() const override { return closeCode; }
    std::optional<std::string> enterRoomToken() const override { return token; }
    int64_t lastConnectTimer() const override { return lastConnect; }

    void connect(const std::shared_ptr<ServerEnterGameVo>& answer) override {
        calls.push_back("connect " + (answer ? answer->serverAddr : std::string("null")));
        connects.push_back(answer);
        stateValue = STATE_CONNECTING;
        if (onConnect) onConnect();
    }
    void disconnect() override {
        calls.push_back("disconnect");
        open = false;
        stopConnForceReleaseTimer();
    }
    void reconnect() override {
        calls.push_back("reconnect");
        stateValue = STATE_CONNECTING;
    }
    void sendSyncExistRoom(const std::string& reason) override {
        setStateToWaitSync();
        calls.push_back("sendSyncExistRoom " + reason);
    }
    void setStateToWaitSync() override { stateValue = STATE_WAIT_SYNC; }
    void sendExitWaitRoom() override { calls.push_back("sendExitWaitRoom"); }
    void sendGameOverReply(bool replay) override {
        calls.push_back(std::string("sendGameOverReply ") + (replay ? "1" : "0"));
    }
    void sendCloseOnlineGameAtLeaveOne() override { calls.push_back("sendCloseOnlineGameAtLeaveOne"); }
    bool sendHitBall(const ServerHittingBallVo&, bool) override {
        calls.push_back("sendHitBall");
        return false;
    }
    void clearReconnCount() override { calls.push_back("clearReconnCount"); }

    void startConnForceReleaseTimer(bool isConnectSocket = false) override {
        stopConnForceReleaseTimer();
        calls.push_back(std::string("startConnForceReleaseTimer ") + (isConnectSocket ? "true" : "false"));
        watchdogOnOpen = isConnectSocket;
        watchdogMs = isConnectSocket ? CONN_FORCE_OPEN_MS : connForceReleaseTimeOut;
        _watchdog = _timers->setTimeout(watchdogMs, [this] {
            _watchdog = 0;
            expireWatchdog();
        });
    }
    void stopConnForceReleaseTimer() override {
        if (_watchdog) _timers->cancel(_watchdog);
        _watchdog = 0;
    }
    bool connForceReleaseTimerRunning() const override { return _watchdog && _timers->isActive(_watchdog); }
    void startSyncNextRoundTimer(int countDown) override {
        calls.push_back("startSyncNextRoundTimer " + std::to_string(countDown));
    }

    // A notification of the match connection.
    static void raise(const std::string& name, std::any body = {}) {
        VarevedGameFacade::getInstance().sendNotification(name, std::move(body));
    }
    // The watchdog's expiry as the match connection handles it: the connection is dropped, then a
    // re-entry when it was started over an open connection, else the time-out with the match name,
    // the requested room type or the vs-friend request.
    void expireWatchdog() {
        stopConnForceReleaseTimer();
        disconnect();
        using F = VarevedGameFacade;
        if (watchdogOnOpen) {
            ReEnterOnlineRoomCommand::reason().showStartGameDialog = false;
            ReEnterOnlineRoomCommand::reason().reEnterExistType = "onConnForceTimerComplete";
            raise(F::RE_ENTER_ONLINE_ROOM, fullname() ? std::any(*fullname()) : std::any());
        } else if (fullname()) {
            raise(F::ENTER_ONLINE_ROOM_TIME_OUT, *fullname());
        } else if (roomType()) {
            raise(F::ENTER_ONLINE_ROOM_TIME_OUT, *roomType());
        } else if (vsFriendStartVo()) {
            raise(F::ENTER_ONLINE_ROOM_TIME_OUT, *vsFriendStartVo());
        } else {
            raise(F::ENTER_ONLINE_ROOM_TIME_OUT);
        }
    }

  private:
    platform::TimerService* _timers;
    platform::TimerId _watchdog = 0;
};

}  // namespace billiard::testing
