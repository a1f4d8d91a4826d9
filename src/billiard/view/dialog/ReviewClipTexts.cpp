/*
 * Turns the clips of a review, from either a list entry or the full detail, into ids and
 * ready-made captions, one result per clip in the same order.
 */
#include "billiard/view/dialog/ReviewClipTexts.h"

#include "billiard/utils/ReviewUtils.h"

namespace billiard {

namespace {
std::vector<ReviewClipTexts::Clip> textsOf(const std::vector<ReviewClipVo>& list) {
    std::vector<ReviewClipTexts::Clip> out;
    out.reserve(list.size());
    for (const auto& c : list) {
        ReviewClipTexts::Clip t;
        // An id of 0 stands for no valid id; casting -1 directly would give 4294967295, which
        // looks like a real one.
        t.id = c.id > 0 ? uint32_t(c.id) : 0;
        t.userId = int32_t(c.userId);
        t.caption = ReviewUtils::genClipStr(c, false);
        t.captionValid = ReviewUtils::genClipStr(c, true);
        out.push_back(std::move(t));
    }
    return out;
}
}  // namespace

std::vector<ReviewClipTexts::Clip> ReviewClipTexts::clips(const GameReviewMyRecordVo& entry) {
    return textsOf(entry.clipsList);
}

std::vector<ReviewClipTexts::Clip> ReviewClipTexts::clips(const GameReviewFullVo& detail) {
    return textsOf(detail.clipsList);
}

// Gives no value for a review without clips, so callers must test the result.
std::optional<ReviewClipTexts::Clip> ReviewClipTexts::firstClip(const GameReviewMyRecordVo& entry) {
    auto all = clips(entry);
    if (all.empty()) return std::nullopt;
    return all.front();
}

}  // namespace billiard
