/*
 * Splits command-line arguments into names and values and parses bounded decimal numbers;
 * takeValue expects the same args and index that at was given.
 */
#include "server/common/OptionArg.h"

namespace server {

OptionArg OptionArg::at(const std::vector<std::string>& args, std::size_t i) {
    OptionArg a;
    a.name = args[i];
    // Only the first '=' splits: "--a=b=c" gives "--a" and "b=c", while "-a=b" stays whole as the
    // name.
    if (auto eq = a.name.find('='); a.name.rfind("--", 0) == 0 && eq != std::string::npos) {
        a.value = a.name.substr(eq + 1);
        a.name = a.name.substr(0, eq);
        a.inlineValue = true;
    }
    return a;
}

bool OptionArg::takeValue(const std::vector<std::string>& args, std::size_t& i) {
    if (inlineValue) return true;
    if (i + 1 >= args.size()) return false;
    value = args[++i];
    return true;
}

bool OptionArg::isOneOf(std::initializer_list<const char*> names) const {
    for (const char* n : names)
        if (name == n) return true;
    return false;
}

bool OptionArg::wholeNumber(const std::string& text, int64_t lo, int64_t hi, int64_t& out) {
    // Twelve digits at most, leading zeros included, keep v from overflowing; out is untouched on
    // failure.
    if (text.empty() || text.size() > 12) return false;
    int64_t v = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return false;
        v = v * 10 + (c - '0');
    }
    if (v < lo || v > hi) return false;
    out = v;
    return true;
}

}  // namespace server
