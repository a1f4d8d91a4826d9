#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "billiard/model/ISocketProxy.h"
#include "billiard/model/data/server/BallMoveFinishVo.h"
#include "billiard/model/data/server/CueShopItemVo.h"
#include "billiard/model/data/server/GameOverVo.h"
#include "billiard/model/data/server/NextRoundVo.h"
#include "billiard/model/data/server/ServerEnterGameVo.h"
#include "billiard/model/data/server/ServerHittingBallVo.h"
#include "billiard/model/data/server/StartGameVo.h"
#include "billiard/model/socket/ShotSender.h"
#include "billiard/model/socket/SocketClient.h"
#include "billiard/model/socket/SocketSession.h"
#include "billiard/model/socket/TurnState.h"
#include "common/math/Vector2D.h"
#include "platform/core/Clock.h"
#include "platform/core/Timers.h"

namespace pugi {
class xml_node;
}

namespace platform {
class MainLoop;
class TcpConnectionService;
}  // namespace platform

namespace billiard {

class AbstractGameDataProxy;

// The online match connection: opens one TCP connection to the match server per attempt, logs in
// with the lobby's token, acknowledges, keeps the connection alive, watches every wait with a
// timer, routes a lost connection or a server close (lobby, re-entry with a new token or an
// automatic reconnection), keeps the match's turns in step with the server by the total hit
// count, sends the own and the computer's shots and every ball rest, decides between the
// server's result and the local one, and relays the players' aim, chat, cue and aim tools.
//
// Everything outside the model comes in through the constructor (clock, timers, the connection
// maker) and `setViews` (the dialogs, the table's figures, the re-entry reason); the player and
// match records are read through MatchServices, the running game through the game model.
//
// It composes three parts that each keep their own state: the session (frames, acknowledgements,
// resend requests), the turn state (state, queued turns and shots, results) and the shot sender
// (own and computer shots and ball-rest reports, kept for resending). What the proxy keeps itself
// is the connection's life (attempts, loss routing, reconnection) and its timers.
class SocketProxy : public ISocketProxy, private SocketClient::Listener {
  public:
    // `configs/socketConfig`, in ms (or counts). A downloaded configuration may lack or garble an
    // attribute: one that is absent, not a whole number or not above 0 keeps its default.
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
        // Read and kept; nothing uses them.
        int32_t resendBetween = 1000;
        int32_t reconnCount = 2;
        int32_t checkSendTimer = 340;
        int32_t alreadyHitBallDaley = 1000;
    };

    // What the connection shows or asks of the screens and the room commands; each may be left
    // empty (headless runs), and is then only logged.
    struct Views {
        // The generic message dialog with a spinner and no buttons (the game-over wait), and its
        // closing.
        std::function<void(const std::string& text)> showWaiting;
        std::function<void()> closeWaiting;
        // "The opponent left": wait (closes) or end (sends "ONLINE_ROOM_CLOSE_AT_LEAVE_ONE").
        std::function<void()> showOpponentLeft;
        // The start-game dialog in its re-sync form for the room of the match name (the current
        // game's room when none).
        std::function<void(const std::optional<std::string>& fullname)> showReSyncStartGame;
        // The table's simulation-timer figures for a re-entry report: ms since it started, its tick
        // count, skipped steps, whether it runs, the table's game-over flag, joined by ",".
        std::function<std::string()> tableFigures;
        // The re-entry command's reason and dialog flag, set before every "RE_ENTER_ONLINE_ROOM".
        std::function<void(const std::string& reason, bool showStartGameDialog)> setReEnterReason;
        // The opponent's cue record from S 29, kept so the table can draw it.
        std::function<void(const CueShopItemVo& cue)> keepOpponentCue;
    };

    using ConnectionFactory = SocketSession::ConnectionFactory;

    static constexpr int FIRST_SOCKET_ID = SocketSession::FIRST_SOCKET_ID;
    static constexpr int MAX_AUTO_RECONNECTS = 2;
    static constexpr int64_t RESEND_REQUEST_GAP_MS = SocketSession::RESEND_REQUEST_GAP_MS;
    static constexpr int64_t GAME_OVER_WAIT_MS = 3000;
    // A shot for the running turn that comes while the balls still settle is played when they
    // rest, looked at this often and given up after the longest a settling run takes.
    static constexpr int64_t HELD_SHOT_POLL_MS = 50;
    static constexpr int64_t HELD_SHOT_MAX_MS = 10000;

    // The application's: real connections polled in the loop's network phase, its timers and clock.
    explicit SocketProxy(platform::MainLoop& loop);
    // Tests and tools: their own clock, timers and connections.
    SocketProxy(const platform::Clock& clock, platform::TimerService& timers, ConnectionFactory connections);
    ~SocketProxy() override;
    // The one registered (the last one made and still alive), or null.
    static SocketProxy* proxy();

    void initConfig(const std::vector<pugi::xml_node>& socketConfig);
    const Settings& settings() const { return _settings; }
    void setViews(Views views) { _views = std::move(views); }
    // Where the next connections come from (a test's scripted server in the running game); an
    // open connection is kept until it ends.
    void useConnections(ConnectionFactory connections) { _session.useConnections(std::move(connections)); }
    // The seed of the idle aim's random draws (tests).
    void setRandomSeed(uint32_t seed) { _rng.seed(seed); }

    // ---- ISocketProxy
    bool connected() const override;
    int state() const override { return _turns.state(); }
    int disconnectCode() const override { return _disconnectCode; }
    std::optional<std::string> enterRoomToken() const override;
    int64_t lastConnectTimer() const override { return _lastConnectTimer; }
    void connect(const std::shared_ptr<ServerEnterGameVo>& answer) override;
    void disconnect() override;
    void reconnect() override;
    void sendSyncExistRoom(const std::string& reason) override;
    void setStateToWaitSync() override;
    void sendExitWaitRoom() override;
    void sendGameOverReply(bool replay) override;
    void sendCloseOnlineGameAtLeaveOne() override;
    bool sendHitBall(const ServerHittingBallVo& vo, bool alreadyHit) override;
    void clearReconnCount() override { _reconnetCount = 0; }
    void startConnForceReleaseTimer(bool isConnectSocket = false) override;
    void stopConnForceReleaseTimer() override;
    bool connForceReleaseTimerRunning() const override;
    void startSyncNextRoundTimer(int countDown) override;
    void setFullname(const std::optional<std::string>& name) override;

    // ---- more of the connection
    bool disconnectByServer() const { return _disconnectByServer; }
    void clearEnterRoomToken();
    void setInActive(bool active) { _inActive = active; }
    bool inActive() const { return _inActive; }
    int socketId() const { return _session.socketId(); }
    void sendKeepAlive();
    // Unless in state 5: R 10 with the state and hit count, plus {"type", "data"} when syncType >= 0.
    void sendSyncNextMsg(int syncType = -1, int syncData = 0);

    // ---- turns
    void sendHitBallWithComputer(const ServerHittingBallVo& vo);
    void sendBallMoveFinish(const BallMoveFinishVo& bmf, const std::optional<GameOverVo>& gameOverVo);
    void setGameOverAtFirst8BallInPocket();

    // ---- presence
    void sendUpdateVelocity(int hitballCount, const common::Vector2D& p);
    void sendUpdatePower(int hitballCount, int pow);
    void sendUpdateGuidePoint(int hitballCount, const common::Vector2D& p);
    void sendUpdateGuidePosition(int hitballCount, const common::Vector2D& p);
    void sendChat1(int chatIdx);
    void sendChangeCue(const std::string& pId);
    void sendUseAimTool(const std::string& userId, int aimType);

    // ---- what tests and reports read
    std::size_t ackQueueSize() const { return _session.ackQueueSize(); }
    bool ackQueued(int code) const { return _session.ackQueued(code); }
    int lastState() const { return _turns.lastState(); }
    int reconnectCount() const { return _reconnetCount; }
    bool reconnecting() const { return _inRecnnecting; }
    bool hasServerGameOver() const { return _turns.serverGameOver().has_value(); }
    bool hasLocalGameOver() const { return _turns.localGameOver().has_value(); }
    bool bookedResultOwed() const { return _turns.provisionalShown(); }
    bool gameOverWaitRunning() const;
    bool idleAimRunning() const;
    std::size_t queuedNextRounds() const { return _turns.queuedTurns().size(); }
    std::size_t queuedShots() const { return _turns.queuedShots(); }
    int awaitedMissingHitCount() const { return _turns.awaitedMissingHitCount(); }
    bool echoAwaited() const { return _turns.echoAwaited(); }
    bool shotHeldForTheRest() const { return _turns.heldShot().has_value(); }
    const std::optional<ServerHittingBallVo>& pendingShot() const { return _shots.pendingShot(); }
    const std::optional<BallMoveFinishVo>& pendingReport() const { return _shots.pendingReport(); }
    const std::optional<ServerHittingBallVo>& shotKeptWhileConnecting() const {
        return _shots.keptWhileConnecting();
    }
    // The message wait's kind (1 shot, 2 ball rest, 3 turn), 0 when none runs.
    int messageWaitKind() const;
    bool syncWaitRunning() const;
    bool keepAliveWaitRunning() const;

  private:
    enum class WaitKind { None = 0, Shot = 1, BallRest = 2, Turn = 3 };

    // SocketClient::Listener
    void onSocketConnect() override;
    void onSocketVerified() override;
    void onSocketMessage(const SocketMessage& m) override;
    void onSocketClose() override;
    void onSocketIoError() override;
    void onSocketSecurityError() override;
    void onSocketFault(const MoveErrorVo& report) override;

    // connection
    void initSocketClinet();
    void openClient();
    void sendMessage(int code, const std::vector<uint8_t>& frame) { _session.send(code, frame); }
    void onSocketActiveTimeout();
    void onSocketFeedbackTimeout();
    void onConnForceTimerComplete();
    void onConnectTimeOut();
    void startReconn();
    void sendNoteSocketDisconnect();
    void lost(int code);
    void clearAllTimer();
    void receiveClose(const SocketMessage& m);
    void receiveEnterRoomReady(const SocketMessage& m);
    void receiveNeedReSendData(const SocketMessage& m);
    void onErrMsgNeedReSend(int code, const std::string& why);
    void sendNoteReenterOnlineRoom(const std::string& reason, const std::optional<std::string>& name,
                                   bool closeFirst);
    void startWaitSyncTimer(bool force);
    void onWaitSyncMsgComplete();
    void startWaitMsgTimer(WaitKind kind, int64_t ms);
    void stopWaitMsgTimer();
    void onWaitMsgTimerComplete(WaitKind kind);

    // turns
    void receiveStartGame(const SocketMessage& m);
    void receiveEnterExistRoom(const SocketMessage& m);
    void restartFromSnapshot(const std::shared_ptr<StartGameVo>& snap);
    // True when the snapshot resumed the local game in place (it has then been applied).
    bool checkStartGameVo(const std::shared_ptr<StartGameVo>& snap, int compareState, int64_t arrivedMs);
    void resumeCleared(int newState);
    void receiveNextRound(const SocketMessage& m);
    void processNextRoundVo(NextRoundVo vo);
    bool checkNextRoundVo();
    void applyTurn(const NextRoundVo& vo, bool onArrival);
    void receiveHittingBall(const SocketMessage& m);
    void playHitBall(const ServerHittingBallVo& vo, int originMark);
    void playQueuedHitBall();
    void holdHitBall(const ServerHittingBallVo& vo);
    void pollHeldHitBall(int64_t until);
    void receiveGameOver(const SocketMessage& m);
    void sendGameOverNote();
    void onWaitGameOverComplete();
    int widen(int lowBits) const;

    // presence
    void receiveRelay(const SocketMessage& m);
    void receiveUseAimTool(const SocketMessage& m);
    void receiveChatMsg(const SocketMessage& m);
    void receiveChangeCue(const SocketMessage& m);
    void receiveChangeOverTime(const SocketMessage& m);
    void receiveStartCountDownAtOppo();
    void startSimVeloTimer(int64_t fromMs, int64_t toMs);
    void stopSimVeloTimer();
    void onSimVeloTimerComplete();

    // helpers
    AbstractGameDataProxy* game() const;
    int total() const;
    int currPlayer() const;
    std::string selfId() const;
    std::string opponentId() const;
    std::string text(const std::string& getter) const;
    void timer(platform::TimerId& id, int64_t ms, std::function<void()> fn);
    void stop(platform::TimerId& id);
    bool running(platform::TimerId id) const;
    int64_t now() const { return _clock.nowMs(); }
    int64_t randomMs(int64_t from, int64_t to);

    const platform::Clock& _clock;
    platform::TimerService& _timers;
    std::unique_ptr<platform::TcpConnectionService> _ownService;
    SocketSession _session;
    TurnState _turns;
    ShotSender _shots{_session};
    Settings _settings;
    Views _views;
    std::mt19937 _rng{20260101u};

    std::shared_ptr<ServerEnterGameVo> _enterGameVo;
    bool _beenClose = false;
    bool _disconnectByServer = false;
    int _disconnectCode = 0;
    bool _inRecnnecting = false;
    int _reconnetCount = 0;
    bool _inActive = true;
    int64_t _lastConnectTimer = 0;
    int64_t _lastChatSentMs = 0;
    int64_t _lastChatShownMs = 0;

    platform::TimerId _socketActiveTimeoutTimer = 0;
    platform::TimerId _socketFeedBackTimeoutTimer = 0;
    platform::TimerId _connForceReleaseTimer = 0;
    bool _connForceOverOpen = false;
    platform::TimerId _reconnTimer = 0;
    platform::TimerId _connectTimeOutTimer = 0;
    platform::TimerId _waitMsgTimer = 0;
    WaitKind _waitMsgKind = WaitKind::None;
    platform::TimerId _waitSyncMsgTimer = 0;
    platform::TimerId _waitGameOverTimer = 0;
    platform::TimerId _simVeloTimer = 0;
    platform::TimerId _heldShotTimer = 0;

    // The two parts (players, balls) of a start or a snapshot, joined once both came.
    std::optional<std::vector<uint8_t>> _startGame255, _startGame254, _existGame255, _existGame254;
};

}  // namespace billiard
