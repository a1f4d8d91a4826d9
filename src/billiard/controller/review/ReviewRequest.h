#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

namespace billiard {

// The body of a watch or share request: a review id, optionally "," and a clip id, both positive
// decimal integers ("57" or "57,10300103"). Requests come from links, the log-in answer and the
// game's own buttons, so the text is read strictly.
struct ReviewRequest {
    // Longest text read; anything longer is refused unread.
    static constexpr std::size_t MAX_TEXT = 64;

    uint32_t reviewId = 0;
    // None: the whole review.
    std::optional<uint32_t> clipId;

    // The request of a text. A bad review id refuses the request (none); a bad clip part keeps the
    // review id and asks for the whole review. Every fault is logged through logError.
    static std::optional<ReviewRequest> parse(const std::string& text,
                                              const std::function<void(const std::string&)>& logError = {});
    // "id" or "id,clipId".
    std::string text() const;
};

}  // namespace billiard
