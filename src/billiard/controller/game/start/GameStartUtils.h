#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "billiard/model/data/client/EnterGameVo.h"
#include "billiard/vo/BallSimpleDataVo.h"

namespace platform::mvc {
class Facade;
}

namespace billiard {

// The match start sequences and the start-up helpers.
class GameStartUtils {
  public:
    static constexpr std::int64_t CLOSE_DIALOG_DELAY_MS = 500;
    static constexpr std::int64_t TIME_MODE_SCENE_DELAY_MS = 100;
    static constexpr std::int64_t REPORT_TIMEOUT_MS = 15000;
    static constexpr std::int64_t LIBRARY_TIMEOUT_MS = 30000;
    static constexpr const char* ASSET_QUERY = "?1.24.1_160423_1_";

    using Balls = std::optional<std::vector<BallSimpleDataVo>>;

    static void startNormalGame(const Balls& balls, bool hideStartgameDialog, bool startGame,
                                bool randomBall = false);
    static void startTimeModeGame(const Balls& balls, bool showStartDialog = true);
    // Fills the facade's GameStartHooks with these sequences, for the screens that ask for them.
    static void installHooks(platform::mvc::Facade& facade);

    // The device performance test and the two-step device report of the time-mode start.
    static void testPerform();
    static double skipTestPerform();
    static void postAnalyics();
    // The second step's report, kept with the game's facade until the next performance test.
    static const std::string& postAns2() { return report(); }

    static bool checkHasEnoughCoins(const std::string& roomType, const std::string& position);
    static EnterGameVo genEnterGameVoByRoomType(const std::string& roomType);
    static bool isOnlineVsFriend(const EnterGameVo& vo);
    static bool isCreateVsFriendRoomUser(const EnterGameVo& vo);

    // Loads the libraries in order; finishFunc runs once when all loaded. A library that fails
    // or does not answer within LIBRARY_TIMEOUT_MS ends the loading: errorFunc gets its name.
    static void loadInitAssets(const std::vector<std::string>& list, std::function<void()> finishFunc,
                               std::function<void(const std::string&)> errorFunc = nullptr,
                               const std::string& pcPrefix = {}, const std::string& dateText = {});

    // Sets the client's version text and number from the loaded files' versions.
    static void initVerData(const std::string& verConfig, const std::string& verLang,
                            const std::string& verMobile, int userType = 0);

    // a.b.c as a * 1e9 + b * 1e7 + c * 1e5 in 64 bits (versions from 2.15 on do not fit 32);
    // -1 on error.
    static std::int64_t getVerInt(const std::string& verStr);
    static int getIOSMainVer(const std::string& osText);
    static std::optional<std::string> getIOSFullVer(const std::string& osText);

  private:
    static void closeStartDialogsLater();
    static std::string& report();
};

}  // namespace billiard
