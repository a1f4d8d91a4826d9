#pragma once

#include <cstdint>
#include <pugixml.hpp>
#include <string>
#include <vector>

namespace billiard {

// Reading configuration values by element path and attribute name: an absent element or
// attribute reads as the empty text, 0 or false, with no other defaults.
class ConfigXml {
  public:
    // Every element the path reaches from node ("a/b": each b child of each a child).
    static std::vector<pugi::xml_node> nodes(const pugi::xml_node& from, const std::string& path);
    static pugi::xml_node first(const pugi::xml_node& from, const std::string& path);

    static std::string text(const pugi::xml_node& from, const std::string& path, const char* attr);
    static int32_t integer(const pugi::xml_node& from, const std::string& path, const char* attr);
    // True only for the text "1".
    static bool flag(const pugi::xml_node& from, const std::string& path, const char* attr);
    // Text content of the element, CDATA sections included.
    static std::string content(const pugi::xml_node& from, const std::string& path);

    // A text as an integer: the number it spells, cut toward zero and wrapped to 32 bits; 0 when
    // it is empty or not a number.
    static int32_t toInt(const std::string& text);
    static std::vector<std::string> split(const std::string& text, char sep);
};

}  // namespace billiard
