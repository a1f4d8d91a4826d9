#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "billiard/model/data/client/InPocketVo.h"
#include "billiard/model/data/client/ReviewClipVo.h"
#include "billiard/model/data/client/ReviewPlayVo.h"
#include "billiard/model/data/server/GameReviewFullVo.h"
#include "billiard/model/data/server/GameReviewMyRecordVo.h"

namespace billiard {

// The review texts: reading list entries and details, the clip lists with their ids and order,
// the play records of a whole review or a clip, captions and pocket texts.
class ReviewUtils {
  public:
    static constexpr std::uint32_t RECORD_TYPE_WHOLE_GAME = 1;
    static constexpr std::uint32_t RECORD_TYPE_CLIP = 2;
    static constexpr std::uint32_t CLIP_TYPE_WHOLE = ReviewClipVo::TYPE_WHOLE;
    static constexpr std::uint32_t CLIP_TYPE_ONE_SHOT = ReviewClipVo::TYPE_ONE_SHOT;
    static constexpr std::uint32_t CLIP_TYPE_COMBO = ReviewClipVo::TYPE_COMBO;
    static constexpr int REVIEW_TYPE_MY_RECORDED = 1;
    static constexpr int REVIEW_TYPE_SHARED = 2;
    static constexpr int STATUS_NORMAL = 1;
    static constexpr int STATUS_SHARED = 2;
    static constexpr std::int32_t _CLIP_ID_ADD_COMBO = 10300103;
    static constexpr std::int32_t _CLIP_ID_ADD_ONE_SHOT = 10200102;
    // The clip id of the one clip of a shared clip record.
    static constexpr std::int32_t SHARED_CLIP_ID = 1;
    // A forged review must not stall the frame: longer texts and more shots are refused.
    static constexpr std::size_t MAX_TEXT_BYTES = 1024 * 1024;
    static constexpr std::size_t MAX_SHOTS = 1000;

    using ClipMap = std::map<std::string, ReviewClipVo>;
    using PocketMap = std::map<std::string, std::vector<InPocketVo>>;

    // Fills a list entry from its specDatas text; false (logged) when it has none or it does not read.
    static bool genMyDataDetail(GameReviewMyRecordVo& entry);
    // Fills a detail from its specDatas and gameDatas texts; false (logged) when either is missing or does
    // not read. What was read before the error stays in it.
    static bool genReviewDetail(GameReviewFullVo& detail);
    // The play record of the whole review or of the clip with that id, built once and kept in the
    // detail. A clip id the detail lacks, or a clip whose start layout cannot be simulated, gives
    // the whole review.
    static ReviewPlayVoPtr getReviewPlayVo(const std::shared_ptr<GameReviewFullVo>& detail, bool isWhole,
                                           int clipId = 0);
    // The clip's caption; showValid also names the credited balls.
    static std::string genClipStr(const ReviewClipVo& clip, bool showValid);
    // The pocket entries of the clip's shots, in their text form, joined by ";".
    static std::string genInPocketBallsStr(const PocketMap& pocketMap, const ReviewClipVo& clip);

    // The whole-game clip list from the combo and one-shot texts: ordered by start shot, runs
    // before one-shot clips of the same start. Throws std::invalid_argument on a bad clip text.
    static void genClipsList(const std::string& comboText, const std::string& oneShotText,
                             std::vector<ReviewClipVo>& list, ClipMap& clipMap, ClipMap* shotMap);
    // The one clip of a shared clip record from its type and text; throws when it does not read.
    static ReviewClipVo genSharedClip(const std::string& typeText, const std::string& clipText);
};

}  // namespace billiard
