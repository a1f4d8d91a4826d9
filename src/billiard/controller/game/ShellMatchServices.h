#pragma once

#include <functional>
#include <nlohmann/json.hpp>

#include "billiard/model/ConfigProxy.h"
#include "billiard/model/game/MatchServices.h"
#include "platform/amf/AmfValue.h"

namespace billiard {

// The match flow's services answered by the shell's own models where they exist: the room and
// cue catalogues, the saved local game, the run's game-over flag and the multiple-mode tables of
// the configuration model, the common store, the player records and the time-mode model. What
// has no model yet (the review recorder) keeps the stand-in's answers.
// Each call falls back to the stand-in when its model is not registered.
class ShellMatchServices : public MatchServices {
  public:
    std::optional<RoomLimits> roomByType(const std::string& roomType) const override;
    std::optional<MultipleModeVo> multipleConfigByRoomType(const std::string& roomType) const override;
    std::optional<CueLimits> cueById(const std::string& productId) const override;
    std::optional<std::string> trickRoomTypeByType(int trickType) const override;
    CueLimits defaultCue() const override;
    std::string selectedCueId() const override;
    void useCurrCue() override;

    std::string selfUserId() const override;
    std::string opponentUserId() const override;
    std::string opponentCueId() const override;
    int selfCoins() const override;
    UserInfoVoPtr userInfoOfRole(int role) const override;
    std::vector<int>& selfAimTools() override;

    // The match connection's, when one is registered.
    void sendUseAimTool(const std::string& userId, int type) override;
    void sendBallMoveFinish(const BallMoveFinishVo& report,
                            const std::optional<GameOverVo>& verdict) override;
    void setGameOverAtFirst8BallInPocket() override;
    bool sendHitBall(const ServerHittingBallVo& vo, bool strikeAtOnce) override;

    std::optional<nlohmann::json> getLocalGameData() const override;
    void clearLocalGameData() override;
    void saveBallDatas(const NextRoundVo& nextRound) override;
    void saveHitBallVo(const HittingBallVo& shot) override;
    void saveLocalGame() override;
    // The running 8-ball game's values as the saved game keeps them; none without one.
    std::optional<ConfigProxy::GameState> localGameState() const;
    bool isGameOver() const override;
    void setIsGameOver(bool flag) override;

    // The loaded language file's text of that getter; the stand-in's before the file is in.
    std::string text(const std::string& getter) const override;

    void timeModeGuideBallInPocket(const BallInPocketVo& vo) override;
    void timeModeTargetBallInPocket(const BallInPocketVo& vo) override;

    // The sound player and the scene query live above the match flow: the application gives them.
    std::function<void(const std::string&)> soundPlayer;
    std::function<bool()> gameSceneSource;
    std::function<void(const std::string&)> errorLog;
    void playSound(const std::string& name) override;
    bool inGameScene() const override;
    void logError(const std::string& tag, const std::string& message = {}) override;

    std::optional<nlohmann::json> getConfigFromSO(const std::string& key) const override;
    void setConfigToSO(const std::string& key, const nlohmann::json& value) override;

    // Stored values as plain data: objects and associative arrays become JSON objects, dense
    // arrays and vectors lists, dates their milliseconds; byte arrays and XML are not carried.
    static nlohmann::json toJson(const platform::AmfValue& v);
    static platform::AmfValue fromJson(const nlohmann::json& j);
};

}  // namespace billiard
