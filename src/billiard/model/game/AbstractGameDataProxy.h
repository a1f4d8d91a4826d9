#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "billiard/ball/BallData.h"
#include "billiard/model/data/client/EnterGameVo.h"
#include "billiard/model/data/server/GameOverVo.h"
#include "billiard/model/data/server/NextRoundVo.h"
#include "billiard/model/game/RoundRecordVo.h"
#include "billiard/vo/HittingBallVo.h"
#include "platform/mvc/Proxy.h"

namespace billiard {

// The model of the game in progress and the registry of the current game. One object per game
// kind is registered at start-up and reused: `init` resets it and makes it current.
class AbstractGameDataProxy : public platform::mvc::Proxy {
  public:
    static constexpr int OPER_COUNT = 14;

    explicit AbstractGameDataProxy(std::string name);
    ~AbstractGameDataProxy() override;

    // Registry.
    static AbstractGameDataProxy* proxy() { return _proxy; }
    static void setCurrProxy(AbstractGameDataProxy* model) { _proxy = model; }
    static void clearCurrProxy() { _proxy = nullptr; }
    // Ends the current game's data (8-ball and time mode drop their own accessors) and leaves
    // no game current; pending steps of the game are cancelled.
    static void clearGameData();

    // Operations answered by the game kind; the base gives the neutral answers.
    virtual void setGameOverVo(const GameOverVo& vo) { (void)vo; }
    virtual void useAimTool(int type);
    virtual int guideLength() const { return _currGuideLength; }
    virtual int targetLength() const { return _currTargetLength; }
    virtual void startNextRound(const NextRoundVo& value) { (void)value; }
    virtual void processTmpInPocketBalls() {}
    virtual void setTmpInPocketBalls(std::vector<BallPtr> balls) { (void)balls; }
    virtual int getCurrPlayerBallType() const { return 0; }
    virtual bool isClose8Ball() const { return false; }
    virtual int getCurrPlayerInPocketBallsLenght() const { return 0; }
    virtual int getInPocketBallsLenght(int role) const {
        (void)role;
        return 0;
    }
    virtual bool isCorrectBall(int ballType, int role) const {
        (void)ballType;
        (void)role;
        return false;
    }
    virtual std::optional<std::vector<int>> getFaultDatasByRole(int role) const {
        (void)role;
        return std::nullopt;
    }
    virtual bool isShowAimDisable() const { return true; }
    virtual int maxPow() const { return _currMaxPow; }
    virtual int maxSpin() const { return _currMaxSpin; }
    virtual void setCurrHitVo(const HittingBallVo& vo) { (void)vo; }

    // Game identity.
    const EnterGameVo& currEnterGameVo() const { return _currEnterGameVo; }
    EnterGameVo& mutableEnterGameVo() { return _currEnterGameVo; }
    int gameType() const { return _currEnterGameVo.gameType; }
    bool isLocalGame() const { return _currEnterGameVo.isLocalGame; }
    bool isEdit() const { return gameType() == 20; }
    bool is8BallGame() const { return gameType() == 10; }
    bool isTrickShotGame() const;
    bool isReviewGame() const;
    bool isOnlineVsFriend() const;
    bool isLocalVsFriend() const;

    // Turns and hit counts.
    std::uint32_t currPlayer() const { return _currPlayer; }
    void setCurrPlayer(std::uint32_t role) { _currPlayer = role; }
    int getTotalHittingBallCount() const { return static_cast<int>(_hittingBallCount[2]); }
    void addHittingBallCountAsDemo() { addHittingBallCount(0); }
    void setTotalHittingBallCountAsExistGame(int count) {
        _hittingBallCount[2] = static_cast<std::uint32_t>(count);
    }
    int getHittingBallCount(int role) const;
    bool currRoundIsFreeBall() const { return _currRoundIsFreeBall; }
    bool isFromData() const { return _isFromData; }
    bool isDemo() const { return _isDemo; }
    void setIsDemo(bool flag) { _isDemo = flag; }
    int robotLevel() const { return _robotLevel; }
    // A local game between two friends has no computer, whatever the room says.
    void setRobotLevel(int level) { _robotLevel = isLocalVsFriend() ? 0 : level; }
    bool inHittingBall() const { return _inHittingBall; }
    void setInHittingBall(bool f) { _inHittingBall = f; }
    bool inBallMoving() const { return _inBallMoving; }
    void setInBallMoving(bool f) { _inBallMoving = f; }
    bool canMoveBall() const { return _canMoveBall; }
    void setCanMoveBall(bool f) { _canMoveBall = f; }
    std::uint32_t onlineGameCountDown() const { return _onlineGameCountDown; }
    void setOnlineGameCountDown(std::uint32_t s) { _onlineGameCountDown = s; }
    bool isGameOver() const { return _isGameOver; }
    // Marks the game over and cancels its pending steps.
    void setGameOver();
    void setResumeGame() { _isGameOver = false; }

    // Shot and faults.
    void setCurrHittingBallVo(const HittingBallVo& vo);
    const std::optional<HittingBallVo>& getCurrHittingBallVo() const { return _currHittingBallVo; }
    std::uint32_t faultType() const { return _faultType; }
    void addFaultByType(std::uint32_t bits) { _faultType |= bits; }
    void clearFault() { _faultType = 0; }
    // Runs when a stroke starts: forgets the shot facts, fault bits, this shot's pots and the
    // recorded contacts of the balls in play.
    void clearLastRoundData();
    void setFaultDatasAtGameOver(std::vector<int> list) {
        setFaultDatas(static_cast<int>(_currPlayer), std::move(list));
    }

    // Pocketed by the current shot: [number, pocket index, total hit count, shooter role].
    void addCurrRoundInPocketBall(const BallData& ball);
    void clearCurrInPocketBallDatas() { _currRoundBallInPocket.clear(); }
    int getCurrRoundInPocketBallLenth() const { return static_cast<int>(_currRoundBallInPocket.size()); }
    const std::vector<std::array<int, 4>>& currRoundBallInPocket() const { return _currRoundBallInPocket; }
    std::vector<int> getCurrRoundInPocketNumberArrayCollection() const;
    bool isCurrRoundInPocketBallIncludePlayerBall(int role) const;

    // Runs and counters.
    void addComboHit() {
        ++_comboBall;
        ++_oneShotComboBall;
    }
    int getMaxComboBall() const { return std::max(_comboBall, _maxComboBall); }
    // Role 0's best finished run alone, as a saved game keeps it.
    int bestFinishedComboBall() const { return _maxComboBall; }
    int comboBall() const { return _comboBall; }
    int oneShotComboBall() const { return _oneShotComboBall; }
    void setComboBallDatasAtRestoreGame(int combo, int maxCombo) {
        _comboBall = combo;
        _maxComboBall = maxCombo;
    }
    void addOperVal(int index);
    void setOperVal(int index, int value);
    int getOperVal(int index) const;
    const std::array<int, OPER_COUNT>& operCount() const { return _operCount; }
    // The counts joined by commas, as the records carry them.
    std::string operCountText() const;

    // Rest snapshots.
    void addRoundData(RoundRecordVo snapshot) { _roundDatas.push_back(std::move(snapshot)); }
    std::vector<RoundRecordVo> getRoundDatas() const { return _roundDatas; }
    const RoundRecordVo* getLastRoundData() const {
        return _roundDatas.empty() ? nullptr : &_roundDatas.back();
    }

    // Aim limits and tools.
    void setCueDatas(const std::string& productId);
    void setMaxPowAndSpin() {
        _currMaxPow = 150;
        _currMaxSpin = 10;
    }
    void useAimToolAtTrickEditTest();
    bool guideStarWithTarget() const { return _guideStarWithTarget; }
    bool targetBallWithAngle() const { return _targetBallWithAngle; }
    bool usedAimToolThisRound() const { return _usedAimToolThisRoundId != -1; }
    int usedAimToolThisRoundId() const { return _usedAimToolThisRoundId; }
    std::array<int, 3> localGameAimTools() const { return _localGameAimTools; }
    void setLocalGameAimTools(const std::vector<int>& list);
    void clearLocalGameAimTools() { _localGameAimTools = {0, 0, 0}; }

    // Game clock, milliseconds of the main loop's clock.
    int passGameTime() const { return _passGameTime; }
    void setPassGameTime(int ms);
    void setPassGameTimeAtResume(int ms) { setPassGameTime(ms); }
    std::int64_t startGameTime() const { return _startGameTime; }
    void setStartGameTime(std::int64_t ms) { _startGameTime = ms; }
    void setGameTime(int ms) { _gameTime = ms; }
    void setGameTimeAtGameOver();
    // The first read fixes the duration.
    int gameTime();

    bool showCurrTaskInfo() const { return _showCurrTaskInfo; }
    void setShowCurrTaskInfo(bool f) { _showCurrTaskInfo = f; }
    const std::vector<HittingBallVo>& reviewHittingVoDatas() const { return _reviewHittingVoDatas; }
    void setReviewHittingVoDatas(std::vector<HittingBallVo> list) { _reviewHittingVoDatas = std::move(list); }

  protected:
    virtual void init(const EnterGameVo& vo);
    virtual void clearGameDataNow() {}
    virtual void setFaultDatas(int role, std::vector<int> list) {
        (void)role;
        (void)list;
    }
    // Hook for the kinds: a stroke is starting (after the shot data were cleared).
    virtual void onStrokeStart() {}

    void addHittingBallCount(int role);
    void setCurrRoundIsFreeBall(bool f) { _currRoundIsFreeBall = f; }
    void setIsFromData(bool f) { _isFromData = f; }
    void setMaxComboHit();
    void clearOneShotComboBall() { _oneShotComboBall = 0; }
    void resetCueData();
    void saveUseLocalGameAimTool(int type, bool isUse);
    void setCurrEnterGameVo(const EnterGameVo& vo) { _currEnterGameVo = vo; }
    void sendAimPoint();

    int _currGuideLength = 0, _currTargetLength = 0, _currMaxPow = 0, _currMaxSpin = 0;
    int _roomGuideLength = 0, _roomTargetLenght = 0, _roomMaxPow = 0, _roomMaxSpin = 0;
    int _cueGuideLength = 0, _cueTargetLenght = 0, _cueMaxPow = 0, _cueMaxSpin = 0;

  private:
    static AbstractGameDataProxy* _proxy;

    std::uint32_t _currPlayer = 0;
    EnterGameVo _currEnterGameVo;
    int _oneShotComboBall = 0;
    int _comboBall = 0;
    int _maxComboBall = 0;
    std::array<int, OPER_COUNT> _operCount{};
    std::optional<HittingBallVo> _currHittingBallVo;
    std::uint32_t _faultType = 0;
    std::vector<RoundRecordVo> _roundDatas;
    int _usedAimToolThisRoundId = -1;
    bool _guideStarWithTarget = false;
    bool _targetBallWithAngle = false;
    bool _currRoundIsFreeBall = false;
    bool _isFromData = false;
    bool _isDemo = false;
    int _robotLevel = 0;
    bool _showCurrTaskInfo = true;
    std::vector<HittingBallVo> _reviewHittingVoDatas;
    bool _inHittingBall = false;
    int _passGameTime = 0;
    std::int64_t _startGameTime = 0;
    int _gameTime = 0;
    bool _inBallMoving = false;
    bool _isGameOver = false;
    bool _canMoveBall = false;
    std::uint32_t _onlineGameCountDown = 0;
    std::vector<std::array<int, 4>> _currRoundBallInPocket;
    std::array<int, 3> _localGameAimTools{0, 0, 0};
    std::array<std::uint32_t, 3> _hittingBallCount{0, 0, 0};
};

}  // namespace billiard
