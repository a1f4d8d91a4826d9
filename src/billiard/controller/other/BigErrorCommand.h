#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "billiard/model/data/client/SimpleRoundRecordVo.h"
#include "platform/mvc/Command.h"

namespace billiard {

// "BIG_GAME_ERROR" with a MoveErrorVo: reports a broken game state to the lobby server and, when
// the record asks, ends the match and returns to the lobby.
class BigErrorCommand : public platform::mvc::SimpleCommand {
  public:
    // Reports per run, the same budget as reports of uncaught errors: a state that breaks in a loop
    // must not flood the server.
    static constexpr int MAX_REPORTS_PER_RUN = 11;

    // What the report reads of the running game and the device; the application wires them.
    struct Services {
        std::function<bool()> hasGame;
        std::function<std::string()> roomType;      // the entry record's room type as decimal text
        std::function<std::string()> lastFullname;  // the match connection's last match name, or empty
        std::function<int32_t()> totalHitCount;
        // GameUtils.saveErrorData; may throw, or give none
        std::function<std::optional<SimpleRoundRecordVo>(int32_t count)> saveErrorData;
        std::function<int32_t()> errMoveCount;
        std::function<int32_t()> deviceType;  // CC.clientDeviceType when not set
        std::function<std::string()> capabilities;
        std::function<void(const std::string&)> logInfo;
        std::function<void(const std::string&)> logError;
        std::function<void(const std::string&)> showTopTips;
    };
    static void setup(Services services);
    static void resetReportCount();
    static int reportsSent();

    void execute(const platform::mvc::Notification& note) override;
};

}  // namespace billiard
