#pragma once

#include <map>
#include <string>
#include <vector>

#include "billiard/ball/BallData.h"
#include "billiard/model/data/client/TrickRules.h"
#include "billiard/model/data/server/TrickServerInfoVo.h"
#include "billiard/model/game/AbstractGameDataProxy.h"
#include "billiard/model/game/TrickGameRules.h"
#include "common/math/Vector2D.h"

namespace billiard {

// The game model of one trick attempt: play from a list or a link, the editor's test and the
// replay of a stored solution. The match flow drives it like any local game (pockets, rests,
// turns); it adds which balls count, which first ball is allowed, when the attempt ends and how,
// and when the cue ball may be placed. One object lives for the run; every attempt re-initialises
// it.
class TrickShotGameDataProxy : public AbstractGameDataProxy, public TrickGameRules {
  public:
    static constexpr const char* NAME = "TrickShotGameDataProxy";

    static constexpr int GAME_OVER_TYPE_NONE = 1;
    static constexpr int GAME_OVER_TYPE_FINISH = 2;
    static constexpr int GAME_OVER_TYPE_GUIDEBALL_IN_POCKET = 11;
    static constexpr int GAME_OVER_TYPE_OVER_SHOT_LIMIT = 12;
    static constexpr int GAME_OVER_TYPE_WRONG_BALL_IN_POCKET = 13;
    static constexpr int GAME_OVER_TYPE_MUST_TARGET = 14;
    static constexpr int GAME_OVER_TYPE_WRONG_SHOT_ORDER = 15;
    static constexpr int GAME_OVER_TYPE_WRONG_POT_ORDER = 16;
    static constexpr int GAME_OVER_TYPE_YELLOW_BALL_MOVED = 17;
    static constexpr int GAME_OVER_TYPE_NOT_TARGET = 18;

    TrickShotGameDataProxy();
    ~TrickShotGameDataProxy() override;

    // The model once an attempt has been initialised (it stays after the attempt ends).
    static TrickShotGameDataProxy* proxy() { return _proxy; }
    // The one made for the run, initialised or not.
    static TrickShotGameDataProxy* registered() { return _instance; }

    // Starts an attempt of `record` in the trick room of its type; watchReview replays its stored
    // solution. With a balls string the layout is laid from it (renumbered for legacy options),
    // otherwise the layout on the table is played (the editor's test). False, logged, when the
    // attempt cannot start: no registered model, no trick room for the type, a shot limit below
    // 1 or a balls string the reader refuses (the table is then left as it was).
    static bool initGameData(const TrickServerInfoVo& record, bool watchReview);

    // Resets the attempt for a trick and reads its options (part of the initialisation).
    void setTrickConfigVo(const TrickServerInfoVo& record);
    // Replay on: the stored shots are the record's shots string, else its shots, else none.
    void setWatchReview(bool flag);

    void startNextRound(const NextRoundVo& value) override;
    bool isShowAimDisable() const override;

    // TrickGameRules.
    void addInPocketBall(const BallData& ball) override;
    bool checkGameOver() override;
    int gameOverType() const override { return _gameOverType; }
    bool isFreeBall() const override { return _rules.freePlacement; }
    bool watchReview() const override { return _watchReview; }
    bool isLockAtKitchen() const override { return _rules.kitchenLock; }

    // A copy of every struck shot of this attempt, in order (the solution a finish sends).
    void saveHittingBallVo(const HittingBallVo& hit);

    const TrickServerInfoVo& trickServerInfo() const { return _trick; }
    const std::vector<HittingBallVo>& hittingBallVos() const { return _hittingBallVos; }
    const TrickRules& rules() const { return _rules; }
    bool isOnlyTarget() const { return _rules.numberedFirst; }
    bool isYellowFirst() const { return _rules.yellowFirst; }
    bool isShotInOrder() const { return _rules.shootInOrder; }
    bool isPotInOrder() const { return _rules.potInOrder; }
    bool isYellowNotMove() const { return _rules.yellowNotMoved; }
    int targetCount() const { return _targetCount; }
    int nextPotNumber() const { return _nextPotNumber; }
    // The number the first ball hit must carry; -1 without shoot in order.
    int nextShotNumber() const { return _nextShotNumber; }
    const std::vector<BallData>& pocketedTargets() const { return _pocketedTargets; }
    // The replay reached a turn for which no stored shot is left; the attempt was ended.
    bool replayRanOut() const { return _replayRanOut; }

  protected:
    void init(const EnterGameVo& vo) override;
    void clearGameDataNow() override;

  private:
    // The required first ball after a rest, never a ball that has left play.
    void settleNextShotNumber();
    bool inPlayTarget(int number) const;
    const BallData* tableBall(int number) const;

    static TrickShotGameDataProxy* _proxy;
    static TrickShotGameDataProxy* _instance;

    TrickServerInfoVo _trick;
    TrickRules _rules;
    int _gameOverType = GAME_OVER_TYPE_NONE;
    std::vector<HittingBallVo> _hittingBallVos;
    bool _watchReview = false;
    bool _guideBallInPocket = false;
    bool _yellowInPocket = false;
    bool _wrongPotOrder = false;
    bool _replayRanOut = false;
    std::map<int, common::Vector2D> _yellowStarts;
    int _targetCount = 0;
    int _nextPotNumber = 1;
    int _nextShotNumber = -1;
    std::vector<BallData> _pocketedTargets;
};

}  // namespace billiard
