#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "billiard/controller/review/ReviewCommandServices.h"
#include "billiard/model/data/client/ReviewClipVo.h"
#include "billiard/model/data/client/ReviewPlayVo.h"
#include "platform/mvc/Command.h"

namespace billiard {

// "REVIEW_START_SHARE_GAME_REVIEW" (body "id" or "id,clipId"): obtains the review detail, has the
// lobby server store a shared copy of the whole review or of the clip (a shared whole review is
// not copied again), and publishes its link as a feed, a copy notice or the share sheet.
class StartShareGameReviewCommand : public platform::mvc::SimpleCommand {
  public:
    static constexpr int32_t FEED_ID = 6;

    explicit StartShareGameReviewCommand(ReviewCommandServicesPtr services = nullptr);
    void execute(const platform::mvc::Notification& note) override;

    // The clip a whole-game share names: the biggest run, an own one winning ties after the first.
    static std::optional<ReviewClipVo> chooseClip(const std::vector<ReviewClipVo>& clips);
    // The words before a clip's caption: own review, "I got" / "the opponent got"; someone else's,
    // "the player got".
    static std::string clipLead(const ReviewClipVo& clip, bool ownReview);
    // The share text of a whole review (record type 1) or of its one clip (record type 2).
    static std::string shareText(uint32_t recordType, uint32_t totalShot,
                                 const std::vector<ReviewClipVo>& clips, bool ownReview);
    // "clip hit count:2:0:0:clip type:clip text".
    static std::string clipSpecDatas(const ReviewClipVo& clip);
    // The start layout a shared clip stores: its play record's, with the cue ball where the first
    // stroke is played from when the cue ball is in hand.
    static std::vector<BallSimpleDataVo> clipStartLayout(const ReviewPlayVo& play);

  private:
    ReviewCommandServicesPtr _svc;
};

}  // namespace billiard
