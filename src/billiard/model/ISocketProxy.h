#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "billiard/model/data/client/VsFriendStartVo.h"
#include "billiard/model/data/server/ServerEnterGameVo.h"
#include "billiard/model/data/server/ServerHittingBallVo.h"
#include "platform/mvc/Proxy.h"

namespace billiard {

// The match connection as the room entry, the re-entry, the vs-friend rooms, their dialogs and the
// match flow use it: its state, the operations they call and the request markers they keep on it.
// Registered under "SocketProxy"; the implementations raise the notifications of the match
// connection ("START_ONLINE_GAME", "SUCCESS_OF_ENTER_ONLINE_ROOM", "ENTER_ONLINE_ROOM_TIME_OUT",
// "RE_ENTER_ONLINE_ROOM", "SOCKET_DISCONNECT", ...).
class ISocketProxy : public platform::mvc::Proxy {
  public:
    static constexpr const char* NAME = "SocketProxy";

    static constexpr int STATE_CONNECTING = 1;
    static constexpr int STATE_WAIT_HIT_BALL = 2;
    static constexpr int STATE_WAIL_BALL_MOVE_FINISH = 3;
    static constexpr int STATE_BALL_MOVE_FINISH_AND_WAIT_NEXT_ROUND = 4;
    static constexpr int STATE_GAME_OVER = 5;
    static constexpr int STATE_WAIT_SYNC = 6;
    // Watchdog of a request made over an open connection.
    static constexpr int64_t CONN_FORCE_OPEN_MS = 15000;
    // Close code of a vs-friend room whose creator left.
    static constexpr int CLOSE_VF_CREATER_QUIT = 67;

    ISocketProxy();
    ~ISocketProxy() override;
    // The one registered (the last one made and still alive), or null.
    static ISocketProxy* proxy();

    // ---- state
    virtual bool connected() const = 0;
    virtual int state() const = 0;
    bool isGameOver() const { return state() == STATE_GAME_OVER; }
    // The last close's code (67: the vs-friend room's creator left).
    virtual int disconnectCode() const = 0;
    // The token of the kept room answer, or none.
    virtual std::optional<std::string> enterRoomToken() const = 0;
    // Ms on the clock since start when the match server last reported the room ready while a
    // token was held; 0 until then.
    virtual int64_t lastConnectTimer() const = 0;

    // ---- connection
    virtual void connect(const std::shared_ptr<ServerEnterGameVo>& answer) = 0;
    // A client-side close: stops every connection timer, no "SOCKET_DISCONNECT".
    virtual void disconnect() = 0;
    virtual void reconnect() = 0;
    // State 6, then client message 4 with the reason text.
    virtual void sendSyncExistRoom(const std::string& reason) = 0;
    virtual void setStateToWaitSync() = 0;
    // Client message 2: leave the wait or replay room.
    virtual void sendExitWaitRoom() = 0;
    // Client message 28 (only in state 5): play again or not.
    virtual void sendGameOverReply(bool replay) = 0;
    virtual void sendCloseOnlineGameAtLeaveOne() = 0;
    // An own shot; false when it did not go out (connecting, not the own turn, no connection).
    virtual bool sendHitBall(const ServerHittingBallVo& vo, bool alreadyHit) = 0;
    virtual void clearReconnCount() = 0;

    // ---- timers
    // (Re)starts the enter-room watchdog: CONN_FORCE_OPEN_MS when started on an open connection,
    // else the configured connForceReleaseTimeOut.
    virtual void startConnForceReleaseTimer(bool isConnectSocket = false) = 0;
    virtual void stopConnForceReleaseTimer() = 0;
    virtual bool connForceReleaseTimerRunning() const = 0;
    // Waits countDown s plus the configured waitNextRoundAdd for the next turn.
    virtual void startSyncNextRoundTimer(int countDown) = 0;

    // ---- request markers the room commands set before a lobby call and test on its answer, so
    // a late answer to an abandoned request opens nothing
    void setRoomType(const std::optional<std::string>& roomType) { _roomType = roomType; }
    const std::optional<std::string>& roomType() const { return _roomType; }
    void setCurrEnterRoomType(const std::string& roomType) { _currEnterRoomType = roomType; }
    const std::optional<std::string>& currEnterRoomType() const { return _currEnterRoomType; }
    void clearCurrEnterRoomType() { _currEnterRoomType.reset(); }
    void setVsFriendStartVo(const VsFriendStartVoPtr& request) { _vsFriendStartVo = request; }
    const VsFriendStartVoPtr& vsFriendStartVo() const { return _vsFriendStartVo; }
    void setCreateVfRoomVo(const VsFriendStartVoPtr& request) { _createVfRoomVo = request; }
    const VsFriendStartVoPtr& createVfRoomVo() const { return _createVfRoomVo; }
    void clearCreateVfRoomVo() { _createVfRoomVo.reset(); }
    void setJoinVfRoomVo(const VsFriendStartVoPtr& request) { _joinVfRoomVo = request; }
    const VsFriendStartVoPtr& joinVfRoomVo() const { return _joinVfRoomVo; }
    void clearJoinVfRoomVo() { _joinVfRoomVo.reset(); }
    // None clears it; a connection also empties what it keeps of the earlier match.
    virtual void setFullname(const std::optional<std::string>& name);
    const std::optional<std::string>& fullname() const { return _fullname; }
    // The match name before the last change of it.
    const std::optional<std::string>& lastFullname() const { return _lastFullname; }
    // Forgets the vs-friend request, the match name and the requested room type.
    void clearSocketEnterRoomDatas();

  private:
    std::optional<std::string> _roomType;
    std::optional<std::string> _currEnterRoomType;
    VsFriendStartVoPtr _vsFriendStartVo, _createVfRoomVo, _joinVfRoomVo;
    std::optional<std::string> _fullname, _lastFullname;
};

}  // namespace billiard
