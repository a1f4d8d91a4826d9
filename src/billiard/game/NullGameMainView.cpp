/*
 * Stands in for the drawn pocket drop with one timer per ball.
 */
#include "billiard/game/NullGameMainView.h"

#include <memory>

namespace billiard {

void NullGameMainView::dropInPocket(BallData& ball, const common::Vector2D& pocketPoint, double velo,
                                    DropDone done) {
    (void)ball;
    ++_started;
    lastDropPoint = pocketPoint;
    lastDropVelo = velo;
    // The callback needs its own timer's id, known only after setTimeout returns, so a shared
    // holder carries it.
    auto holder = std::make_shared<platform::TimerId>(0);
    *holder = _timers.setTimeout(DROP_MS, [this, holder] {
        auto it = _drops.find(*holder);
        if (it == _drops.end()) return;
        // Taken out before the call, so done may itself start or stop drops.
        DropDone fn = std::move(it->second);
        _drops.erase(it);
        if (fn) fn();
    });
    _drops[*holder] = std::move(done);
}

void NullGameMainView::stopAllDrops() {
    for (auto& [id, fn] : _drops) _timers.cancel(id);
    _drops.clear();
}

}  // namespace billiard
