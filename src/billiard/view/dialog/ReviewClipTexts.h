#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "billiard/model/data/server/GameReviewFullVo.h"
#include "billiard/model/data/server/GameReviewMyRecordVo.h"

namespace billiard {

// The highlight clips of a review as the review dialogs show them, in the review's clip order.
class ReviewClipTexts {
  public:
    struct Clip {
        uint32_t id = 0;
        int32_t userId = 0;       // the shooter's role: 0 the review's owner
        std::string caption;       // without the valid count
        std::string captionValid;  // with it
    };
    static std::vector<Clip> clips(const GameReviewMyRecordVo& entry);
    static std::vector<Clip> clips(const GameReviewFullVo& detail);
    static std::optional<Clip> firstClip(const GameReviewMyRecordVo& entry);
};

}  // namespace billiard
