#pragma once

#include <charconv>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

namespace common {

// Fields of the texts that configurations, stores and servers send: the one splitter and the one
// strict number reader, so every reader agrees on what a field and a number are.

// Cuts at every separator, empty fields kept: "" is one empty field, "a,," three.
inline std::vector<std::string> splitFields(std::string_view text, char sep) {
    std::vector<std::string> out;
    size_t start = 0;
    for (;;) {
        const size_t at = text.find(sep, start);
        out.emplace_back(
            text.substr(start, at == std::string_view::npos ? std::string_view::npos : at - start));
        if (at == std::string_view::npos) return out;
        start = at + 1;
    }
}

// The text without the blanks (' ' only) at either end.
inline std::string_view trimSpaces(std::string_view text) {
    const size_t b = text.find_first_not_of(' ');
    if (b == std::string_view::npos) return {};
    return text.substr(b, text.find_last_not_of(' ') - b + 1);
}

// The whole text as a decimal number of T's range: digits, with a leading "-" for a signed T,
// nothing before or after; none for anything else (empty, "+1", " 1", "1x", out of range).
template <class T>
std::optional<T> wholeNumber(std::string_view text) {
    if (text.empty()) return std::nullopt;
    T v{};
    const char* end = text.data() + text.size();
    const auto r = std::from_chars(text.data(), end, v);
    if (r.ec != std::errc() || r.ptr != end) return std::nullopt;
    return v;
}

}  // namespace common
