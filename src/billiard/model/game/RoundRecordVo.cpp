/*
 * Takes a snapshot of the table at rest: shot and fault come from the current game, the balls from
 * the table's list, split by whether they are in play.
 */
#include "billiard/model/game/RoundRecordVo.h"

#include "billiard/GameTable.h"
#include "billiard/model/game/AbstractGameDataProxy.h"

namespace billiard {

void RoundRecordVo::recordDatas() {
    // Cleared first, so without a current game no old shot or fault survives.
    hittingBallVo.reset();
    faultType = 0;
    if (auto* game = AbstractGameDataProxy::proxy()) {
        hittingBallVo = game->getCurrHittingBallVo();
        faultType = static_cast<int>(game->faultType());
    }
    ballsNumber.clear();
    ballsPosition.clear();
    inPocketBall.clear();
    for (const auto& ball : gameTable().balls) {
        if (!ball) continue;
        if (ball->state() == BallData::nSTATE_IN_PLAY) {
            ballsNumber.push_back(ball->number());
            ballsPosition.push_back(ball->positionClone());
        } else {
            inPocketBall.push_back(ball->number());
        }
    }
}

}  // namespace billiard
