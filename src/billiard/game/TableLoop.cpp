/*
 * Drives a table's simulation from a repeating timer and works out when a shot is over. A measured
 * tick advances the world by the elapsed time, refreshes the balls in play and hands pocketed ones
 * to the ball layer as drops. Rest and drop ends go out as events; rested and dropCounted bring
 * the answers back, and finished is raised once rest is reported and no drop is pending.
 */
#include "billiard/game/TableLoop.h"

#include <cmath>
#include <limits>

#include "billiard/ball/PoolDatas.h"
#include "billiard/collision/CollisionEngine.h"
#include "uitls/BallUtils.h"

namespace billiard {

namespace {
using common::Vector2D;

std::string pointText(const Vector2D& p) {
    return "(" + std::to_string(p.x) + ", " + std::to_string(p.y) + ")";
}
}  // namespace

TableLoop::TableLoop(platform::MainLoop& loop, TableWorld& world, IBallViewOwner& ballLayer, Events events)
    : _loop(loop), _world(world), _ballLayer(ballLayer), _events(std::move(events)) {}

TableLoop::~TableLoop() {
    stop();
}

void TableLoop::begin() {
    _pendingDrops = 0;
    _restReached = false;
}

void TableLoop::markStart() {
    _startTime = _loop.nowMs();
    _tickCount = 0;
    _skip = 0;
}

void TableLoop::run() {
    // A second call while the timer runs keeps the existing one, so ticks are not doubled.
    if (_timer) return;
    _timer = _loop.timers().setInterval(PoolDatas::timerStep, [this] { tick(); });
}

void TableLoop::stop() {
    if (_timer) _loop.timers().cancel(_timer);
    _timer = 0;
}

void TableLoop::tick() {
    const std::int64_t now = _loop.nowMs();
    if (_frameTime == 0) {
        // The first tick of a run only measures.
        _frameTime = now;
        return;
    }
    auto elapsed = static_cast<std::uint32_t>(now - _frameTime);
    _frameTime = now;
    _world.frameStep = elapsed;
    // frameStep keeps the full elapsed time, but the simulation gets at most MAX_STEPS_PER_TICK
    // steps' worth, so after a long stall the table lags the clock instead of catching up in one
    // tick.
    const std::uint32_t cap = MAX_STEPS_PER_TICK * PoolDatas::timerStep;
    const bool moving = CollisionEngine::runTick(_world, elapsed < cap ? elapsed : cap);

    // Iterates over a copy, so a change to the world's ball list during a drop cannot invalidate
    // the loop.
    auto balls = _world.balls;
    for (const auto& b : balls) {
        if (!b) continue;
        if (b->state() == BallData::nSTATE_IN_PLAY)
            b->updateVisualBall();
        else if (b->state() == BallData::nSTATE_IN_POCKET)
            startDrop(b);
    }
    if (!moving) {
        // A ball that came to rest inside a pocket's mouth drops with this shot, before it is judged.
        captureRestingBalls();
        if (_events.rest) _events.rest();
    }
}

void TableLoop::captureRestingBalls() {
    if (!_world.tableConfig) return;
    auto balls = _world.balls;
    for (const auto& b : balls)
        if (b && b->state() == BallData::nSTATE_IN_PLAY && uitls::BallUtils::isBallInPocket(_world, *b))
            startDrop(b);
}

void TableLoop::startDrop(const BallPtr& ball) {
    // Counted before the rest event of the same tick, so rested already finds this drop pending.
    ++_pendingDrops;
    ball->setInPocketTime(static_cast<std::int32_t>(_loop.nowMs()));
    ball->dropPocket();
    // The drop looks its points up by the exact pocket point; anything else goes to the nearest
    // pocket of the table.
    Vector2D point = ball->pocketPoint() ? *ball->pocketPoint() : ball->positionClone();
    if (const auto& table = _world.tableConfig; table && !table->POCKET_POS.empty()) {
        const Vector2D* best = nullptr;
        double bestDist = std::numeric_limits<double>::infinity();
        for (const auto& p : table->POCKET_POS) {
            if (p == point) {
                best = &p;
                bestDist = 0;
                break;
            }
            // Squared distances are enough to compare: for a point at (1, 0), pockets at (0, 0)
            // and (3, 0) give 1 and 4, so the first wins.
            const double d = (p.x - point.x) * (p.x - point.x) + (p.y - point.y) * (p.y - point.y);
            if (d < bestDist) {
                bestDist = d;
                best = &p;
            }
        }
        // Infinite or NaN distances fail the test above and leave best null, so the first pocket
        // is used.
        if (!best) best = &table->POCKET_POS.front();  // a point that is not finite
        if (bestDist != 0 && _events.logError)
            _events.logError("ball " + std::to_string(ball->number()) + " dropped at " + pointText(point) +
                             ", not a pocket point; it drops into the pocket at " + pointText(*best));
        point = *best;
    }
    // Two guards for a late callback: the weak pointer tells whether this loop still exists, the
    // generation whether stopDrops has run since. The captured ball pointer keeps the ball alive
    // until then.
    std::weak_ptr<int> alive = _alive;
    const std::uint64_t generation = _dropGeneration;
    _ballLayer.dropInPocket(*ball, point, ball->pocketVelo(), [this, alive, ball, generation] {
        if (alive.lock()) onDropEnd(ball, generation);
    });
}

void TableLoop::onDropEnd(const BallPtr& ball, std::uint64_t generation) {
    if (generation != _dropGeneration) return;  // a drop of a table since cleared
    // The pending count is not lowered here; that happens in dropCounted.
    if (_events.dropEnded) _events.dropEnded(ball);
}

void TableLoop::stopDrops() {
    _ballLayer.stopAllDrops();
    // Any callback still to come from an earlier drop now fails the generation check.
    ++_dropGeneration;
    _pendingDrops = 0;
}

void TableLoop::settleBalls() {
    auto balls = _world.balls;
    for (const auto& b : balls) {
        if (!b) continue;
        b->setLast_position();
        b->wReset();
        b->velocityReset();
    }
}

void TableLoop::rested() {
    _restReached = true;
    checkFinished();
}

void TableLoop::dropCounted() {
    // A drop end when none is pending (one a game over or a clear cut short) changes nothing.
    if (_pendingDrops <= 0) return;
    --_pendingDrops;
    checkFinished();
}

// Rest and the last drop may come in either order. With two drops pending at rest, the first
// dropCounted leaves one and returns here, and the second reports; with none pending, rested
// reports at once.
void TableLoop::checkFinished() {
    if (!_restReached || _pendingDrops != 0) return;
    _restReached = false;  // one rest, one report
    if (_events.finished) _events.finished();
}

}  // namespace billiard
