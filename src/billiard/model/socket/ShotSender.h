#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <vector>

#include "billiard/model/data/server/BallMoveFinishVo.h"
#include "billiard/model/data/server/ServerHittingBallVo.h"

namespace billiard {

class SocketSession;

// What this client sends for a turn: the own or the computer's shot and the ball-rest report.
// The last of each is kept until the server has taken it, and every one of the match by its hit
// count, so a lost or refused message goes out again as the bytes first sent.
class ShotSender {
  public:
    explicit ShotSender(SocketSession& session) : _session(session) {}

    // Sends the shot under `code` (the own R 24 or the computer's R 26), power rule applied.
    void sendShot(int code, const ServerHittingBallVo& vo);
    const std::optional<ServerHittingBallVo>& pendingShot() const { return _sendDataHitVo; }
    // The server's copy of shot `hitCount` came: it is no longer owed.
    void shotArrived(int hitCount);
    void resendPendingShot();

    // An own shot released while the connection was being made, tried once it is compared.
    void keepWhileConnecting(const ServerHittingBallVo& vo) { _sendDataHitVoAtConnecting = vo; }
    const std::optional<ServerHittingBallVo>& keptWhileConnecting() const {
        return _sendDataHitVoAtConnecting;
    }
    std::optional<ServerHittingBallVo> takeKeptWhileConnecting();

    void sendReport(const BallMoveFinishVo& bmf);
    const std::optional<BallMoveFinishVo>& pendingReport() const { return _sendDataBallMoveFinish; }
    void forgetReport() { _sendDataBallMoveFinish.reset(); }
    void resendPendingReport();

    // The server's S 35: the message of `code` for hit count `hitCount` goes out again, under the
    // code it was first sent with. False when nothing of that is kept.
    bool resendOnRequest(int code, int hitCount);

    // The match is over: nothing is owed any more.
    void forgetPending();
    // Another match: what was kept for resending the old one's messages goes.
    void forgetMatch();

  private:
    struct Stored {
        int code = 0;
        std::vector<uint8_t> body;
    };

    SocketSession& _session;
    std::optional<ServerHittingBallVo> _sendDataHitVo;
    std::vector<uint8_t> _sendDataHitBa;
    int _sendDataHitCode = 0;
    std::optional<ServerHittingBallVo> _sendDataHitVoAtConnecting;
    std::optional<BallMoveFinishVo> _sendDataBallMoveFinish;
    std::map<int, Stored> _sendHitBallObjMaps;
    std::map<int, Stored> _sendBallMoveFinishObjMaps;
};

}  // namespace billiard
