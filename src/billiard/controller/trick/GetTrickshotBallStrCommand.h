#pragma once

#include "billiard/controller/trick/TrickCommand.h"

namespace billiard {

// "TRICK_GET_BALL_STR": the layout of the trick in the body, from the record or fetched with the
// player's hearts, then the play. Layout bytes too short for their ball count fail the fetch.
class GetTrickshotBallStrCommand : public TrickCommand {
  public:
    using TrickCommand::TrickCommand;
    void execute(const platform::mvc::Notification& note) override;

    // Layout bytes name 1 to 16 balls and hold their numbers, render types and positions
    // (1 + 2N + 16N bytes at least; the rest is ignored).
    static bool layoutBytesOk(const std::vector<uint8_t>& bytes);
    // Shot bytes name at least one shot and hold its player, power and eight doubles (1 + 2N + 64N
    // bytes at least), every power at most MAX_SHOT_POWER.
    static bool shotBytesOk(const std::vector<uint8_t>& bytes);
    static constexpr int MAX_BALLS = 16;
    static constexpr int MAX_SHOT_POWER = 150;

  private:
    static void start(const TrickCommandServicesPtr& svc, const TrickServerInfoVoPtr& record);
    static void fetchLayout(const TrickCommandServicesPtr& svc, const TrickServerInfoVoPtr& record);
    static void fail(const TrickCommandServicesPtr& svc);
};

}  // namespace billiard
