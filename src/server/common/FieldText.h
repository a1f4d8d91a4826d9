#pragma once

#include <charconv>
#include <string>
#include <vector>

namespace server {

// The record texts' fields: every separator starts a new field, so "" is one empty field and
// "a,," three.
inline std::vector<std::string> splitFields(const std::string& text, char sep) {
    std::vector<std::string> out(1);
    for (char c : text) {
        if (c == sep)
            out.emplace_back();
        else
            out.back().push_back(c);
    }
    return out;
}

// A whole field as a decimal integer of T's range; nothing before or after it.
template <class T>
bool wholeNumber(const std::string& text, T& out) {
    if (text.empty()) return false;
    auto r = std::from_chars(text.data(), text.data() + text.size(), out);
    return r.ec == std::errc() && r.ptr == text.data() + text.size();
}

}  // namespace server
