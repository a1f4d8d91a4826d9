#pragma once

#include <nlohmann/json.hpp>

#include "billiard/model/ConfigProxy.h"
#include "billiard/model/game/MatchServices.h"
#include "platform/amf/AmfValue.h"

namespace billiard {

// The match flow's services answered by the shell's own models where they exist: the saved local
// game, the run's game-over flag and the multiple-mode tables of the configuration model, the
// common store, and the player records. What has no model yet (the room and cue catalogues, the
// match connection, the review recorder) keeps the stand-in's answers. Each call falls back to
// the stand-in when its model is not registered.
class ShellMatchServices : public MatchServices {
  public:
    std::optional<MultipleModeVo> multipleConfigByRoomType(const std::string& roomType) const override;

    std::string selfUserId() const override;
    std::string opponentUserId() const override;
    std::string opponentCueId() const override;
    int selfCoins() const override;
    UserInfoVoPtr userInfoOfRole(int role) const override;
    std::vector<int>& selfAimTools() override;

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

    std::optional<nlohmann::json> getConfigFromSO(const std::string& key) const override;
    void setConfigToSO(const std::string& key, const nlohmann::json& value) override;

    // Stored values as plain data: objects and associative arrays become JSON objects, dense
    // arrays and vectors lists, dates their milliseconds; byte arrays and XML are not carried.
    static nlohmann::json toJson(const platform::AmfValue& v);
    static platform::AmfValue fromJson(const nlohmann::json& j);
};

}  // namespace billiard
