#pragma once

#include <string>

namespace providers {

// The stand-ins' pages: plain HTML with every outside text escaped.
class HtmlPage {
  public:
    static std::string escape(const std::string& text);
    // A whole page around body (already HTML).
    static std::string page(const std::string& title, const std::string& body);
    // A page with one paragraph of text (escaped).
    static std::string message(const std::string& title, const std::string& text);
};

}  // namespace providers
