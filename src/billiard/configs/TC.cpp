/*
 * Turns the configured chat bubble times from text into numbers and stores them in the installed
 * table.
 */
#include "billiard/configs/TC.h"

#include <charconv>
#include <cmath>
#include <limits>

namespace billiard {

double TC::textToNumber(const std::string& text) {
    size_t b = text.find_first_not_of(" \t\r\n");
    if (b == std::string::npos) return 0;
    size_t e = text.find_last_not_of(" \t\r\n") + 1;
    const char* first = text.data() + b;
    const char* last = text.data() + e;
    // from_chars does not accept a leading plus, so "+0.5" is read from the digit on.
    if (*first == '+') ++first;
    double v = 0;
    auto [ptr, ec] = std::from_chars(first, last, v);
    // The whole trimmed text must be used up: "5s" yields 5 but stops at the s, so the result is
    // NaN.
    if (ec != std::errc() || ptr != last) return std::numeric_limits<double>::quiet_NaN();
    return v;
}

void TC::setTimeConfig(const std::string& chatSpShowDur, const std::string& chatSpShowingDur,
                       const std::string& chatSpHideDur) {
    // An empty text overwrites the 0.3 default with 0.
    table().chatSpShowDur = textToNumber(chatSpShowDur);
    table().chatSpShowingDur = textToNumber(chatSpShowingDur);
    table().chatSpHideDur = textToNumber(chatSpHideDur);
}

}  // namespace billiard
