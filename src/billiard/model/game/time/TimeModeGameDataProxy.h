#pragma once

#include <vector>

#include "billiard/model/game/AbstractGameDataProxy.h"
#include "billiard/model/game/BallInPocketVo.h"
#include "billiard/model/game/time/TimeModeConfigProxy.h"
#include "platform/core/Timers.h"

namespace billiard {

// The time-mode game in progress: the clock, score, multiplier, combos and racks.
class TimeModeGameDataProxy : public AbstractGameDataProxy {
public:
    static constexpr const char* NAME = "TimeModeGameDataProxy";
    static constexpr int _TOTAL_BALLS = 15;

    // Takes hold of the registered configuration (or the given one).
    explicit TimeModeGameDataProxy(TimeModeConfigProxy* config = nullptr);
    ~TimeModeGameDataProxy() override;

    static TimeModeGameDataProxy* proxy() { return _proxy; }
    static TimeModeGameDataProxy* registered() { return _instance; }
    // True when no time-mode game was current; otherwise logged and initialised all the same.
    static bool initGameData(const EnterGameVo& vo);
    // Re-racks the table's object balls around the balls still in play.
    static void resetTimeModeBalls();

    void startGame();
    void pauseGame();
    void restoreGame();
    void guideBallInPocket(const BallInPocketVo& vo);
    void targetBallInPocket(const BallInPocketVo& vo);
    void moveFinish();
    void updateAllDataView();

    void useAimTool(int type) override;
    int getCurrPlayerBallType() const override { return -1; }
    bool isShowAimDisable() const override { return false; }

    int score() const { return _score; }
    int passTime() const { return _passTime; }
    int hitCount() const { return _hitCount; }
    int inPocketBalls() const { return _inPocketBalls; }
    int inPocketHitCount() const { return _inPocketHitCount; }
    int maxComboHit() const { return _maxComboHit; }
    double maxMultiple() const { return _maxMultiple; }
    int rack() const { return _rack; }
    bool isTimeModeOver() const { return _isGameOver; }
    bool clockRunning() const { return _timer != 0; }
    // Read through the notifications in the game; here for tests and tools.
    int leftTime() const { return _leftTime; }
    double multiple() const { return _multiple; }
    int comboIn() const { return _comboIn; }

    // One tick of the clock (the timer calls it every 1000 ms).
    void tick();

protected:
    void init(const EnterGameVo& vo) override;
    void clearGameDataNow() override;

private:
    void setLeftTime(int v);
    void setScore(int v);
    void setMultiple(double v);
    void setComboIn(int v);
    void stopTimer();

    static TimeModeGameDataProxy* _proxy;
    static TimeModeGameDataProxy* _instance;

    TimeModeConfigProxy* _config;
    platform::TimerId _timer = 0;
    int _leftTime = 0;
    int _passTime = 0;
    bool _isGameOver = false;
    unsigned _leftBalls = _TOTAL_BALLS;
    int _score = 0;
    double _multiple = 1;
    int _hitCount = 0;
    int _inPocketHitCount = 0;
    int _comboIn = 0;
    int _rack = 1;
    int _inPocketBalls = 0;
    int _comboHit = 0;
    int _maxComboHit = 1;
    double _maxMultiple = 1;
    bool _guideInPocket = false;
    std::vector<BallInPocketVo> _currHitInPocket;
};

}  // namespace billiard
