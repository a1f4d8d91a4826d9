#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "billiard/ball/BallData.h"
#include "billiard/ball/IBallViewOwner.h"
#include "billiard/game/IAimsView.h"
#include "billiard/game/ICuesView.h"
#include "billiard/game/IGameTopContanter.h"
#include "billiard/vo/HittingBallVo.h"
#include "platform/core/MainLoop.h"
#include "platform/mvc/Mediator.h"
#include "platform/tween/Juggler.h"

namespace billiard {

class AbstractGameDataProxy;
class IGameSounds;

// The one table of the game, on screen and headless alike. It owns the simulation timer (a tick
// every 33 ms runs as many fixed 0.033 s steps as the time since the last tick covers, at least
// one, and stops early when the balls rest), the pocket drops and their count, the shot being
// aimed and the turn sequence that makes it a struck cue ball: the cue stick to the table, the
// aiming guide on every change, the stroke and the strike. Its views are reached only through
// interfaces: the ball layer and the aiming guide from the constructor, the scene's input layer
// with its cue sticks from setGameTop.
class TableMediator : public platform::mvc::Mediator {
  public:
    static constexpr const char* NAME = "TableMediator";
    // Steps one tick runs at most: after a long stall the balls have long come to rest, and the
    // result never depends on how steps fall into ticks.
    static constexpr std::uint32_t MAX_STEPS_PER_TICK = 3000;
    static constexpr double GLIDE_SEC = 0.5;  // a cue ball moved for ball in hand

    // `sounds` may be null (no sound); it also becomes the live stepper's contact sounds.
    TableMediator(platform::MainLoop& loop, IBallViewOwner& gameMainView, IAimsView& aimsView,
                  IGameSounds* sounds = nullptr);
    ~TableMediator() override;
    TableMediator(const TableMediator&) = delete;
    TableMediator& operator=(const TableMediator&) = delete;

    std::vector<std::string> listNotificationInterests() const override;
    void handleNotification(const platform::mvc::Notification& note) override;

    // The shot being aimed.
    HittingBallVo& hitBallVo() { return _hitBallVo; }
    HittingBallVo hitBallVoClone() const { return _hitBallVo.clone(); }
    int hitBallVoPow() const { return _hitBallVo.power; }
    void setHitBallVoPow(int value) { _hitBallVo.power = value; }
    // Commits a shot from the local controls: true when it had power and was sent on.
    bool operEvtStartHitBall();
    std::uint32_t maxPow() const { return _maxPow; }
    bool isGuideBallInKitchen() const { return _isGuideBallInKitchen; }

    // The scene's input layer and its cue sticks for the following turns (null detaches).
    void setGameTop(IGameTopContanter* gameTop);
    IGameTopContanter* gameTop() const { return _gameTop; }
    ICuesView* cuesView() const { return _cuesView; }
    IBallViewOwner& gameMainView() { return _gameMainView; }
    IAimsView& aimsView() { return _aimsView; }
    // The cue stick to the cue ball, then the guide along the present direction.
    void updateCueViews();

    // The simulation loop.
    void clear();
    bool isMoveTimerRunning() const { return _moveTimer != 0; }
    int frameTime() const { return static_cast<int>(_frameTime); }
    void setFrameTime(int value) { _frameTime = value; }
    bool isGameOver() const { return _isGameOver; }
    int moveTimerStartTime() const { return static_cast<int>(_moveTimerStartTime); }
    unsigned moveTimerCount() const { return _moveTimerCount; }
    int moveSkip() const { return _moveSkip; }
    int lastHitBallCount() const { return _lastHitBallCount; }
    int lastCommitCount() const { return _lastCommitCount; }
    int pendingDrops() const { return _pendingDrops; }
    const std::optional<HittingBallVo>& finalRecord() const { return _finalRecord; }
    bool isEmuRotationRunning() const { return _emuWaiting; }

  private:
    class EngineShotFacts;

    std::int64_t nowMs() const { return _loop.nowMs(); }
    AbstractGameDataProxy* game() const;
    bool localControl() const;
    bool ownOrFriendTurn() const;
    ICueSiteComp* currentCue() const;
    void send(const std::string& name, std::any body = {});
    void logError(const std::string& text) const;

    // Loop.
    void onMoveTimer();
    void startDrop(const BallPtr& ball);
    void captureRestingBalls();
    void onDropEnd(const BallPtr& ball, std::uint64_t generation);
    void onRest();
    void checkBallMoveFinished();
    void startMoveTimer();
    void resumeMoveTimer();
    // The move's clock from now, ticking unless a review pause holds it.
    void restartMoveTimer();
    void runTimer();
    void stopMoveTimer();
    void stopRunningDrops();
    void startGame();
    void initTableBalls();
    void resetTableBallsAtTimeMode();
    void onGameOver();
    void onDeactivate();
    void onActivate();
    void onReviewPause();
    void onReviewResume();

    // Turn and shot.
    void beginHitBall();
    void resetGuide();
    void onCueArrived();
    void redraw(const common::Vector2D& point);
    void redrawAlongCurrentDirection();
    void setAimPoint(const common::Vector2D& point);
    void onStartHittingBall(const platform::mvc::Notification& note);
    void startHitBall();
    void sendOnline(HittingBallVo stroke);
    void hittingBall();
    void endHitBall(int role);
    void moveGuideBallPosition(const common::Vector2D& target);
    void stopGlide();
    void moveGuideBallEnd();
    void turnCue(const common::Vector2D& point, double durationSec, bool final);
    void updateCueType(bool self, const std::string& cueId);
    void startEmuRotation();
    void stopEmuRotation();
    void emuWait();
    void emuTurn();

    platform::MainLoop& _loop;
    IBallViewOwner& _gameMainView;
    IAimsView& _aimsView;
    IGameSounds* _sounds;
    IGameTopContanter* _gameTop = nullptr;
    ICuesView* _cuesView = nullptr;
    std::unique_ptr<EngineShotFacts> _facts;
    std::shared_ptr<int> _alive = std::make_shared<int>(0);
    platform::Juggler _juggler;

    // Loop state.
    platform::TimerId _moveTimer = 0;
    std::int64_t _frameTime = 0;
    int _pendingDrops = 0;
    std::uint64_t _dropGeneration = 0;
    bool _moveFinished = false;
    int _strikeCount = 0;
    bool _isGameOver = false;
    bool _inPause = false;
    bool _reviewPaused = false;
    bool _pausedInMove = false;
    std::int64_t _moveTimerStartTime = 0;
    unsigned _moveTimerCount = 0;
    int _moveSkip = 0;

    // Shot state.
    HittingBallVo _hitBallVo;
    std::optional<HittingBallVo> _finalRecord;
    std::uint32_t _maxPow = 100;
    std::optional<common::Vector2D> _lastDirection;
    int _lastHitBallCount = -1;
    int _lastCommitCount = -1;  // the hit count of the last online commit
    std::optional<HittingBallVo> _pendingStrike;
    bool _isGuideBallInKitchen = false;
    platform::TweenPtr _glide;
    platform::TimerId _glideRedraw = 0;

    // The computer's idle aiming.
    bool _emuWaiting = true;
    platform::TimerId _emuTimer = 0;
    int _emuGroup = -1;
    std::vector<int> _emuExclude;
    int _emuCount = 0;
};

}  // namespace billiard
