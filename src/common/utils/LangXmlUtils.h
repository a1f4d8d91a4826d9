#pragma once

#include <optional>
#include <string>
#include <vector>

namespace common {

// Reads the texts of a language file in document order: the "val" of every <string> child of
// each <strings> element directly under the root ("" when val is absent). "var" and the root's
// attributes are not read: only the order counts.
class LangXmlUtils {
  public:
    // None when the text is not well-formed XML. The game hands the texts to S
    // (billiard::LangCfgLoader).
    static std::optional<std::vector<std::string>> readStrings(const std::string& xmlText);
};

}  // namespace common
