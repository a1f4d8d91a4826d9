#pragma once

#include <cstdint>
#include <functional>
#include <set>
#include <string>

#include "billiard/model/data/server/ServerHittingBallVo.h"
#include "platform/core/Timers.h"
#include "platform/mvc/Mediator.h"

namespace billiard {

// The computer's delayed messages of an online room. Their timers are kept so that a game over,
// a lost connection or a scene change cancels them; a message whose turn has passed (the hit
// count moved on, or the game ended) is dropped when it falls due.
class RobotOnlineSender {
public:
    using ShotSink = std::function<void(const ServerHittingBallVo&)>;
    using AimToolSink = std::function<void(const std::string& userId, int type)>;

    // The match connection installs its senders; without them the calls are only recorded in
    // the match services' call list.
    static void setSinks(ShotSink shot, AimToolSink aimTool);

    static void schedule(const ServerHittingBallVo& vo, int aimTool, double delaySeconds);
    static void cancelAll();
    static std::size_t pendingCount() { return pending().size(); }

private:
    static bool stillDue(std::int32_t hitCount);
    static std::set<platform::TimerId>& pending();
};

// Hears the notifications that end the computer's online turn and cancels its messages.
class RobotSendGuardMediator : public platform::mvc::Mediator {
public:
    static constexpr const char* NAME = "RobotSendGuardMediator";
    RobotSendGuardMediator() : platform::mvc::Mediator(NAME) {}
    std::vector<std::string> listNotificationInterests() const override;
    void handleNotification(const platform::mvc::Notification& note) override;
};

}  // namespace billiard
