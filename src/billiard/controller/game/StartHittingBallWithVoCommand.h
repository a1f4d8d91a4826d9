#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "billiard/vo/HittingBallVo.h"
#include "platform/core/Timers.h"
#include "platform/mvc/Command.h"

namespace billiard {

// "START_HITTING_BALL_WITH_VO": plays a shot that is not made with the local controls as a timed
// show (placement, approximate aims, aim tool, final aim, spin, power, stroke). One show runs at
// a time: a new show, a game over or a review pause cancels the running one's pending steps.
class StartHittingBallWithVoCommand : public platform::mvc::SimpleCommand {
  public:
    void execute(const platform::mvc::Notification& note) override;

    static bool isFinal() { return _isFinal; }
    static void killHitDelays();
    // Steps of the running show still waiting.
    static std::size_t pendingCount();

  private:
    struct Show;
    static void later(const std::shared_ptr<Show>& show, double seconds,
                      void (*step)(const std::shared_ptr<Show>&));
    static void startMoveGuideBall(const std::shared_ptr<Show>& show);
    static void firstAim(const std::shared_ptr<Show>& show);
    static void useAimTool(const std::shared_ptr<Show>& show);
    static void secondAim(const std::shared_ptr<Show>& show);
    static void sendDatas(const std::shared_ptr<Show>& show);
    static void sendRotaFinal(const std::shared_ptr<Show>& show);
    static void sendUpdateGuideAngle(const std::shared_ptr<Show>& show);
    static void sendUpdtePow(const std::shared_ptr<Show>& show);
    static void sendHittingBall(const std::shared_ptr<Show>& show);

    static bool _isFinal;
    static std::vector<platform::TimerId> _pending;
};

}  // namespace billiard
