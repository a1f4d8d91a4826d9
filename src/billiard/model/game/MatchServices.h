#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "billiard/model/data/server/BallMoveFinishVo.h"
#include "billiard/model/data/server/GameOverVo.h"
#include "billiard/model/data/server/NextRoundVo.h"
#include "billiard/model/data/server/ServerHittingBallVo.h"
#include "billiard/model/data/server/UserInfoVo.h"
#include "billiard/model/game/BallInPocketVo.h"
#include "billiard/model/game/MultipleModeVo.h"

namespace billiard {

class BallData;
class HittingBallVo;
class IGameSounds;

// What the match flow asks of the subsystems around it: the room and cue catalogues, the player
// records, the match connection, the review recorder, the configuration model and its store,
// the language texts, sounds and the logger. This base is the headless stand-in: it answers from
// plain data members and records every outgoing call in `calls`, so tests and tools can script
// it. The real subsystems install a subclass.
class MatchServices {
  public:
    struct RoomLimits {
        int gLen = 0, tLen = 0, pow = 0, spin = 0;
    };
    struct CueLimits {
        int glen = 0, tlen = 0, power = 0, spin = 0;
    };

    virtual ~MatchServices() = default;

    static MatchServices& current();
    // nullptr restores the built-in stand-in.
    static void install(MatchServices* services);

    // Room and cue catalogues.
    virtual std::optional<RoomLimits> roomByType(const std::string& roomType) const;
    virtual std::optional<MultipleModeVo> multipleConfigByRoomType(const std::string& roomType) const;
    virtual std::optional<CueLimits> cueById(const std::string& productId) const;
    virtual CueLimits defaultCue() const { return defaultCueLimits; }
    virtual std::string selectedCueId() const { return selectedCue; }

    // Player records.
    virtual std::string selfUserId() const { return selfId; }
    virtual std::string opponentUserId() const { return opponentId; }
    virtual std::string opponentCueId() const { return opponentCue; }
    virtual int selfCoins() const { return coins; }
    // The player record of a seat: the own one for role 0, the opponent's for role 1.
    virtual UserInfoVoPtr userInfoOfRole(int role) const;
    // The own aim-tool counts [golden, silver, bronze], changed in place.
    virtual std::vector<int>& selfAimTools() { return aimTools; }

    // Match connection.
    virtual void sendUseAimTool(const std::string& userId, int type);
    virtual void sendBallMoveFinish(const BallMoveFinishVo& report, const std::optional<GameOverVo>& verdict);
    virtual void setGameOverAtFirst8BallInPocket();
    // An own online shot to the match server; false when it was not sent (the connection is still
    // being set up or the turn does not fit), and the stroke then waits for the server.
    virtual bool sendHitBall(const ServerHittingBallVo& vo, bool strikeAtOnce);

    // Cue inventory: one use of the selected cue for a stroke of the local player.
    virtual void useCurrCue() { calls.push_back("useCurrCue"); }

    // Review recorder.
    virtual void reviewAddHitVo(const HittingBallVo& vo, int hitBallCount);
    virtual void reviewCheckAtNextRoundOrGameOver(bool changePlayer, bool isFreeBall, bool isGameOver);
    virtual void reviewSetComboCount();
    virtual void reviewAddGameReviewToServer(bool isWin);

    // Configuration model: the saved unfinished local game and the run's game-over flag.
    virtual std::optional<nlohmann::json> getLocalGameData() const { return localGameData; }
    virtual void clearLocalGameData();
    virtual void saveBallDatas(const NextRoundVo& nextRound);
    // A local shot as it is struck, kept for a save during the shot.
    virtual void saveHitBallVo(const HittingBallVo& shot);
    // Stores the unfinished local 8-ball game as it stands (the scene does it when the
    // application is deactivated).
    virtual void saveLocalGame();
    virtual bool isGameOver() const { return gameOverFlag; }
    virtual void setIsGameOver(bool flag) { gameOverFlag = flag; }

    // The common store "pool_config".
    virtual std::optional<nlohmann::json> getConfigFromSO(const std::string& key) const;
    virtual void setConfigToSO(const std::string& key, const nlohmann::json& value);

    // Language texts by getter name ("roundEndFoulTxt"); unknown names give the name itself.
    virtual std::string text(const std::string& getter) const;

    // The turn sounds by name ("StartGame", "MyTurn", "OpTurn"), through `sounds` when it is set.
    virtual void playSound(const std::string& name);
    virtual bool inGameScene() const { return gameSceneShowing; }

    // Other game models that pots are handed to.
    virtual void timeModeGuideBallInPocket(const BallInPocketVo& vo);
    virtual void timeModeTargetBallInPocket(const BallInPocketVo& vo);
    // The trick calls go to the current game when it is a trick attempt (TrickGameRules); for
    // any other game they answer from the stand-in data below.
    virtual void trickAddInPocketBall(const BallData& ball);
    // The trick attempt at a rest: its game-over type when the attempt is over, else none.
    virtual std::optional<int> trickCheckGameOver();
    virtual bool trickIsFreeBall() const;
    virtual bool trickWatchReview() const;
    // In trick play the cue ball may be placed only inside the kitchen.
    virtual bool trickIsLockAtKitchen() const;
    // The room a trick of this type is played in; none when the catalogue has no such room.
    virtual std::optional<std::string> trickRoomTypeByType(int trickType) const;
    // A review replay at a rest: play the next recorded shot or end the replay.
    virtual void reviewBallMoveFinish();

    // Logger (category "error"); kept in `errors` as well.
    virtual void logError(const std::string& tag, const std::string& message = {});

    // --- stand-in data ---
    std::map<std::string, RoomLimits> rooms;
    std::map<std::string, MultipleModeVo> multipleConfigs;
    std::map<std::string, CueLimits> cues{{"cue0", CueLimits{}}};
    CueLimits defaultCueLimits;
    std::string selectedCue = "cue0";
    std::string selfId = "self";
    std::string opponentId = "1";
    std::string opponentCue = "cue0";
    int coins = 100000;
    std::vector<int> aimTools{0, 0, 0};
    std::optional<nlohmann::json> localGameData;
    bool gameOverFlag = true;  // as at start-up: a match start clears it
    bool gameSceneShowing = true;
    nlohmann::json store = nlohmann::json::object();
    std::map<std::string, std::string> texts;
    bool echoErrors = true;
    std::optional<int> trickGameOverType;
    bool trickFreeBall = false;
    bool trickWatching = false;
    bool trickLockAtKitchen = false;
    std::map<int, std::string> trickRooms{{1, "200101"}, {2, "200201"}, {3, "200301"}};
    bool hitBallSends = true;  // what sendHitBall answers
    std::vector<ServerHittingBallVo> hitBallsSent;
    IGameSounds* sounds = nullptr;

    std::vector<std::string> calls;
    std::vector<std::string> errors;
    std::vector<BallMoveFinishVo> reports;
    std::vector<std::optional<GameOverVo>> reportVerdicts;
    std::vector<BallInPocketVo> timeModePots;
};

}  // namespace billiard
