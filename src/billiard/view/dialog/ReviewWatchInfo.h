#pragma once

#include <cstdint>
#include <string>

namespace billiard {

// What the replay scene and the review-over dialog need to know of the replay running: the
// review (its ids, owner, review and record types) and the clip played.
struct ReviewWatchInfo {
    static constexpr uint32_t CLIP_WHOLE_GAME = 101;
    static constexpr int32_t REVIEW_SHARED = 2;
    static constexpr uint32_t RECORD_WHOLE_GAME = 1;
    static constexpr uint32_t RECORD_CLIP = 2;

    uint32_t id = 0;
    int32_t sourceId = 0;  // the review a shared one was made from
    std::string userId;    // the owner's
    int32_t reviewType = 0;
    uint32_t recordType = 0;
    uint32_t clipType = 0;
    int32_t clipId = 0;
};

}  // namespace billiard
