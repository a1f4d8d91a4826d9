#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

#include "billiard/model/ISocketProxy.h"
#include "billiard/model/data/server/GameOverVo.h"
#include "billiard/model/data/server/NextRoundVo.h"
#include "billiard/model/data/server/ServerHittingBallVo.h"

namespace billiard {

// Where the match stands with the server: the session state, the turns and the opponent's shots
// that came before the local game reached them, what is awaited next, and the results that
// arrived (the server's and the local verdict). Turns are told apart by the total hit count.
class TurnState {
  public:
    // The queued turns seen from hit count `t`: the highest queued and whether it ended on the
    // clock, and the turn queued for `t` itself.
    struct Head {
        int highest = -1;
        bool highestLto = false;
        const NextRoundVo* current = nullptr;
    };

    int state() const { return _state; }
    void setState(int state) { _state = state; }
    int lastState() const { return _lastState; }
    void setLastState(int state) { _lastState = state; }
    // The state to compare a snapshot with: the one before the last wait for it, if any.
    int compareState() const { return _lastState > 0 ? _lastState : _state; }
    void waitForSync() {
        _lastState = _state;
        _state = ISocketProxy::STATE_WAIT_SYNC;
    }

    // ---- turns
    const std::vector<NextRoundVo>& queuedTurns() const { return _nextRoundVos; }
    void queueTurn(const NextRoundVo& vo) { _nextRoundVos.push_back(vo); }
    bool turnQueued(int hitCount) const;
    int highestQueuedTurn() const;
    void stampTurn(int hitCount, int32_t receiveTime);
    // The turn queued last for `hitCount`.
    std::optional<NextRoundVo> queuedTurn(int hitCount) const;
    Head head(int t) const;

    // ---- the opponent's shots
    void queueShot(const ServerHittingBallVo& vo) { _hitBallVos.push_back(vo); }
    std::size_t queuedShots() const { return _hitBallVos.size(); }
    // The shot queued last for `t`, and every one queued before it, taken off the queue.
    std::optional<ServerHittingBallVo> takeQueuedShot(int t);
    void holdShot(const ServerHittingBallVo& vo) { _heldShot = vo; }
    const std::optional<ServerHittingBallVo>& heldShot() const { return _heldShot; }
    void dropHeldShot() { _heldShot.reset(); }

    // ---- what is awaited
    int awaitedMissingHitCount() const { return _waitMissNextRoundVoHitCount; }
    void awaitMissing(int hitCount) { _waitMissNextRoundVoHitCount = hitCount; }
    // The own shot was played before the server's echo: the next message of its turn is that echo.
    bool echoAwaited() const { return _nextMsgMustIsHit; }
    void awaitEcho(bool awaited) { _nextMsgMustIsHit = awaited; }
    int64_t lastHitBallTime() const { return _lastHitBallTime; }
    void setLastHitBallTime(int64_t ms) { _lastHitBallTime = ms; }

    // ---- results
    const std::optional<GameOverVo>& serverGameOver() const { return _serverGameOverVo; }
    void setServerGameOver(const GameOverVo& vo) { _serverGameOverVo = vo; }
    const std::optional<GameOverVo>& localGameOver() const { return _localGameOverVo; }
    void setLocalGameOver(const GameOverVo& vo);
    void forgetResults() {
        _serverGameOverVo.reset();
        _localGameOverVo.reset();
    }
    // The local verdict was shown as provisional and the server's booked result is still owed.
    bool provisionalShown() const { return _provisionalShown; }
    int provisionalHitCount() const { return _provisionalHitCount; }
    void markProvisional(int hitCount) {
        _provisionalShown = true;
        _provisionalHitCount = hitCount;
    }
    void clearProvisional() { _provisionalShown = false; }
    bool closeGameAtLeaveOne() const { return _closeGameAtLeaveOne; }
    void setCloseGameAtLeaveOne(bool close) { _closeGameAtLeaveOne = close; }

    // Everything of the match's turns and results goes; the state stays.
    void clear();

  private:
    int _state = 0;
    int _lastState = -1;
    std::vector<NextRoundVo> _nextRoundVos;
    std::vector<ServerHittingBallVo> _hitBallVos;
    std::optional<ServerHittingBallVo> _heldShot;
    int _waitMissNextRoundVoHitCount = -1;
    bool _nextMsgMustIsHit = false;
    int64_t _lastHitBallTime = 0;
    std::optional<GameOverVo> _serverGameOverVo;
    std::optional<GameOverVo> _localGameOverVo;
    bool _provisionalShown = false;
    int _provisionalHitCount = 0;
    bool _closeGameAtLeaveOne = false;
};

}  // namespace billiard
