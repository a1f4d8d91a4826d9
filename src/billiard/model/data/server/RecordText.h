/*
 * Declares static helpers that turn lists, optional values and foul maps into compact text, so
 * that records such as NextRoundVo print them alike.
 */
#pragma once

#include <map>
#include <optional>
#include <string>
#include <vector>

namespace billiard {

// Pieces of the records' one-line log forms.
class RecordText {
  public:
    static std::string ints(const std::vector<int>& v);
    static std::string texts(const std::vector<std::string>& v);
    static std::string optionalInts(const std::optional<std::vector<int>>& v);
    static std::string foulMap(const std::map<std::string, std::vector<int>>& m);
    static std::string optionalText(const std::optional<std::string>& v);
};

}  // namespace billiard
