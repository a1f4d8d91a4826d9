#pragma once

#include <array>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "billiard/model/data/server/UserInfoVo.h"
#include "billiard/model/game/AbstractGameDataProxy.h"
#include "billiard/model/game/MultipleModeVo.h"

namespace billiard {

struct MultipleRule;

// The model of an 8-ball game: balls filed per seat with the open table's holding list, the
// groups, the consecutive-foul lists, the multiple-mode multiplier and the start of every turn.
class NormalGameDataProxy : public AbstractGameDataProxy {
  public:
    static constexpr const char* NAME = "NormalGameDataProxy";
    static constexpr int IDX_SELF = 0, IDX_OPPONENT = 1, IDX_ALL = 2, IDX_TEMP = 3;

    NormalGameDataProxy();
    ~NormalGameDataProxy() override;

    static NormalGameDataProxy* proxy() { return _proxy; }
    // Starts the registered model for the request; false (and logged) when a game was current.
    static bool initGameData(const EnterGameVo& vo);
    static void clearGameData();
    // The shooter's player record.
    static UserInfoVoPtr getCurrUserInfoVo();
    // The registered instance (set when constructed).
    static NormalGameDataProxy* registered() { return _instance; }

    // Replaced operations of the base.
    void setGameOverVo(const GameOverVo& vo) override;
    void startNextRound(const NextRoundVo& value) override;
    void processTmpInPocketBalls() override;
    void setTmpInPocketBalls(std::vector<BallPtr> balls) override { _tmpInPocketBalls = std::move(balls); }
    int getCurrPlayerBallType() const override;
    bool isClose8Ball() const override { return _side8Ball[0] != -1; }
    int getCurrPlayerInPocketBallsLenght() const override {
        return getInPocketBallsLenght(static_cast<int>(currPlayer()));
    }
    int getInPocketBallsLenght(int role) const override;
    bool isCorrectBall(int ballType, int role) const override;
    std::optional<std::vector<int>> getFaultDatasByRole(int role) const override;
    void setCurrHitVo(const HittingBallVo& vo) override;

    // Pocketed balls.
    std::optional<std::vector<BallPtr>> getInPocketBalls(int index) const;
    void addInPocketBallInTemp(const BallPtr& ball);
    void addInPocketBall8Ball(int role, const BallPtr& ball);
    void addInPocketBallAtClose(const BallPtr& ball);

    // Groups and targets.
    void close8Ball(int ballType, int role);
    std::vector<int> getCurrHitBallNumbers() const;
    std::vector<int> getCloseData() const { return {_side8Ball[0], _side8Ball[1]}; }
    std::optional<std::vector<std::string>> getClose8BallAsUserId() const;

    // Fouls.
    void initFaultCountAsEnterExistGame(const std::map<std::string, std::vector<int>>& map);
    void setFaultDatasPublic(int role, std::vector<int> list) { setFaultDatas(role, std::move(list)); }

    // Multiple mode.
    bool isMultipleMode() const { return _isMultipleMode; }
    int getComboMultiple() const { return _multiples ? (*_multiples)[0] : 0; }
    int getOneShotMultiple() const { return _multiples ? (*_multiples)[1] : 0; }
    int getFoulMultiple() const { return _multiples ? (*_multiples)[2] : 0; }
    int getCurrMultiple() const {
        return _multiples ? (*_multiples)[0] + (*_multiples)[1] + (*_multiples)[2] : 0;
    }
    std::vector<int> getMultiples() const;
    void setMultiples(const std::vector<int>& list);
    void processMulipleAtGameOver(bool isFoul);

    // Turns.
    bool haveOnlineNextRound() const { return _onlineNextRound.has_value(); }
    void setOnlineNextRound(const NextRoundVo& vo) { _onlineNextRound = vo; }
    void startOnlineNextRound();

    // The shooter's filed count when the stroke in play started; the first-ball rule judges by it.
    int strokeStartFiledCount() const { return _strokeStartFiledCount; }
    double gameStartTime() const { return _gameStartTime; }

    // Starts a game: public entry for the kinds' start operations and tests.
    void initGame(const EnterGameVo& vo) { init(vo); }

  protected:
    void init(const EnterGameVo& vo) override;
    void clearGameDataNow() override;
    void setFaultDatas(int role, std::vector<int> list) override;
    void onStrokeStart() override;

  private:
    void addInPocketBall(int index, const BallPtr& ball);
    void clearFaultDatasByRole(int role);
    void stepMultiples(const std::function<void(MultipleRule&)>& step);
    void setMultipleFoulAtRoundOverOrGameOver();
    void setMultipleOneShotAtRoundOverOrGameOver();
    void setMulipleComboAtChangePlayerOrGameOver();

    static NormalGameDataProxy* _proxy;
    static NormalGameDataProxy* _instance;

    std::array<std::vector<BallPtr>, 4> _inPocketBalls;
    double _gameStartTime = 0;
    std::vector<BallPtr> _tmpInPocketBalls;
    std::optional<std::array<int, 3>> _multiples;
    bool _isMultipleMode = false;
    MultipleModeVo _configMutiple;
    std::optional<NextRoundVo> _onlineNextRound;
    std::array<int, 2> _side8Ball{-1, -1};
    std::array<std::vector<int>, 2> _faultCount;
    int _strokeStartFiledCount = 0;
};

}  // namespace billiard
