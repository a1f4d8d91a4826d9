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
#include "billiard/game/TableLoop.h"
#include "billiard/vo/HittingBallVo.h"
#include "platform/core/MainLoop.h"
#include "platform/mvc/Mediator.h"
#include "platform/tween/Juggler.h"

namespace billiard {

class AbstractGameDataProxy;
class IGameSounds;

// The one table of the game, on screen and headless alike. It runs the simulation loop (TableLoop:
// the stepping, the pocket drops and their count, the rest), the shot being aimed and the turn
// sequence that makes it a struck cue ball: the cue stick to the table, the aiming guide on every
// change, the stroke and the strike. Its views are reached only through
// interfaces: the ball layer and the aiming guide from the constructor, the scene's input layer
// with its cue sticks from setGameTop.
class TableMediator : public platform::mvc::Mediator {
  public:
    static constexpr const char* NAME = "TableMediator";
    static constexpr std::uint32_t MAX_STEPS_PER_TICK = TableLoop::MAX_STEPS_PER_TICK;
    static constexpr double GLIDE_SEC = 0.5;  // a cue ball moved for ball in hand

    // Plays `world` (its owner's table, shared while this lives). `sounds` may be null (no sound);
    // it also becomes the live stepper's contact sounds.
    TableMediator(std::shared_ptr<TableWorld> world, platform::MainLoop& loop, IBallViewOwner& gameMainView,
                  IAimsView& aimsView, IGameSounds* sounds = nullptr);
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

    // The table this mediator plays: its loop steps it and its views draw it.
    TableWorld& world() { return _world; }
    const std::shared_ptr<TableWorld>& worldPtr() const { return _worldOwner; }

    // The simulation loop.
    void clear();
    const TableLoop& tableLoop() const { return _tableLoop; }
    bool isMoveTimerRunning() const { return _tableLoop.isRunning(); }
    int frameTime() const { return _tableLoop.frameTime(); }
    void setFrameTime(int value) { _tableLoop.setFrameTime(value); }
    bool isGameOver() const { return _isGameOver; }
    int moveTimerStartTime() const { return _tableLoop.startTime(); }
    unsigned moveTimerCount() const { return _tableLoop.tickCount(); }
    int moveSkip() const { return _tableLoop.skip(); }
    int lastHitBallCount() const { return _lastHitBallCount; }
    int lastCommitCount() const { return _lastCommitCount; }
    int pendingDrops() const { return _tableLoop.pendingDrops(); }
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
    void onDropEnd(const BallPtr& ball);
    void onRest();
    void startMoveTimer();
    void resumeMoveTimer();
    // The move's clock from now, ticking unless a review pause holds it.
    void restartMoveTimer();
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
    std::shared_ptr<TableWorld> _worldOwner;
    TableWorld& _world;
    IBallViewOwner& _gameMainView;
    IAimsView& _aimsView;
    IGameSounds* _sounds;
    IGameTopContanter* _gameTop = nullptr;
    ICuesView* _cuesView = nullptr;
    std::unique_ptr<EngineShotFacts> _facts;
    platform::Juggler _juggler;
    TableLoop _tableLoop;

    // Loop state.
    int _strikeCount = 0;
    bool _isGameOver = false;
    bool _inPause = false;
    bool _reviewPaused = false;
    bool _pausedInMove = false;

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
