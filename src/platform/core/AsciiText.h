#pragma once

#include <string>
#include <string_view>

namespace platform {

// Lower case for ASCII letters only: schemes, hosts, product ids and keys, never player text.
inline std::string asciiLower(std::string_view text) {
    std::string out(text);
    for (char& c : out)
        if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
    return out;
}

}  // namespace platform
