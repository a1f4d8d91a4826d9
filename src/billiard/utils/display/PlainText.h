#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace platform {
struct TextFormat;
}

namespace billiard {

// Text other players send (names, chat phrases) shown as plain text: valid UTF-8 with every
// broken sequence as U+FFFD, control characters as spaces, cut to the room it is shown in.
class PlainText {
  public:
    // Longest text kept at all, in code points, before any measuring.
    static constexpr std::size_t kMaxCodePoints = 256;

    static std::string clean(std::string_view text, std::size_t maxCodePoints = kMaxCodePoints);
    // The cleaned text, cut at a code point and ended with "…" where it is wider than maxWidth
    // pixels in the format. Without a text engine, or with maxWidth <= 0, only cleaned.
    static std::string fit(std::string_view text, const platform::TextFormat& format, float maxWidth);
    static std::size_t codePoints(std::string_view utf8);
};

}  // namespace billiard
