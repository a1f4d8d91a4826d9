#pragma once

#include <string>

namespace billiard {

// Fills the positional texts of S from a language file's text (common::LangXmlUtils reads it).
class LangCfgLoader {
  public:
    // False, and S untouched, when the text is not well-formed XML.
    static bool initLangCfg(const std::string& xmlText);
};

}  // namespace billiard
