/*
 * Joins lists, maps and optional values into short texts for log lines. Items are neither quoted
 * nor escaped, so the result is for reading, not for parsing back.
 */
#include "billiard/model/data/server/RecordText.h"

namespace billiard {

std::string RecordText::ints(const std::vector<int>& v) {
    std::string s = "[";
    // The comma goes before every item but the first: 3 and 7 give "[3,7]".
    for (size_t i = 0; i < v.size(); ++i) s += (i ? "," : "") + std::to_string(v[i]);
    return s + "]";
}

std::string RecordText::texts(const std::vector<std::string>& v) {
    std::string s = "[";
    for (size_t i = 0; i < v.size(); ++i) s += (i ? "," : "") + v[i];
    return s + "]";
}

std::string RecordText::optionalInts(const std::optional<std::vector<int>>& v) {
    return v ? ints(*v) : std::string("null");
}

std::string RecordText::foulMap(const std::map<std::string, std::vector<int>>& m) {
    std::string s = "{";
    bool first = true;
    // The map runs in key order, so equal maps give equal texts.
    for (const auto& [k, v] : m) {
        s += (first ? "" : ",") + k + ":" + ints(v);
        first = false;
    }
    return s + "}";
}

std::string RecordText::optionalText(const std::optional<std::string>& v) {
    return v ? *v : std::string("null");
}

}  // namespace billiard
