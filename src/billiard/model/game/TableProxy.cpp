/*
 * Passes ball layouts to the table and keeps the latest instance reachable through a static
 * pointer.
 */
#include "billiard/model/game/TableProxy.h"

#include "billiard/GameTable.h"

namespace billiard {

TableProxy* TableProxy::_tableProxy = nullptr;

TableProxy::TableProxy() : platform::mvc::Proxy(NAME) {
    _tableProxy = this;
}

TableProxy::~TableProxy() {
    if (_tableProxy == this) _tableProxy = nullptr;
}

void TableProxy::initBalls(int tBallCount, std::vector<BallPtr> balls, const BallPtr& gb) {
    (void)tBallCount;
    _guideBall = gb;
    if (gb) {
        gb->setLast_position();
        // The list is this method's own copy, so the caller's never gains the cue ball.
        balls.push_back(gb);
    }
    for (const auto& b : balls)
        if (b) b->setLast_position();
    gameTable().setBalls(balls, gb);
}

void TableProxy::addInPocketRefBall(const BallPtr& ball) {
    if (ball) gameTable().balls.push_back(ball);
}

// Undoes addInPocketRefBall by popping the last entry, so nothing else may be appended between the
// two calls.
void TableProxy::removeInPocketRefBall() {
    if (gameTable().balls.empty()) return;
    BallPtr last = gameTable().balls.back();
    gameTable().balls.pop_back();
    // Not returning it would leak one ball object per computer turn.
    if (last && last != gameTable().guideBall) gameTable().releaseBallData(last);
}

}  // namespace billiard
