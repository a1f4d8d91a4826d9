#pragma once

#include <cstdint>
#include <optional>
#include <set>

#include "billiard/ball/BallData.h"
#include "billiard/model/game/ShotFacts.h"
#include "billiard/vo/HittingBallVo.h"
#include "platform/core/Timers.h"
#include "platform/mvc/Mediator.h"

namespace billiard {

// The table's side of a shot without a screen: strikes shot records, runs the physics stepper
// on the main loop's timer at the table's tick rule (one tick every 33 ms), lets every captured
// ball drop (a fixed drop time, then "ball_in_pocket"), and sends "ball_moved_finish" with the
// shot's hit count once the balls rest and no drop is running. It answers the notifications of
// the shot playback the way the table does, so whole turns run on a virtual clock. The game
// scene puts the real table mediator in its place.
class HeadlessTableDriver : public platform::mvc::Mediator {
  public:
    static constexpr const char* NAME = "TableMediator";
    static constexpr std::int64_t DROP_MS = 200;

    HeadlessTableDriver();
    ~HeadlessTableDriver() override;

    std::vector<std::string> listNotificationInterests() const override;
    void handleNotification(const platform::mvc::Notification& note) override;
    void onRemove() override;

    // A stroke of the local controls (or any record): ignored while balls move or the game is
    // over, and for a power of 0.
    bool strike(const HittingBallVo& vo);
    bool isRunning() const { return _simTimer != 0 || _runningDrops > 0; }
    int shotsStruck() const { return _shotsStruck; }
    const std::optional<HittingBallVo>& keptShot() const { return _hitVo; }

  private:
    // The collision engine's shot bookkeeping as the rules read it.
    class EngineShotFacts : public ShotFacts {
      public:
        int firstCollisionBallNumber() const override;
        int collisionLineCount() const override;
        void clearShot() override;
    };

    void startPlay();
    void startSimulation();
    void tick();
    void startDrops();
    void ballDropped();
    void maybeFinish();
    void stopSimulation();
    void placeCueBallForTurn();

    EngineShotFacts _facts;
    std::optional<HittingBallVo> _hitVo;
    platform::TimerId _simTimer = 0;
    std::int64_t _lastTickMs = 0;
    std::set<BallData*> _dropping;
    std::set<platform::TimerId> _dropTimers;
    int _runningDrops = 0;
    int _lastHitCount = 0;
    int _shotsStruck = 0;
    bool _gameOver = false;
};

}  // namespace billiard
