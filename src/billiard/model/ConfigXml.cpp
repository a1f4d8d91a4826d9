/*
 * Walks slash-separated element paths through a pugixml tree and turns the attribute or text found
 * there into plain values. The walk is done in nodes; the single-value readers take its first
 * match and rely on pugixml's null nodes to give empty results instead of errors. No state is kept
 * between calls.
 */
#include "billiard/model/ConfigXml.h"

#include <cmath>
#include <cstdlib>

#include "common/utils/FieldText.h"

namespace billiard {

std::vector<pugi::xml_node> ConfigXml::nodes(const pugi::xml_node& from, const std::string& path) {
    std::vector<pugi::xml_node> level = {from};
    size_t start = 0;
    while (start <= path.size()) {
        size_t slash = path.find('/', start);
        std::string name = path.substr(start, slash == std::string::npos ? std::string::npos : slash - start);
        std::vector<pugi::xml_node> next;
        for (const auto& n : level) {
            for (auto c = n.child(name.c_str()); c; c = c.next_sibling(name.c_str())) next.push_back(c);
        }
        level = std::move(next);
        if (slash == std::string::npos) break;
        start = slash + 1;
    }
    return level;
}

pugi::xml_node ConfigXml::first(const pugi::xml_node& from, const std::string& path) {
    auto all = nodes(from, path);
    return all.empty() ? pugi::xml_node() : all.front();
}

std::string ConfigXml::text(const pugi::xml_node& from, const std::string& path, const char* attr) {
    // An empty path reads from itself, where nodes would look for a child with an empty name.
    pugi::xml_node n = path.empty() ? from : first(from, path);
    return n ? n.attribute(attr).value() : std::string();
}

int32_t ConfigXml::integer(const pugi::xml_node& from, const std::string& path, const char* attr) {
    return toInt(text(from, path, attr));
}

bool ConfigXml::flag(const pugi::xml_node& from, const std::string& path, const char* attr) {
    return text(from, path, attr) == "1";
}

std::string ConfigXml::content(const pugi::xml_node& from, const std::string& path) {
    pugi::xml_node n = first(from, path);
    std::string out;
    for (auto c = n.first_child(); c; c = c.next_sibling()) {
        if (c.type() == pugi::node_pcdata || c.type() == pugi::node_cdata) out += c.value();
    }
    return out;
}

int32_t ConfigXml::toInt(const std::string& text) {
    size_t b = text.find_first_not_of(" \t\r\n");
    if (b == std::string::npos) return 0;
    size_t e = text.find_last_not_of(" \t\r\n");
    std::string t = text.substr(b, e - b + 1);
    const char* s = t.c_str();
    char* end = nullptr;
    double d = std::strtod(s, &end);
    // The whole trimmed text must have been consumed, so "12px" gives 0 and not 12.
    if (end != s + t.size() || !std::isfinite(d)) return 0;
    // Wrapped by hand because casting an out-of-range double to an integer is undefined:
    // 4294967297 becomes 1, and -1.5 is cut to -1, lifted to 4294967295 and read back as -1.
    double m = std::fmod(std::trunc(d), 4294967296.0);
    if (m < 0) m += 4294967296.0;
    return int32_t(uint32_t(m));
}

std::vector<std::string> ConfigXml::split(const std::string& text, char sep) {
    return common::splitFields(text, sep);
}

}  // namespace billiard
