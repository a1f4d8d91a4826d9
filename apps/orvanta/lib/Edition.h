#pragma once

#include <optional>
#include <string>

namespace orvanta {

// The three editions the program can run as, each with its stage size.
enum class Edition { Pc, Pad, Phone };

struct EditionInfo {
    Edition edition;
    const char* name;  // as on the command line
    int width;         // stage size in pixels
    int height;
};

const EditionInfo& editionInfo(Edition e);
// "pc", "pad" or "phone"; none for anything else.
std::optional<Edition> parseEdition(const std::string& text);
// "WxH" with both sides 1..8192; none for anything else.
std::optional<std::pair<int, int>> parseSize(const std::string& text);

}  // namespace orvanta
