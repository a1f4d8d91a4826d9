#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "billiard/ball/BallData.h"
#include "billiard/ball/IBallViewOwner.h"
#include "billiard/ball/TableWorld.h"
#include "platform/core/MainLoop.h"

namespace billiard {

// The simulation loop of the table, shared by the screen and the headless table: a tick every
// 33 ms runs as many fixed 0.033 s steps as the time since the last tick covers (at least one),
// balls that fall start their pocket drop on the ball layer, and a tick after which nothing moves
// is the rest. The rest and every drop end are reported; the run counts as finished once the rest
// was reached and no drop is still on its way.
class TableLoop {
  public:
    // Steps one tick runs at most: after a long stall the balls have long come to rest, and the
    // result never depends on how steps fall into ticks.
    static constexpr std::uint32_t MAX_STEPS_PER_TICK = 3000;

    struct Events {
        std::function<void()> rest;                     // the balls stopped; drops may still run
        std::function<void(const BallPtr&)> dropEnded;  // one ball's drop reached its pocket
        std::function<void()> finished;                 // rest reached and no drop pending
        std::function<void(const std::string&)> logError;
    };

    // Steps `world`, which outlives the loop.
    TableLoop(platform::MainLoop& loop, TableWorld& world, IBallViewOwner& ballLayer, Events events);
    ~TableLoop();
    TableLoop(const TableLoop&) = delete;
    TableLoop& operator=(const TableLoop&) = delete;

    // A new run of the balls: no drop pending, no rest reached yet.
    void begin();
    // The run's clock and counters from now.
    void markStart();
    void run();
    void stop();
    bool isRunning() const { return _timer != 0; }
    // The next tick measures from now (a resumed run) or only measures (a fresh run).
    void resumeClock() { _frameTime = _loop.nowMs(); }
    void resetClock() { _frameTime = 0; }
    // Drops of a table being cleared never report.
    void stopDrops();
    // The rested balls' last positions kept and their motion cleared.
    void settleBalls();
    // The rest has been handled: finished as soon as no drop is pending.
    void rested();
    // A verdict stopped the balls: that rest is never reported as finished.
    void forgetRest() { _restReached = false; }
    // A drop's end as the rules counted it.
    void dropCounted();

    int frameTime() const { return static_cast<int>(_frameTime); }
    void setFrameTime(int value) { _frameTime = value; }
    int pendingDrops() const { return _pendingDrops; }
    int startTime() const { return static_cast<int>(_startTime); }
    unsigned tickCount() const { return _tickCount; }
    int skip() const { return _skip; }

  private:
    void tick();
    void startDrop(const BallPtr& ball);
    void captureRestingBalls();
    void onDropEnd(const BallPtr& ball, std::uint64_t generation);
    void checkFinished();

    platform::MainLoop& _loop;
    TableWorld& _world;
    IBallViewOwner& _ballLayer;
    Events _events;
    std::shared_ptr<int> _alive = std::make_shared<int>(0);

    platform::TimerId _timer = 0;
    std::int64_t _frameTime = 0;
    int _pendingDrops = 0;
    std::uint64_t _dropGeneration = 0;
    bool _restReached = false;
    std::int64_t _startTime = 0;
    unsigned _tickCount = 0;
    int _skip = 0;
};

}  // namespace billiard
