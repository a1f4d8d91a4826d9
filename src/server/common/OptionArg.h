#pragma once

#include <cstddef>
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
};

}  // namespace server
