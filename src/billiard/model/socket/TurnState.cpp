/*
 * Keeps turns and shots in arrival order and finds them by hit count. Turns stay queued until
 * clear, while taking a shot also discards those queued before it. Lookups that meet duplicates
 * favour the latest arrival.
 */
#include "billiard/model/socket/TurnState.h"

#include <algorithm>

namespace billiard {

bool TurnState::turnQueued(int hitCount) const {
    return std::any_of(_nextRoundVos.begin(), _nextRoundVos.end(),
                       [hitCount](const NextRoundVo& q) { return q.hittingBallCount == hitCount; });
}

int TurnState::highestQueuedTurn() const {
    int highest = -1;
    for (const auto& q : _nextRoundVos) highest = std::max(highest, q.hittingBallCount);
    return highest;
}

void TurnState::stampTurn(int hitCount, int32_t receiveTime) {
    for (auto& q : _nextRoundVos)
        if (q.hittingBallCount == hitCount) q.receiveTime = receiveTime;
}

std::optional<NextRoundVo> TurnState::queuedTurn(int hitCount) const {
    for (auto it = _nextRoundVos.rbegin(); it != _nextRoundVos.rend(); ++it)
        if (it->hittingBallCount == hitCount) return *it;
    return std::nullopt;
}

// The returned pointer aims into the turn queue, so use it before queueTurn or clear is called.
// Among duplicates of the highest count, the first one supplies highestLto, while current ends on
// the last match.
TurnState::Head TurnState::head(int t) const {
    Head h;
    for (const auto& q : _nextRoundVos) {
        if (q.hittingBallCount > h.highest) {
            h.highest = q.hittingBallCount;
            h.highestLto = q.lastRoundIsTimeout;
        }
        if (q.hittingBallCount == t) h.current = &q;
    }
    return h;
}

// Searches from the back. With shots for 5, 6, 6, 7 and t = 6, the second 6 is returned and only 7
// remains; without a match the queue is untouched.
std::optional<ServerHittingBallVo> TurnState::takeQueuedShot(int t) {
    for (size_t i = _hitBallVos.size(); i-- > 0;) {
        if (_hitBallVos[i].ballHittingCount != t) continue;
        const ServerHittingBallVo vo = _hitBallVos[i];
        _hitBallVos.erase(_hitBallVos.begin(), _hitBallVos.begin() + static_cast<std::ptrdiff_t>(i) + 1);
        return vo;
    }
    return std::nullopt;
}

void TurnState::setLocalGameOver(const GameOverVo& vo) {
    _localGameOverVo = vo;
    _localGameOverVo->isLocal = false;
}

void TurnState::clear() {
    _nextRoundVos.clear();
    _hitBallVos.clear();
    _serverGameOverVo.reset();
    _localGameOverVo.reset();
    _closeGameAtLeaveOne = false;
    _nextMsgMustIsHit = false;
    _waitMissNextRoundVoHitCount = -1;
    // With -1 here, compareState falls back to the current state.
    _lastState = -1;
    _provisionalShown = false;
    _heldShot.reset();
}

}  // namespace billiard
