#pragma once

#include <pugixml.hpp>

#include <charconv>
#include <cstdlib>
#include <fstream>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

// Helpers shared by the tests of the shipped XML files.
namespace assets_test {

inline std::string xmlDir() { return std::string(ORVANTA_SOURCE_DIR) + "/assets/xml/"; }

inline std::string fixtureDir() {
    const char* env = std::getenv("ORVANTA_FIXTURES");
    return std::string(env ? env : ORVANTA_SOURCE_DIR "/tests/fixtures") + "/assets/";
}

inline std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// Loads one file; an empty document with a failure message when it does not parse.
struct LoadedXml {
    pugi::xml_document doc;
    pugi::xml_parse_result result;
    std::string path;
};

inline void load(LoadedXml& x, const std::string& path) {
    x.path = path;
    x.result = x.doc.load_file(path.c_str(), pugi::parse_default | pugi::parse_cdata, pugi::encoding_utf8);
}

// Whole text as a decimal integer; none when it is not one (the game would read 0 there).
inline std::optional<long long> toInt(const std::string& s) {
    long long v = 0;
    const char* b = s.data();
    const char* e = b + s.size();
    if (b == e) return std::nullopt;
    auto r = std::from_chars(b, e, v);
    if (r.ec != std::errc() || r.ptr != e) return std::nullopt;
    return v;
}

inline std::vector<std::string> split(const std::string& s, char sep) {
    std::vector<std::string> out;
    std::string cur;
    for (char c : s) {
        if (c == sep) {
            out.push_back(cur);
            cur.clear();
        } else {
            cur += c;
        }
    }
    out.push_back(cur);
    return out;
}

// Comma list of integers; none when any item is not an integer.
inline std::optional<std::vector<long long>> intList(const std::string& s) {
    std::vector<long long> out;
    for (const auto& item : split(s, ',')) {
        auto v = toInt(item);
        if (!v) return std::nullopt;
        out.push_back(*v);
    }
    return out;
}

// Marks a language text carries, with their counts ("val", "val3", "br", "n").
inline std::map<std::string, int> marksOf(const std::string& text) {
    std::map<std::string, int> marks;
    size_t i = 0;
    while ((i = text.find('{', i)) != std::string::npos) {
        size_t j = text.find('}', i);
        if (j == std::string::npos) break;
        marks[text.substr(i + 1, j - i - 1)]++;
        i = j + 1;
    }
    return marks;
}

}  // namespace assets_test
