/*
 * Builds the body of a shot or ball-rest report once, keeps it, and frames that same body anew for
 * each send through the session. Two kinds of memory work side by side: the pending slots hold the
 * newest message, the maps hold bodies by hit count. Clearing a pending slot leaves the maps
 * alone, so a server request can still be met after the shot was taken.
 */
#include "billiard/model/socket/ShotSender.h"

#include "billiard/GameTable.h"
#include "billiard/model/socket/SocketSession.h"
#include "billiard/model/socket/wire/MessageCode.h"
#include "billiard/model/socket/wire/SocketUtils.h"
#include "billiard/vo/ShotPower.h"

namespace billiard {

using MC = MessageCode;
using U = SocketUtils;

void ShotSender::sendShot(int code, const ServerHittingBallVo& in) {
    ServerHittingBallVo vo = in;
    // The rule is applied before the copy is kept, so pendingShot() and the stored bytes carry the
    // same power.
    vo.power = playedPower(vo.power);
    _sendDataHitVo = vo;
    _sendDataHitCode = code;
    _sendDataHitBa = U::genHitBallByteArray(vo);
    _sendHitBallObjMaps[vo.ballHittingCount] = Stored{code, _sendDataHitBa};
    _session.send(code, U::genMsgByteArray(code, _sendDataHitBa));
}

// Only the matching count settles the debt: with shot 8 pending, a late copy of shot 7 leaves it
// owed.
void ShotSender::shotArrived(int hitCount) {
    if (_sendDataHitVo && _sendDataHitVo->ballHittingCount == hitCount) _sendDataHitVo.reset();
}

void ShotSender::resendPendingShot() {
    if (!_sendDataHitVo || _sendDataHitBa.empty()) return;
    _session.send(_sendDataHitCode, U::genMsgByteArray(_sendDataHitCode, _sendDataHitBa));
}

// Moves the shot out and empties the slot, so a second call gets nothing.
std::optional<ServerHittingBallVo> ShotSender::takeKeptWhileConnecting() {
    std::optional<ServerHittingBallVo> kept = std::move(_sendDataHitVoAtConnecting);
    _sendDataHitVoAtConnecting.reset();
    return kept;
}

void ShotSender::sendReport(const BallMoveFinishVo& bmf) {
    std::vector<uint8_t> body = U::genBallMoveFinishByteArray(bmf, gameTable());
    _sendBallMoveFinishObjMaps[bmf.currHittingCount] = Stored{MC::R_BALL_MOVE_FINISH, body};
    _session.send(MC::R_BALL_MOVE_FINISH, U::genMsgByteArray(MC::R_BALL_MOVE_FINISH, body));
    _sendDataBallMoveFinish = bmf;
}

// The body comes from the map, so after forgetMatch() a report still pending is not sent.
void ShotSender::resendPendingReport() {
    if (!_sendDataBallMoveFinish) return;
    auto it = _sendBallMoveFinishObjMaps.find(_sendDataBallMoveFinish->currHittingCount);
    if (it == _sendBallMoveFinishObjMaps.end()) return;
    _session.send(MC::R_BALL_MOVE_FINISH, U::genMsgByteArray(MC::R_BALL_MOVE_FINISH, it->second.body));
}

bool ShotSender::resendOnRequest(int code, int hitCount) {
    const std::map<int, Stored>* store = code == MC::R_HITTING_BALL       ? &_sendHitBallObjMaps
                                         : code == MC::R_BALL_MOVE_FINISH ? &_sendBallMoveFinishObjMaps
                                                                          : nullptr;
    if (!store) return false;
    auto it = store->find(hitCount);
    if (it == store->end()) return false;
    _session.send(it->second.code, U::genMsgByteArray(it->second.code, it->second.body));
    return true;
}

void ShotSender::forgetPending() {
    _sendDataBallMoveFinish.reset();
    _sendDataHitVo.reset();
    _sendDataHitVoAtConnecting.reset();
}

void ShotSender::forgetMatch() {
    _sendHitBallObjMaps.clear();
    _sendBallMoveFinishObjMaps.clear();
}

}  // namespace billiard
