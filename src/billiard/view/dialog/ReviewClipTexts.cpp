#include "billiard/view/dialog/ReviewClipTexts.h"

namespace billiard {

std::vector<ReviewClipTexts::Clip> ReviewClipTexts::clips(const GameReviewMyRecordVo&) {
    return {};
}

std::vector<ReviewClipTexts::Clip> ReviewClipTexts::clips(const GameReviewFullVo&) {
    return {};
}

std::optional<ReviewClipTexts::Clip> ReviewClipTexts::firstClip(const GameReviewMyRecordVo& entry) {
    auto all = clips(entry);
    if (all.empty()) return std::nullopt;
    return all.front();
}

}  // namespace billiard
