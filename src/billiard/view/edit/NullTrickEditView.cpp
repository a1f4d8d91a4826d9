/*
 * Records what the scene sets in plain fields and keeps each laid ball's square as a point in a
 * map.
 */
#include "billiard/view/edit/NullTrickEditView.h"

namespace billiard {

void NullTrickEditView::fill(const TrickConfigVo& record, bool inGameTrick) {
    ++fills;
    inGame = inGameTrick;
    title = record.trickTitle;
    limitVal = record.shotLimit;
    delVisible = record.id > 0;
}

// The map is emptied first, so a removed ball leaves no square behind; null entries are skipped.
void NullTrickEditView::layProxies(const std::vector<BallPtr>& balls) {
    ++proxyLays;
    proxies.clear();
    for (const BallPtr& b : balls)
        if (b) proxies[b.get()] = {b->positionX(), b->positionY()};
}

// Only a ball that already has a square is updated.
void NullTrickEditView::moveProxy(const BallPtr& ball) {
    auto it = ball ? proxies.find(ball.get()) : proxies.end();
    if (it != proxies.end()) it->second = {ball->positionX(), ball->positionY()};
}

}  // namespace billiard
