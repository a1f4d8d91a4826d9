#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace platform {

// Outside text (a downloaded file, a stored record, a server answer) goes into a log line cut
// short, so a damaged or hostile input cannot flood the log or bury the line's own words.
class LogText {
  public:
    static constexpr size_t kMaxBytes = 200;

    // The text itself when it fits in maxBytes; otherwise its first bytes, never ending inside a
    // UTF-8 character, and how many bytes were left out.
    static std::string cut(std::string_view text, size_t maxBytes = kMaxBytes);
};

}  // namespace platform
