/*
 * Converts between the text of a request and its ids, refusing a text whose review id does not
 * read and logging each fault with a shortened, printable copy of it.
 */
#include "billiard/controller/review/ReviewRequest.h"

#include <limits>

namespace billiard {

namespace {

// A positive decimal integer that fits 32 bits, nothing around it.
std::optional<uint32_t> positive(const std::string& s) {
    // Ten digits are enough for 4294967295, and even 9999999999 fits the 64-bit sum, so the range
    // test below sees the true value.
    if (s.empty() || s.size() > 10) return std::nullopt;
    uint64_t v = 0;
    for (char c : s) {
        if (c < '0' || c > '9') return std::nullopt;
        v = v * 10 + static_cast<uint64_t>(c - '0');
    }
    if (v == 0 || v > std::numeric_limits<uint32_t>::max()) return std::nullopt;
    return static_cast<uint32_t>(v);
}

// Only the first bytes of a refused text go to the log.
std::string shown(const std::string& text) {
    std::string out;
    for (char c : text.substr(0, ReviewRequest::MAX_TEXT)) {
        const auto u = static_cast<unsigned char>(c);
        // Control and non-ASCII bytes become '?', which keeps the logged text on one line.
        out += (u >= 0x20 && u < 0x7F) ? c : '?';
    }
    if (text.size() > ReviewRequest::MAX_TEXT) out += "...";
    return out;
}

}  // namespace

std::optional<ReviewRequest> ReviewRequest::parse(const std::string& text,
                                                  const std::function<void(const std::string&)>& logError) {
    auto log = [&](const std::string& line) {
        if (logError) logError(line);
    };
    if (text.size() > MAX_TEXT) {
        log("review request refused: the text is too long: \"" + shown(text) + "\"");
        return std::nullopt;
    }
    const auto comma = text.find(',');
    // Without a comma, find gives npos and substr takes the whole text.
    const std::string idPart = text.substr(0, comma);
    auto id = positive(idPart);
    if (!id) {
        log("review request refused: \"" + shown(text) + "\" holds no review id");
        return std::nullopt;
    }
    ReviewRequest r;
    r.reviewId = *id;
    if (comma == std::string::npos) return r;
    const std::string clipPart = text.substr(comma + 1);
    // "57," and "57,0" both keep review 57 and leave clipId empty.
    if (auto clip = positive(clipPart)) {
        r.clipId = *clip;
    } else {
        log("review request \"" + shown(text) + "\": the clip id does not read, the whole review is used");
    }
    return r;
}

// Leading zeros do not come back: "057" parses to 57 and is written "57".
std::string ReviewRequest::text() const {
    std::string s = std::to_string(reviewId);
    if (clipId) s += "," + std::to_string(*clipId);
    return s;
}

}  // namespace billiard
