#pragma once

#include <optional>
#include <string>

#include "billiard/view/dialog/ReviewWatchInfo.h"

namespace billiard {

// The rules the replay scene and the review-over dialog share: which review controls show, what
// link is offered and what a replay or share request asks for.
class ReviewViewRules {
  public:
    // Go to clips: a whole-game replay, or any replay of a whole-game record.
    static bool gotoVisible(const ReviewWatchInfo& info);
    // Watch whole game: a clip of the player's own shared review.
    static bool watchOrigionVisible(const ReviewWatchInfo& info, const std::string& selfUserId);
    // A shared review carries its own link; a recorded one has none until it is shared.
    static bool hasOwnLink(const ReviewWatchInfo& info);
    // The link prefix followed by the id in decimal.
    static std::string linkOf(const std::string& prefix, uint32_t id);
    // The body of the replay and share requests: the review id alone for a whole game or a review
    // that is itself a clip, else "id,clipId".
    static std::string requestBody(const ReviewWatchInfo& info);
    // The watch-whole-game body: the source review's id; none when there is no source.
    static std::optional<std::string> origionBody(const ReviewWatchInfo& info);
    // "<strokes left>: n", one trailing blank below 10 so the label keeps its width.
    static std::string leftShotsText(long long n);
    // What the copy control copies: the feed name, one blank and the link.
    static std::string copyText(const std::string& link);
};

}  // namespace billiard
