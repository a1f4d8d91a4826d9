#pragma once

#include <cstdint>
#include <map>
#include <set>

#include "billiard/ball/IBallViewOwner.h"
#include "platform/core/Timers.h"

namespace billiard {

// The ball layer of a table without a screen: balls get no views, and a pocket drop ends 0.5 s
// after it starts, on the main loop's timers, as the drawn drop does on the frame clock.
class NullGameMainView : public IBallViewOwner {
  public:
    static constexpr std::int64_t DROP_MS = 500;

    explicit NullGameMainView(platform::TimerService& timers) : _timers(timers) {}
    ~NullGameMainView() override { stopAllDrops(); }
    NullGameMainView(const NullGameMainView&) = delete;
    NullGameMainView& operator=(const NullGameMainView&) = delete;

    void addBallView(BallData& ball) override { _onLayer.insert(&ball); }
    void removeBallView(BallData& ball) override { _onLayer.erase(&ball); }
    void clearAllBall() override { _onLayer.clear(); }
    void dropInPocket(BallData& ball, const common::Vector2D& pocketPoint, double velo,
                      DropDone done) override;
    void stopAllDrops() override;

    bool onLayer(const BallData& ball) const { return _onLayer.count(&ball) > 0; }
    std::size_t layerSize() const { return _onLayer.size(); }
    std::size_t runningDrops() const { return _drops.size(); }
    int dropsStarted() const { return _started; }
    common::Vector2D lastDropPoint;
    double lastDropVelo = 0;

  private:
    platform::TimerService& _timers;
    std::set<const BallData*> _onLayer;
    std::map<platform::TimerId, DropDone> _drops;
    int _started = 0;
};

}  // namespace billiard
