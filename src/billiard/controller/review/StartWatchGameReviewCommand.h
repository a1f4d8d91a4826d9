#pragma once

#include <memory>

#include "billiard/controller/review/ReviewCommandServices.h"
#include "billiard/model/data/client/ReviewPlayVo.h"
#include "platform/mvc/Command.h"

namespace billiard {

// "REVIEW_START_WATCH_GAME_REVIEW" (body "id" or "id,clipId"): obtains the review detail, builds
// the play record of the whole review or of the clip, prepares the replay model and opens the
// replay scene with its seats, title and strokes.
class StartWatchGameReviewCommand : public platform::mvc::SimpleCommand {
  public:
    static constexpr uint32_t ROOM_TYPE = 300101;
    static constexpr int GAME_TYPE = 30;
    static constexpr const char* WATCH_CUE = "cue1003";

    explicit StartWatchGameReviewCommand(ReviewCommandServicesPtr services = nullptr);
    void execute(const platform::mvc::Notification& note) override;

    // The replay of a detail: the play record and the entry messages of the scene.
    static void watch(const ReviewCommandServicesPtr& svc, const std::shared_ptr<GameReviewFullVo>& detail,
                      const ReviewPlayVoPtr& play);

  private:
    ReviewCommandServicesPtr _svc;
};

}  // namespace billiard
