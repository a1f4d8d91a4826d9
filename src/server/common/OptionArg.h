#pragma once

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

namespace server {

// One command-line option as the servers take it: "--name value" or "--name=value".
struct OptionArg {
    std::string name;
    std::string value;
    bool inlineValue = false;  // the value came after '='

    // args[i], split at its first '=' when it starts with "--".
    static OptionArg at(const std::vector<std::string>& args, std::size_t i);
    // The value from the next argument (moving i on) unless it came inline; false when none follows.
    bool takeValue(const std::vector<std::string>& args, std::size_t& i);
    bool isOneOf(std::initializer_list<const char*> names) const;
    // A whole number of lo..hi written in digits only (no sign, no spaces).
    static bool wholeNumber(const std::string& text, int64_t lo, int64_t hi, int64_t& out);
};

}  // namespace server
