#include "billiard/model/game/TableProxy.h"

#include "billiard/ball/PoolDatas.h"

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
        balls.push_back(gb);
    }
    for (const auto& b : balls)
        if (b) b->setLast_position();
    PoolDatas::setBalls(balls, gb);
}

void TableProxy::addInPocketRefBall(const BallPtr& ball) {
    if (ball) PoolDatas::balls.push_back(ball);
}

void TableProxy::removeInPocketRefBall() {
    if (PoolDatas::balls.empty()) return;
    BallPtr last = PoolDatas::balls.back();
    PoolDatas::balls.pop_back();
    // Not returning it would leak one ball object per computer turn.
    if (last && last != PoolDatas::guideBall) PoolDatas::releaseBallData(last);
}

}  // namespace billiard
