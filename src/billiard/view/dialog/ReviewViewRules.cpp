/*
 * Holds the rules that decide which review controls show and what text their requests, links and
 * labels carry. The functions keep no state and work from their arguments and the localised
 * strings.
 */
#include "billiard/view/dialog/ReviewViewRules.h"

#include "billiard/configs/S.h"

namespace billiard {

bool ReviewViewRules::gotoVisible(const ReviewWatchInfo& info) {
    return info.clipType == ReviewWatchInfo::CLIP_WHOLE_GAME ||
           info.recordType == ReviewWatchInfo::RECORD_WHOLE_GAME;
}

// All conditions must hold. The test for an empty id stops a missing player from matching a record
// whose user id is empty too.
bool ReviewViewRules::watchOrigionVisible(const ReviewWatchInfo& info, const std::string& selfUserId) {
    return info.clipType != ReviewWatchInfo::CLIP_WHOLE_GAME &&
           info.reviewType == ReviewWatchInfo::REVIEW_SHARED && !selfUserId.empty() &&
           info.userId == selfUserId;
}

bool ReviewViewRules::hasOwnLink(const ReviewWatchInfo& info) {
    return info.reviewType == ReviewWatchInfo::REVIEW_SHARED;
}

std::string ReviewViewRules::linkOf(const std::string& prefix, uint32_t id) {
    return prefix + std::to_string(id);
}

// For review 7 with clip id 3, a whole game or a clip record gives "7"; anything else gives "7,3".
std::string ReviewViewRules::requestBody(const ReviewWatchInfo& info) {
    if (info.clipType == ReviewWatchInfo::CLIP_WHOLE_GAME || info.recordType == ReviewWatchInfo::RECORD_CLIP)
        return std::to_string(info.id);
    return std::to_string(info.id) + "," + std::to_string(info.clipId);
}

// A source id of 0 or less means there is no source review, and the caller gets no body to send.
std::optional<std::string> ReviewViewRules::origionBody(const ReviewWatchInfo& info) {
    if (info.sourceId <= 0) return std::nullopt;
    return std::to_string(info.sourceId);
}

// The trailing space pads one-digit counts to two characters: 5 gives "5 " and 12 gives "12".
std::string ReviewViewRules::leftShotsText(long long n) {
    return S::trickLeftShots() + ": " + std::to_string(n) + (n < 10 ? " " : "");
}

std::string ReviewViewRules::copyText(const std::string& link) {
    return S::feedName6() + " " + link;
}

}  // namespace billiard
